// mail_list.cpp - the mail list format and the open list: separator
// characters, the line reader, the record parser, counting with the table
// of record places, and reading records into the destination address.
#include "maillist/mail_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "maillist/mail_list_internal.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/safe_file.h"

using namespace maillist_detail;

MailList mailList;
uint16_t LetterIndex[26] = {};
uint16_t LetterCursor[26] = {};

namespace maillist_detail {
OpenList openList;
}

namespace {

// The characters a list may begin with, in the order the format lists them.
static constexpr char kSeparators[kSeparatorCount] = {
    '~',   // tilde (7E)
    '`',   // grave accent (60)
    '!',   // exclamation mark (21)
    '@',   // at sign (40)
    '#',   // number sign (23)
    '$',   // dollar (24)
    '%',   // percent (25)
    '^',   // circumflex (5E)
    '&',   // ampersand (26)
    '*',   // asterisk (2A), what new lists use
    '(',   // left parenthesis (28)
    ')',   // right parenthesis (29)
    '_',   // underscore (5F)
    '-',   // hyphen (2D)
    '+',   // plus (2B)
    '=',   // equals (3D)
    '{',   // left brace (7B)
    '}',   // right brace (7D)
    '[',   // left square bracket (5B)
    ']',   // right square bracket (5D)
    '|',   // vertical bar (7C)
    ':',   // colon (3A)
    ';',   // semicolon (3B)
    '\'',  // apostrophe (27)
    ' ',   // blank (20)
    '<',   // less-than (3C)
    '>',   // greater-than (3E)
    ',',   // comma (2C)
    '.',   // full stop (2E)
    '/',   // slash (2F)
};

constexpr std::size_t kReadBuffer = 256 * 1024;

void clearBlock(AddressBlock& block) { std::memset(&block, 0, sizeof block); }

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Fills the buffer so that at least `want` unread bytes are there, or the
// file has ended.
void refill(LineReader& r, std::size_t want) {
  if (r.begin > 0) {
    std::memmove(r.buffer.get(), r.buffer.get() + r.begin, r.end - r.begin);
    r.bufferOffset += r.begin;
    r.end -= r.begin;
    r.begin = 0;
  }
  while (!r.eof && r.end < want) {
    const ssize_t got = pread(r.fd, r.buffer.get() + r.end, r.capacity - r.end,
                              static_cast<off_t>(r.bufferOffset + r.end));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) r.error = true;
    if (got <= 0) {
      r.eof = true;
      break;
    }
    r.end += static_cast<std::size_t>(got);
  }
}

}  // namespace

bool isSeparatorChar(int c) {
  for (char s : kSeparators)
    if (static_cast<unsigned char>(s) == c) return true;
  return false;
}

bool listNameUsable(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || static_cast<unsigned char>(*p) < 32 || *p == 127) return false;
  return true;
}

