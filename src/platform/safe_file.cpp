// safe_file.cpp - temporary files for rewrites, their sweep, and opening data
// files without blocking.

#include "platform/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/unique_fd.h"

namespace plat {

namespace {

constexpr char kTempMark[] = ".brx~";
constexpr time_t kStaleAge = 24 * 60 * 60;

std::string errnoText(int error) { return std::strerror(error); }

void syncDirectoryOf(const std::string& path) {
  const std::string dir = directory_of(path);
  UniqueFd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd >= 0) ::fsync(d.fd);
}

// Six letters from the clock and the process, enough to make a name unique
// among this process's own; O_EXCL settles the rest.
std::string randomSuffix(unsigned attempt) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  static unsigned counter = 0;
  unsigned long v = static_cast<unsigned long>(ts.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 16) ^
                    (++counter * 2654435761u) ^ (attempt * 40503u);
  std::string s;
  for (int i = 0; i < 6; ++i) {
    s += kLetters[v % 62];
    v /= 62;
    v ^= static_cast<unsigned long>(ts.tv_sec) * 31u + static_cast<unsigned long>(i);
  }
  return s;
}

// TARGET.brx~PID~XXXXXX: the pid of the process that made it, or -1.
long tempOwner(const char* name) {
  const char* mark = std::strstr(name, kTempMark);
  if (mark == nullptr) return -1;
  const char* p = mark + std::strlen(kTempMark);
  char* end = nullptr;
  const long pid = std::strtol(p, &end, 10);
  if (end == p || *end != '~' || std::strlen(end + 1) != 6 || pid <= 0) return -1;
  return pid;
}

}  // namespace

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TempFile::~TempFile() { discard(); }

void TempFile::discard() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (!committed && !path.empty()) ::unlink(path.c_str());
  path.clear();
}

bool temp_open(const std::string& target, TempFile& out, std::string& why) {
  out.discard();
  out.committed = false;
  out.target = target;
  mode_t mode = 0644;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  const std::string base = target + kTempMark + std::to_string(static_cast<long>(::getpid())) + "~";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = base + randomSuffix(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      out.fd = fd;
      out.path = std::move(name);
      return true;
    }
    if (errno != EEXIST) {
      why = "cannot create a temporary file beside " + target + ": " + errnoText(errno);
      return false;
    }
  }
  why = "cannot create a temporary file beside " + target;
  return false;
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, p, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    p += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

std::FILE* open_data_stream(const std::string& path, std::string& why) {
  const int fd = open_data_file(path, why);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    why = "cannot open " + path + ": " + errnoText(errno);
    ::close(fd);
  }
  return stream;
}

std::string write_error_text(int error) {
  if (error == ENOSPC || error == EDQUOT) return "the disk is full";
  return errnoText(error);
}

