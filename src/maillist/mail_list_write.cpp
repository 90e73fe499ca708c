// mail_list_write.cpp - changing lists: the rewrite through a temporary file,
// deleting a record, appending, inserting alphabetically and creating a list.
//
// A rewrite never touches the list itself: a temporary file of its own is
// written, synced and renamed over it, so an interruption at any point leaves
// the old list or the new one, whole. Appending writes one block at the end
// and takes it back again when the write fails. Every change holds the
// list's lock, so two writers never build on the same old list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "model/setup.h"
#include "platform/unique_fd.h"

using namespace maillist_detail;

RewriteProbe rewriteProbe = nullptr;
std::size_t rewriteChunkBytes = 256 * 1024;

namespace {

constexpr std::size_t kPendingLimit = 64 * 1024;
constexpr char kLineEnd[] = "\r\n";

void probe(RewriteStep step, uint64_t written) {
  if (rewriteProbe != nullptr) rewriteProbe(step, written);
}

bool writeAll(TempList& t, const char* p, std::size_t n) {
  while (n > 0) {
    const std::size_t chunk = n < rewriteChunkBytes ? n : rewriteChunkBytes;
    probe(RewriteStep::Write, t.written);
    if (!plat::write_all(t.file.fd, p, chunk)) {
      t.error = errno;
      t.why = "cannot write " + t.file.target + ": " + plat::write_error_text(errno);
      return false;
    }
    p += chunk;
    n -= chunk;
    t.written += chunk;
  }
  return true;
}

bool flushPending(TempList& t) {
  const bool ok = writeAll(t, t.pending.data(), t.pending.size());
  t.pending.clear();
  return ok;
}

ssize_t readAt(int fd, void* buffer, std::size_t n, uint64_t offset) {
  ssize_t got;
  do got = pread(fd, buffer, n, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

// The lines of the destination address that a new record holds: up to the
// last one that is not empty, so that nothing typed below an empty line is
// dropped. 0 when the address is empty.
int addressLines() {
  int n = 0;
  for (int i = 0; i < kRecordLines; ++i)
    if (setup.destAddress.line[i][0] != '\0') n = i + 1;
  return n;
}

// One address line as it goes into a file: at most 39 characters.
std::string addressLine(int i) {
  const char* line = setup.destAddress.line[i];
  return std::string(line, strnlen(line, kLineChars));
}

using Fd = plat::UniqueFd;

// Compares a record's first line as read (with its line end, a text-mode
// "\n") against line 1 of the new record: bytes by code, a-z as A-Z.
bool sortsAfter(const Piece& p, const char* line) {
  for (std::size_t i = 0;; ++i) {
    int a = i < p.textLength ? static_cast<unsigned char>(p.text[i])
                             : (i == p.textLength && p.lineEnd ? '\n' : 0);
    int b = static_cast<unsigned char>(line[i]);
    if (a >= 'a' && a <= 'z') a -= 'a' - 'A';
    if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
    if (a != b) return a > b;
    if (a == 0) return false;
  }
}

}  // namespace

namespace maillist_detail {

ListResult beginRewrite(TempList& t, const std::string& listFile) {
  plat::sweep_stale_temps(plat::directory_of(listFile));
  if (!plat::temp_open(listFile, t.file, t.why)) return ListResult::CannotWrite;
  return ListResult::Ok;
}

std::string whereItLies(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out = real;
  std::free(real);
  return out;
}

bool unchangedSince(int fd, const std::string& path, const struct stat& then) {
  struct stat now, named;
  auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
  return fstat(fd, &now) == 0 && stat(path.c_str(), &named) == 0 && named.st_ino == then.st_ino &&
         named.st_dev == then.st_dev && now.st_size == then.st_size && same(now.st_mtim, then.st_mtim) &&
         same(now.st_ctim, then.st_ctim);
}

ListResult lockForWriting(const std::string& path, ListLock& lock, std::string& why, bool replacing) {
  switch (lockList(path, lock, why)) {
    case LockOutcome::Locked: break;
    case LockOutcome::Busy: return ListResult::Busy;
    case LockOutcome::Failed: return ListResult::CannotWrite;
  }
  switch (replaceable(path, why)) {
    case Replaceable::Yes: return ListResult::Ok;
    case Replaceable::ReadOnly: return ListResult::ReadOnly;
    case Replaceable::Linked: break;
  }
  if (replacing) return ListResult::Linked;
  why.clear();  // appending changes the one file all the names share
  return ListResult::Ok;
}

bool putBytes(TempList& t, const char* bytes, std::size_t n) {
  t.pending.append(bytes, n);
  return t.pending.size() < kPendingLimit || flushPending(t);
}

bool copyRange(TempList& t, int src, uint64_t from, uint64_t to) {
  if (!flushPending(t)) return false;
  static constexpr std::size_t kChunk = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  while (from < to) {
    const std::size_t want = to - from < kChunk ? static_cast<std::size_t>(to - from) : kChunk;
    const ssize_t got = readAt(src, buffer.get(), want, from);
    if (got <= 0) return false;
    if (!writeAll(t, buffer.get(), static_cast<std::size_t>(got))) return false;
    from += static_cast<uint64_t>(got);
  }
  return true;
}

ListResult replaceListFromTemp(TempList& t) {
  if (t.file.fd < 0 || !flushPending(t)) return ListResult::CannotWrite;
  probe(RewriteStep::Sync, t.written);
  probe(RewriteStep::Rename, t.written);
  if (!plat::temp_commit(t.file, t.why)) return ListResult::CannotWrite;
  probe(RewriteStep::Renamed, t.written);
  return ListResult::Ok;
}

}  // namespace maillist_detail

// [SECTION] delete ---------------------------------------------------------------------

ListResult deleteListRecord(uint16_t n) {
  if (mailList.fd < 0) return mailList.status == ListResult::Ok ? ListResult::Missing : mailList.status;
  if (!mailListUnchanged()) return ListResult::Changed;
  const uint16_t count = mailList.recordCount;
  if (n == 0 || n > count) return ListResult::NoRecords;
  const std::string path = whereItLies(openList.path);
  const bool onlyRecord = n <= 1 && count <= 1;

  ListLock lock;
  std::string why;
  const ListResult locked = lockForWriting(path, lock, why, true);
  if (locked != ListResult::Ok) return locked;
  if (!mailListUnchanged()) return ListResult::Changed;  // changed before we held the lock
  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok) return ListResult::CannotWrite;
  if (onlyRecord) {
    const char line[] = {kNewListSeparator, '\r', '\n'};
    if (!putBytes(t, line, sizeof line)) return ListResult::CannotWrite;
  } else {
    const RecordPlace place = openList.places[n - 1];
    // A record cut off by the six-line limit runs straight into the next
    // one; its separator run then stays in front of that record.
    readerSeek(openList.reader, place.end);
    Piece next;
    const bool nextIsAddress =
        readPiece(openList.reader, kReadPiece, next) &&
        !(next.textLength > 0 && next.text[0] == mailList.separator);
    if (openList.reader.error) return ListResult::ReadError;
    const uint64_t from = place.runStart != kNoRun && !nextIsAddress ? place.runStart : place.start;
    if (!copyRange(t, mailList.fd, 0, from) ||
        !copyRange(t, mailList.fd, place.end, static_cast<uint64_t>(openList.size)))
      return ListResult::CannotWrite;
  }
  if (!mailListUnchanged()) return ListResult::Changed;  // edited while we copied
  const ListResult replaced = replaceListFromTemp(t);
  if (replaced != ListResult::Ok) return replaced;
  closeMailList();
  tagsAfterDelete(n);
  if (onlyRecord)
    openMailListQuietly();
  else
    openMailList();
  return ListResult::Ok;
}

// [SECTION] append ---------------------------------------------------------------------

namespace {

// Appends to the list at path, whose lock the caller holds.
ListResult appendLocked(const std::string& path, const ListLock& lock, int lines) {
  struct stat st;
  const off_t size = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
  char separator = kNewListSeparator;
  unsigned char last = '\n';
  if (size > 0) {
    Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    unsigned char first = 0;
    if (in.fd < 0 || readAt(in.fd, &first, 1, 0) != 1) return ListResult::ReadError;
    if (!isSeparatorChar(first)) return ListResult::NotAList;
    separator = static_cast<char>(first);
    if (readAt(in.fd, &last, 1, static_cast<uint64_t>(size - 1)) != 1) return ListResult::ReadError;
  }

  std::string block;
  if (size > 0 && last != '\n') block += kLineEnd;
  for (int i = 0; i < 2; ++i) (block += separator) += kLineEnd;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) block += kLineEnd;
    block += addressLine(i);
  }