namespace maillist_detail {

// [SECTION] line reader -----------------------------------------------------------

void readerAttach(LineReader& r, int fd, std::size_t capacity) {
  r.fd = fd;
  if (r.capacity != capacity || !r.buffer) {
    r.buffer.reset(new char[capacity]);
    r.capacity = capacity;
  }
  r.begin = r.end = 0;
  r.bufferOffset = 0;
  r.eof = false;
  r.error = false;
}

void readerSeek(LineReader& r, uint64_t offset) {
  if (offset >= r.bufferOffset && offset <= r.bufferOffset + r.end) {
    r.begin = static_cast<std::size_t>(offset - r.bufferOffset);
    return;
  }
  r.begin = r.end = 0;
  r.bufferOffset = offset;
  r.eof = false;
}

uint64_t readerPosition(const LineReader& r) { return r.bufferOffset + r.begin; }

// A text-mode read of at most `limit` characters: CR LF is one character,
// the line end, and ends the piece; a line longer than the limit comes in
// several pieces, the last one with the line end.
bool readPiece(LineReader& r, int limit, Piece& piece) {
  const std::size_t lim = static_cast<std::size_t>(limit);
  if (r.end - r.begin < lim + 2 && !r.eof) refill(r, lim + 2);
  const std::size_t avail = r.end - r.begin;
  if (avail == 0) return false;
  const char* s = r.buffer.get() + r.begin;
  const std::size_t window = avail < lim + 1 ? avail : lim + 1;
  const void* lf = std::memchr(s, '\n', window);
  std::size_t raw, text;
  bool lineEnd = false;
  if (lf != nullptr) {
    const std::size_t j = static_cast<std::size_t>(static_cast<const char*>(lf) - s);
    const std::size_t cr = (j > 0 && s[j - 1] == '\r') ? 1 : 0;
    if (j + 1 - cr <= lim) {
      raw = j + 1;
      text = j - cr;
      lineEnd = true;
    } else {
      raw = text = lim;  // the line end starts the next piece
    }
  } else {
    raw = text = avail < lim ? avail : lim;
  }
  piece.offset = r.bufferOffset + r.begin;
  piece.rawLength = static_cast<uint32_t>(raw);
  piece.textLength = static_cast<uint32_t>(text);
  piece.lineEnd = lineEnd;
  piece.text = s;
  r.begin += raw;
  return true;
}

// [SECTION] records -----------------------------------------------------------------

bool readGroup(LineReader& r, GroupState& s, char separator, AddressBlock& block,
               RecordPlace& place, int keep) {
  bool cleared = false;
  int k = 0;
  Piece p;
  while (k < kRecordLines) {
    if (!readPiece(r, kReadPiece, p)) return k > 0;
    ++s.line;
    if (!cleared) {  // a separator or a first line empties the whole block
      if (keep == kRecordLines)
        clearBlock(block);
      else
        block.line[0][0] = '\0';
      cleared = true;
    }
    if (p.textLength > 0 && p.text[0] == separator) {
      if (!s.inRun) {
        s.inRun = true;
        s.runStart = p.offset;
        s.runLine = s.line;
      }
      if (k > 0) return true;
      continue;
    }
    if (k == 0) {
      place.runStart = s.inRun ? s.runStart : kNoRun;
      place.runLine = s.inRun ? s.runLine : 0;
      place.start = p.offset;
      place.firstLine = s.line;
    }
    s.inRun = false;
    if (k < keep) {
      // A CR left inside the line ends its text, as does the 40th character.
      const std::size_t most = p.textLength < kLineChars ? p.textLength : kLineChars;
      const void* cr = std::memchr(p.text, '\r', most);
      const std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p.text) : most;
      std::memcpy(block.line[k], p.text, n);
      block.line[k][n] = '\0';
    }
    ++k;
    place.end = p.offset + p.rawLength;
    place.lastLine = s.line;
  }
  return true;
}

std::string listPath(const char* name) { return programPath(name); }

std::string currentListPath() {
  char name[sizeof setup.mailListName + 1];
  std::memcpy(name, setup.mailListName, sizeof setup.mailListName);
  name[sizeof setup.mailListName] = '\0';
  if (!listNameUsable(name)) return std::string();
  return listPath(name);
}

}  // namespace maillist_detail

// [SECTION] open list ------------------------------------------------------------------

namespace {

void resetIndex() {
  std::memset(LetterIndex, 0, sizeof LetterIndex);
  std::memset(LetterCursor, 0, sizeof LetterCursor);
}

bool remember(OpenList& o) {
  struct stat st;
  if (fstat(mailList.fd, &st) != 0) return false;
  o.device = st.st_dev;
  o.inode = st.st_ino;
  o.size = st.st_size;
  o.mtime = st.st_mtim;
  o.ctime = st.st_ctim;
  o.mode = st.st_mode & 07777;
  return true;
}

// Opens and checks the current list; on success it is open at its start.
ListResult openAndCheck() {
  closeMailList();
  const std::string path = currentListPath();
  if (path.empty()) return ListResult::BadListName;
  std::string refused;  // a FIFO or device is no list, and must not hang us
  const int fd = plat::open_data_file(path, refused);
  if (fd < 0) return ListResult::Missing;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ListResult::Missing;
  }
  mailList.fd = fd;
  openList.path = path;
  resetIndex();
  unsigned char first = 0;
  ssize_t got;
  do got = pread(fd, &first, 1, 0);
  while (got < 0 && errno == EINTR);
  if (got != 1 || !isSeparatorChar(first)) {
    closeMailList();
    return got < 0 ? ListResult::ReadError : ListResult::NotAList;
  }
  mailList.separator = static_cast<char>(first);
  return ListResult::Ok;
}

// [SECTION] counting -------------------------------------------------------------------
//
// Opening counts every record of the file, so it gets a scanner of its own:
// the file in large blocks, the line ends of each block found 64 bytes at a
// time as a bit mask, and the pieces and groups taken from that, exactly as
// readPiece and readGroup would give them (pieces of at most 81 characters,
// CR LF as one line end, separator runs, six-line records).

constexpr std::size_t kMaskBytes = 64;
// A piece never spans more than this: 81 characters, CR and LF.
constexpr std::size_t kLongestPiece = kReadPiece + 2;

// Bit i of masks[w] is set when byte 64 w + i of s is LF.
void markLineEnds(const char* s, std::size_t n, uint64_t* masks) {
  std::size_t w = 0;
  for (; (w + 1) * kMaskBytes <= n; ++w) {
    const char* b = s + w * kMaskBytes;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t m = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * q));
      m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * q);
    }
    masks[w] = m;
