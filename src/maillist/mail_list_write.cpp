// mail_list_write.cpp - changing lists: the rewrite through BRX.TMP, deleting
// a record, appending, inserting alphabetically and creating a list.
//
// A rewrite never touches the list itself: BRX.TMP is written, synced and
// renamed over it, so an interruption at any point leaves the old list or
// the new one, whole. Appending writes one block at the end and takes it
// back again when the write fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    const ssize_t w = write(t.fd, p, chunk);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
    t.written += static_cast<uint64_t>(w);
  }
  return true;
}

bool flushPending(TempList& t) {
  const bool ok = writeAll(t, t.pending.data(), t.pending.size());
  t.pending.clear();
  return ok;
}

void syncDirectoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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

TempList::~TempList() {
  if (fd >= 0) close(fd);
  if (!replaced && !path.empty()) unlink(path.c_str());
}

ListResult beginRewrite(TempList& t) {
  t.path = listPath(kTempListName);
  unlink(t.path.c_str());  // whatever an earlier run left
  t.fd = open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (t.fd < 0) {
    t.path.clear();  // not ours to remove
    return ListResult::CannotWrite;
  }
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

ListResult replaceListFromTemp(TempList& t, const std::string& listFile, mode_t mode) {
  if (t.fd < 0 || !flushPending(t)) return ListResult::CannotWrite;
  probe(RewriteStep::Sync, t.written);
  if (fsync(t.fd) != 0) return ListResult::CannotWrite;
  fchmod(t.fd, mode);
  const int fd = t.fd;
  t.fd = -1;
  if (close(fd) != 0) return ListResult::CannotWrite;
  probe(RewriteStep::Rename, t.written);
  if (std::rename(t.path.c_str(), listFile.c_str()) != 0) return ListResult::CannotWrite;
  t.replaced = true;
  probe(RewriteStep::Renamed, t.written);
  syncDirectoryOf(listFile);
  return ListResult::Ok;
}

}  // namespace maillist_detail

// [SECTION] delete ---------------------------------------------------------------------

ListResult deleteListRecord(uint16_t n) {
  if (mailList.fd < 0) return mailList.status == ListResult::Ok ? ListResult::Missing : mailList.status;
  if (!mailListUnchanged()) return ListResult::Changed;
  const uint16_t count = mailList.recordCount;
  if (n == 0 || n > count) return ListResult::NoRecords;
  const std::string path = openList.path;
  const mode_t mode = openList.mode;
  const bool onlyRecord = n <= 1 && count <= 1;

  TempList t;
  if (beginRewrite(t) != ListResult::Ok) return ListResult::CannotWrite;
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
  const ListResult replaced = replaceListFromTemp(t, path, mode);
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

ListResult appendQuietly() {
  const std::string path = currentListPath();
  if (path.empty()) return ListResult::BadListName;
  const int lines = addressLines();
  if (lines == 0) return ListResult::NothingToAdd;

  struct stat st;
  const off_t size = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
  char separator = kNewListSeparator;
  unsigned char last = '\n';
  if (size > 0) {
    Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

  Fd out(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (out.fd < 0) return ListResult::CannotWrite;
  struct stat before;
  if (fstat(out.fd, &before) != 0) return ListResult::CannotWrite;
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    const ssize_t w = write(out.fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (ftruncate(out.fd, before.st_size) != 0) {
        // nothing better to do: the list keeps a partial record at its end
      }
      return ListResult::CannotWrite;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  if (fsync(out.fd) != 0) return ListResult::CannotWrite;
  return ListResult::Ok;
}

ListResult insertQuietly() {
  const std::string path = currentListPath();
  if (path.empty()) return ListResult::BadListName;
  const int lines = addressLines();
  if (lines == 0) return ListResult::NothingToAdd;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    return appendQuietly();

  Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
  if (!found) return appendQuietly();  // it sorts after every record

  std::string block;
  for (int i = 0; i < lines; ++i) (block += addressLine(i)) += kLineEnd;
  for (int i = 0; i < 2; ++i) (block += separator) += kLineEnd;
  TempList t;
  if (beginRewrite(t) != ListResult::Ok) return ListResult::CannotWrite;
  if (!copyRange(t, in.fd, 0, at) || !putBytes(t, block.data(), block.size()) ||
      !copyRange(t, in.fd, at, static_cast<uint64_t>(opened.st_size)))
    return ListResult::CannotWrite;
  struct stat now;
  if (fstat(in.fd, &now) != 0 || now.st_size != opened.st_size ||
      now.st_mtim.tv_sec != opened.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
    return ListResult::Changed;
  return replaceListFromTemp(t, path, opened.st_mode & 07777);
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
  Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (out.fd < 0) return ListResult::CreateFailed;
  const char lines[] = {kNewListSeparator, '\r', '\n', kNewListSeparator, '\r', '\n'};
  if (write(out.fd, lines, sizeof lines) != static_cast<ssize_t>(sizeof lines) || fsync(out.fd) != 0)
    return ListResult::CreateFailed;
  std::memset(setup.mailListName, 0, sizeof setup.mailListName);
  std::memcpy(setup.mailListName, name.data(), name.size());
  return ListResult::Created;
}