  // The file the lock is on, or a new one when the list did not exist.
  Fd out(lock.creating ? open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644)
                       : open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
  if (out.fd < 0) return ListResult::CannotWrite;
  struct stat before, held;
  if (fstat(out.fd, &before) != 0) return ListResult::CannotWrite;
  if (!lock.creating && (fstat(lock.fd, &held) != 0 || held.st_ino != before.st_ino || held.st_dev != before.st_dev))
    return ListResult::Changed;
  if (!plat::write_all(out.fd, block.data(), block.size()) || fsync(out.fd) != 0) {
    // Take the partial record back, so the list stays as it was.
    if (ftruncate(out.fd, before.st_size) != 0) {
      // nothing better to do: the list keeps a partial record at its end
    }
    fsync(out.fd);
    if (lock.creating && before.st_size == 0) unlink(path.c_str());
    return ListResult::CannotWrite;
  }
  return ListResult::Ok;
}

// What adding the destination address starts with: the list's file, the
// lines to add, and the list's lock (taken as for an append: an insertion
// that would replace a hard-linked list is refused later).
ListResult beginAdding(std::string& path, int& lines, ListLock& lock) {
  path = whereItLies(currentListPath());
  if (path.empty()) return ListResult::BadListName;
  lines = addressLines();
  if (lines == 0) return ListResult::NothingToAdd;
  std::string why;
  return lockForWriting(path, lock, why, false);
}