#else
    uint64_t m = 0;
    for (std::size_t i = 0; i < kMaskBytes; ++i) m |= static_cast<uint64_t>(b[i] == '\n') << i;
    masks[w] = m;
#endif
  }
  if (w * kMaskBytes < n) {  // the tail, with no bits beyond n
    uint64_t m = 0;
    for (std::size_t i = w * kMaskBytes; i < n; ++i) m |= static_cast<uint64_t>(s[i] == '\n') << (i - w * kMaskBytes);
    masks[w] = m;
  }
}

struct Counter {
  char separator;
  int keyMode;
  std::vector<RecordPlace>& places;
  uint32_t line = 0;     // pieces so far
  bool inRun = false;    // a run of separator lines under way
  uint64_t runStart = kNoRun;
  uint32_t runLine = 0;
  int k = 0;             // address lines of the record under way
  RecordPlace place{};

  bool full() const { return places.size() >= kMaxRecords; }
  void finish() {
    places.push_back(place);
    const uint16_t number = static_cast<uint16_t>(places.size());
    if (place.key != 0 && LetterIndex[place.key - 'A'] == 0) LetterIndex[place.key - 'A'] = number;
    k = 0;
  }
  // One piece: text bytes t (n before its line end), raw bytes in the file.
  void piece(uint64_t offset, const char* t, std::size_t n, std::size_t raw) {
    ++line;
    if (n > 0 && t[0] == separator) {
      if (!inRun) {
        inRun = true;
        runStart = offset;
        runLine = line;
      }
      if (k > 0) finish();
      return;
    }
    if (k == 0) {
      place.runStart = inRun ? runStart : kNoRun;
      place.runLine = inRun ? runLine : 0;
      place.start = offset;
      place.firstLine = line;
      // Line 1 as readGroup stores it: 39 characters, up to a CR.
      char first[kLineChars + 1];
      const std::size_t most = n < kLineChars ? n : kLineChars;
      std::size_t len = 0;
      while (len < most && t[len] != '\r') {
        first[len] = t[len];
        ++len;
      }
      first[len] = '\0';
      place.key = keyLetterOf(first, keyMode);
    }
    inRun = false;
    ++k;
    place.end = offset + raw;
    place.lastLine = line;
    if (k == kRecordLines) finish();
  }
};

// The pieces of one line that begins at pos and has its LF at e, as
// readPiece cuts them: 81 characters at a time while the rest does not fit,
// then the rest with its line end (CR LF after 80 characters still fits).
inline void linePieces(Counter& c, uint64_t base, const char* b, std::size_t pos, std::size_t e) {
  const std::size_t lim = static_cast<std::size_t>(kReadPiece);
  while (e - pos > lim || (e - pos == lim && b[e - 1] != '\r')) {
    if (c.full()) return;
    c.piece(base + pos, b + pos, lim, lim);
    pos += lim;
  }
  if (c.full()) return;
  const std::size_t j = e - pos;
  const std::size_t cr = (j > 0 && b[e - 1] == '\r') ? 1 : 0;
  c.piece(base + pos, b + pos, j - cr, j + 1);
}

// Counts the records of fd from its start; false on a read error.
bool scanList(int fd, char* buffer, std::size_t capacity, Counter& c) {
  std::unique_ptr<uint64_t[]> masks(new uint64_t[capacity / kMaskBytes + 1]);
  const std::size_t lim = static_cast<std::size_t>(kReadPiece);
  std::size_t have = 0;  // bytes in buffer
  uint64_t base = 0;     // file offset of buffer[0]
  bool eof = false;
  while (!c.full()) {
    while (!eof && have < capacity) {
      const ssize_t got = pread(fd, buffer + have, capacity - have, static_cast<off_t>(base + have));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) eof = true;
      have += static_cast<std::size_t>(got);
    }
    if (have == 0) break;
    markLineEnds(buffer, have, masks.get());
    // Every line that ends in the buffer, walking the set bits word by word.
    std::size_t pos = 0;
    const std::size_t words = (have + kMaskBytes - 1) / kMaskBytes;
    for (std::size_t w = 0; w < words && !c.full(); ++w) {
      for (uint64_t m = masks[w]; m != 0 && !c.full(); m &= m - 1) {
        const std::size_t e = w * kMaskBytes + static_cast<std::size_t>(__builtin_ctzll(m));
        linePieces(c, base, buffer, pos, e);
        pos = e + 1;
      }
    }
    if (c.full()) break;
    if (eof) {  // the last line, without a line end
      while (pos < have && !c.full()) {
        const std::size_t n = have - pos < lim ? have - pos : lim;
        c.piece(base + pos, buffer + pos, n, n);
        pos += n;
      }
      break;
    }
    // A line longer than the buffer goes out in 81-character pieces while
    // no line end can be near; the rest waits for the next block.
    while (have - pos >= kLongestPiece && !c.full()) {
      c.piece(base + pos, buffer + pos, lim, lim);
      pos += lim;
    }
    std::memmove(buffer, buffer + pos, have - pos);
    base += pos;
    have -= pos;
  }
  if (c.k > 0 && !c.full()) c.finish();
  return true;
}