bool temp_commit(TempFile& temp, std::string& why) {
  if (temp.fd < 0) {
    why = "no temporary file for " + temp.target;
    return false;
  }
  struct stat old;
  const bool hadOld = ::stat(temp.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (hadOld) {
    // Owner and group only where we may (root, or a group of ours); the mode always.
    if (::fchown(temp.fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      // a filesystem without owners: nothing to keep
    }
    ::fchmod(temp.fd, old.st_mode & 07777);
  }
  if (::fsync(temp.fd) != 0) {
    why = "cannot write " + temp.target + ": " + write_error_text(errno);
    temp.discard();
    return false;
  }
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) {
    why = "cannot write " + temp.target + ": " + write_error_text(errno);
    temp.discard();
    return false;
  }
  if (::rename(temp.path.c_str(), temp.target.c_str()) != 0) {
    why = "cannot replace " + temp.target + ": " + errnoText(errno);
    temp.discard();
    return false;
  }
  temp.committed = true;
  temp.path.clear();
  syncDirectoryOf(temp.target);
  return true;
}

bool write_file_atomic(const std::string& target, const std::string& data, std::string& why) {
  TempFile temp;
  if (!temp_open(target, temp, why)) return false;
  if (!write_all(temp.fd, data.data(), data.size())) {
    why = "cannot write " + target + ": " + write_error_text(errno);
    return false;
  }
  return temp_commit(temp, why);
}

namespace {

// A write error inside stdio is only a flag: the cookie keeps the first
// one's errno and hands it on when the stream is closed.
struct StreamCookie {
  int fd;
  int error = 0;
};
thread_local int closedStreamError = 0;

ssize_t cookieWrite(void* cookie, const char* data, size_t size) {
  auto* c = static_cast<StreamCookie*>(cookie);
  if (write_all(c->fd, data, size)) return static_cast<ssize_t>(size);
  if (c->error == 0) c->error = errno;
  return -1;
}

int cookieClose(void* cookie) {
  auto* c = static_cast<StreamCookie*>(cookie);
  closedStreamError = c->error;
  delete c;
  return 0;
}

}  // namespace

std::FILE* write_stream(int fd) {
  auto* cookie = new StreamCookie{fd};
  cookie_io_functions_t io{};
  io.write = cookieWrite;
  io.close = cookieClose;
  std::FILE* stream = ::fopencookie(cookie, "w", io);
  if (stream == nullptr) delete cookie;
  return stream;
}

std::FILE* temp_stream(TempFile& temp, std::string& why) {
  std::FILE* stream = temp.fd < 0 ? nullptr : write_stream(temp.fd);
  if (stream == nullptr) why = "cannot write " + temp.target + ": " + errnoText(temp.fd < 0 ? EBADF : errno);
  return stream;
}

bool close_stream(std::FILE* stream) {
  if (stream == nullptr) return false;
  closedStreamError = 0;
  const bool flushed = std::fflush(stream) == 0;
  const bool clean = !std::ferror(stream);
  const int flushError = errno;
  const bool closed = std::fclose(stream) == 0;
  const int closeError = errno;
  if (flushed && clean && closed) return true;
  errno = closedStreamError != 0 ? closedStreamError : !flushed ? flushError : !closed ? closeError : EIO;
  return false;
}

int scratch_open(std::string& why) {
  const char* env = std::getenv("TMPDIR");
  const std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  int fd = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A filesystem without unnamed files: a named one, gone at once.
    std::string name = (dir.back() == '/' ? dir : dir + "/") + "brevix-scratch-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) why = "cannot make a scratch file in " + dir + ": " + errnoText(errno);
  return fd;
}

namespace {

// Earlier versions' temporary files, which carry no mark of ours: the setup
// and IMb saves' NAME.new.PID, and the PDF rewrite's FILE.pdf.XXXXXX (no
// process id: recognised by its content and left an hour).
static constexpr const char* kOldSaveTargets[] = {
    "BRX.OVL",  // the setup file
    "BRX.IMB",  // the IMb settings
};
constexpr time_t kOldPdfAge = 60 * 60;

bool processGone(long pid) {
  return pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM;
}

// NAME.new.PID of a known save target: the pid, or -1.
long oldSaveOwner(const char* name) {
  for (const char* target : kOldSaveTargets) {
    const size_t n = std::strlen(target);
    if (::strncasecmp(name, target, n) != 0 || std::strncmp(name + n, ".new.", 5) != 0) continue;
    const char* digits = name + n + 5;
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    if (end != digits && *end == '\0' && pid > 0) return pid;
  }
  return -1;
}

// FILE.pdf.XXXXXX: told by the name alone, so that a directory of many
// other files costs no stat of each.
bool oldPdfName(const char* name) {
  const size_t length = std::strlen(name);
  if (length < 12 || ::strncasecmp(name + length - 11, ".pdf.", 5) != 0) return false;
  for (const char* c = name + length - 6; *c != '\0'; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// FILE.pdf.XXXXXX holding a PDF (or nothing yet), untouched for an hour.
bool oldPdfLeftover(const char* name, const std::string& path, const struct stat& st, time_t now) {
  if (!oldPdfName(name)) return false;
  if (now - st.st_mtime <= kOldPdfAge) return false;
  if (st.st_size == 0) return true;
  UniqueFd f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  char head[5] = {};
  return f.fd >= 0 && ::read(f.fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
         std::memcmp(head, "%PDF-", sizeof head) == 0;
}

}  // namespace

int sweep_stale_temps(const std::string& dir) {
  const std::string base = dir.empty() ? "./" : (dir.back() == '/' ? dir : dir + "/");
  std::vector<std::string> names;
  if (!directory_names(base, names)) return 0;
  int removed = 0;
  const time_t now = ::time(nullptr);
  for (const std::string& entry : names) {
    const char* name = entry.c_str();
    long pid = tempOwner(name);
    const bool ours = pid >= 0;
    if (!ours) pid = oldSaveOwner(name);
    const bool oldPdf = pid < 0 && oldPdfName(name);
    if (pid < 0 && !oldPdf) continue;
    const std::string path = base + entry;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool stale = false;
    if (pid >= 0) {
      const bool old = now - st.st_mtime > kStaleAge && pid != static_cast<long>(::getpid());
      stale = processGone(pid) || old;
    } else {
      stale = oldPdfLeftover(name, path, st, now);
    }
    if (stale && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

// A regular file opened for reading without blocking on the way (a FIFO or
// device is refused before any read); -1 with openError set (errno) or
// not regular (openError 0).
int openRegular(const std::string& path, int& openError) {
  openError = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    openError = errno;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int open_data_file(const std::string& path, std::string& why) {
  int error = 0;
  const int fd = openRegular(path, error);
  if (fd < 0) why = error != 0 ? "cannot open " + path + ": " + errnoText(error) : path + " is not a regular file";
  return fd;
}

bool read_data_file(const std::string& path, std::string& content, std::string& why) {
  content.clear();
  int error = 0;
  UniqueFd f(openRegular(path, error));
  if (f.fd < 0) {
    why = error != 0 ? path + " cannot be read (" + errnoText(error) + ")" : path + " is not a regular file";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(f.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = "cannot read " + path + ": " + errnoText(errno);
      return false;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  if (content.empty()) {
    why = path + " is empty";
    return false;
  }
  return true;
}

}  // namespace plat