ListResult appendQuietly() {
  std::string path;
  int lines = 0;
  ListLock lock;
  const ListResult begun = beginAdding(path, lines, lock);
  return begun == ListResult::Ok ? appendLocked(path, lock, lines) : begun;
}

ListResult insertQuietly() {
  std::string path, why;
  int lines = 0;
  ListLock lock;
  const ListResult begun = beginAdding(path, lines, lock);
  if (begun != ListResult::Ok) return begun;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    return appendLocked(path, lock, lines);

  Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  unsigned char first = 0;
  if (in.fd < 0 || readAt(in.fd, &first, 1, 0) != 1) return ListResult::ReadError;
  if (!isSeparatorChar(first)) return ListResult::NotAList;
  struct stat opened;
  if (fstat(in.fd, &opened) != 0) return ListResult::ReadError;
  const char separator = static_cast<char>(first);

  // Find the first record whose first line sorts after the new one.
  LineReader reader;
  readerAttach(reader, in.fd, 256 * 1024);
  Piece p;
  bool afterSeparator = false, found = false;
  uint64_t at = 0;
  while (readPiece(reader, kInsertPiece, p)) {
    if (p.textLength > 0 && p.text[0] == separator) {
      afterSeparator = true;
      continue;
    }
    if (afterSeparator && sortsAfter(p, setup.destAddress.line[0])) {
      found = true;
      at = p.offset;
      break;
    }
    afterSeparator = false;
  }
  if (reader.error) return ListResult::ReadError;
  if (!found) return appendLocked(path, lock, lines);  // it sorts after every record
  if (replaceable(path, why) == Replaceable::Linked) return ListResult::Linked;

  std::string block;
  for (int i = 0; i < lines; ++i) (block += addressLine(i)) += kLineEnd;
  for (int i = 0; i < 2; ++i) (block += separator) += kLineEnd;
  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok) return ListResult::CannotWrite;
  if (!copyRange(t, in.fd, 0, at) || !putBytes(t, block.data(), block.size()) ||
      !copyRange(t, in.fd, at, static_cast<uint64_t>(opened.st_size)))
    return ListResult::CannotWrite;
  if (!unchangedSince(in.fd, path, opened)) return ListResult::Changed;
  return replaceListFromTemp(t);
}

}  // namespace

ListResult appendRecord() {
  const ListResult r = appendQuietly();
  presentListResult(r);
  return r;
}

ListResult insertRecordAlphabetically() {
  const ListResult r = insertQuietly();
  presentListResult(r);
  return r;
}

// [SECTION] create ---------------------------------------------------------------------

bool newListNameValid(const char* name) {
  static constexpr char kPunctuation[] = "!#$%&'()-@^_`{}~";  // allowed besides letters, digits
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > 8) return false;
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && std::strchr(kPunctuation, c) == nullptr) return false;
  }
  return true;
}

ListResult createListFile(const char* typedName) {
  if (!newListNameValid(typedName)) return ListResult::BadNewName;
  const std::string name = std::string(typedName) + ".ML";
  const std::string path = listPath(name.c_str());
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return ListResult::CreateFailed;
    if (st.st_size > 0) return ListResult::Exists;
  }
  ListLock lock;
  std::string why;
  const ListResult locked = lockForWriting(path, lock, why, true);
  if (locked != ListResult::Ok) return locked;
  if (lstat(path.c_str(), &st) == 0 && st.st_size > 0) return ListResult::Exists;  // made meanwhile
  const char lines[] = {kNewListSeparator, '\r', '\n', kNewListSeparator, '\r', '\n'};
  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok || !putBytes(t, lines, sizeof lines) ||
      replaceListFromTemp(t) != ListResult::Ok)
    return ListResult::CreateFailed;
  std::memset(setup.mailListName, 0, sizeof setup.mailListName);
  std::memcpy(setup.mailListName, name.data(), name.size());
  return ListResult::Created;
}
