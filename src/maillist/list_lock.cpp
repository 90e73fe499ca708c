// list_lock.cpp - the writer's lock of a mail list, and whether a list may be
// replaced.
#include "maillist/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/safe_file.h"

namespace maillist_detail {

unsigned listLockWaitMs = 5000;

namespace {

constexpr long kRetryMs = 10;

long long nowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void pause() {
  struct timespec ts{0, kRetryMs * 1000000L};
  nanosleep(&ts, nullptr);
}

bool sameFile(int fd, const std::string& path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

ListLock::~ListLock() { release(); }

void ListLock::release() {
  if (fd >= 0) close(fd);  // closing drops the flock
  fd = -1;
  creating = false;
}

LockOutcome lockList(const std::string& path, ListLock& lock, std::string& why) {
  lock.release();
  const long long deadline = nowMs() + listLockWaitMs;
  const std::string dir = plat::directory_of(path);
  for (;;) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    bool creating = false;
    if (fd < 0 && errno == ENOENT) {
      fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      creating = true;
    }
    if (fd < 0) {
      why = "cannot open " + (creating ? (dir.empty() ? std::string(".") : dir) : path) + ": " +
            std::strerror(errno);
      return LockOutcome::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The name must still be what was locked: the list itself, or no list
      // at all while its directory is held.
      struct stat st;
      const bool current = creating ? lstat(path.c_str(), &st) != 0 && errno == ENOENT : sameFile(fd, path);
      if (current) {
        lock.fd = fd;
        lock.creating = creating;
        return LockOutcome::Locked;
      }
      close(fd);
      continue;  // replaced or created meanwhile: lock what is there now
    }
    const int error = errno;
    close(fd);
    if (error != EWOULDBLOCK && error != EINTR) {
      why = "cannot lock " + path + ": " + std::strerror(error);
      return LockOutcome::Failed;
    }
    if (nowMs() >= deadline) {
      why = "another program is changing " + path + "; try again when it has finished";
      return LockOutcome::Busy;
    }
    pause();
  }
}

Replaceable replaceable(const std::string& path, std::string& why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return Replaceable::Yes;
  if ((access(path.c_str(), W_OK) != 0 && errno == EACCES) || (st.st_mode & 0222) == 0) {
    why = path + " is read-only";
    return Replaceable::ReadOnly;
  }
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
    why = path + " has " + std::to_string(st.st_nlink) +
          " names (hard links); replacing it would leave the others with the old content";
    return Replaceable::Linked;
  }
  return Replaceable::Yes;
}

}  // namespace maillist_detail