// Counts the open list, filling the table of places and the LetterIndex.
ListResult countOpenList() {
  OpenList& o = openList;
  readerAttach(o.reader, mailList.fd, kReadBuffer);
  o.state = GroupState{};
  o.places.clear();
  o.keyMode = setup.searchMode;
  Counter counter{mailList.separator, o.keyMode, o.places};
  const bool read = scanList(mailList.fd, o.reader.buffer.get(), o.reader.capacity, counter);
  readerAttach(o.reader, mailList.fd, kReadBuffer);  // its buffer held the scan
  if (!read || !remember(o)) {
    closeMailList();
    return ListResult::ReadError;
  }
  mailList.recordCount = static_cast<uint16_t>(o.places.size());
  readerSeek(o.reader, 0);
  o.state = GroupState{};
  return o.places.empty() ? ListResult::NoRecords : ListResult::Ok;
}

void clearDest() { std::memset(&setup.destAddress, 0, sizeof setup.destAddress); }

}  // namespace

uint16_t openMailListQuietly() {
  mailList.status = openAndCheck();
  if (mailList.status != ListResult::Ok) return 0;
  mailList.status = countOpenList();
  return mailList.fd >= 0 ? mailList.recordCount : 0;
}

uint16_t openMailList() {
  mailList.status = openAndCheck();
  if (mailList.status != ListResult::Ok) {
    presentListResult(mailList.status);
    return 0;
  }
  char text[64];
  std::snprintf(text, sizeof text, " WAIT - READING %.12s ", setup.mailListName);
  if (mailListHooks.busy) mailListHooks.busy(text);
  mailList.status = countOpenList();
  if (mailListHooks.busyDone) mailListHooks.busyDone();
  if (mailList.status == ListResult::ReadError) presentListResult(mailList.status);
  return mailList.fd >= 0 ? mailList.recordCount : 0;
}

void closeMailList() {
  if (mailList.fd >= 0) close(mailList.fd);
  mailList.fd = -1;
  openList.reader.fd = -1;
  openList.places.clear();
  mailList.recordCount = 0;
}

bool mailListOpen() { return mailList.fd >= 0; }

bool mailListUnchanged() {
  if (mailList.fd < 0) return false;
  const OpenList& o = openList;
  struct stat now, named;
  const bool same = fstat(mailList.fd, &now) == 0 && now.st_size == o.size &&
                    sameTime(now.st_mtim, o.mtime) && sameTime(now.st_ctim, o.ctime) &&
                    stat(o.path.c_str(), &named) == 0 &&
                    named.st_dev == o.device && named.st_ino == o.inode;
  if (same) return true;
  closeMailList();
  mailList.status = ListResult::Changed;
  return false;
}

namespace {

// Reads go on only in the file that was counted; the first read that finds
// it changed tells the user.
bool readable() {
  if (mailList.fd < 0) return false;
  if (mailListUnchanged()) return true;
  presentListResult(ListResult::Changed);
  return false;
}

}  // namespace

int readNextRecord() {
  if (!readable()) return 0;
  RecordPlace place{};
  const bool got =
      readGroup(openList.reader, openList.state, mailList.separator, setup.destAddress, place);
  if (openList.reader.error) {
    mailList.status = ListResult::ReadError;
    return 0;
  }
  return got ? 1 : 0;
}

int readRecord(uint16_t n) {
  if (n == 0) {
    clearDest();
    return 1;
  }
  if (!readable()) return 0;
  OpenList& o = openList;
  if (n > o.places.size()) {
    clearDest();
    return 0;
  }
  const RecordPlace& want = o.places[n - 1];
  readerSeek(o.reader, want.start);
  o.state = GroupState{};
  o.state.line = want.firstLine - 1;
  RecordPlace place{};
  if (!readGroup(o.reader, o.state, mailList.separator, setup.destAddress, place) ||
      place.start != want.start) {
    mailList.status = ListResult::ReadError;
    clearDest();
    return 0;
  }
  mailList.firstSeparatorLine = want.runStart != kNoRun ? want.runLine : want.firstLine;
  mailList.lastRecordLine = want.lastLine;
  return 1;
}
