// mail_list_internal.h - what the mail list files share among themselves:
// the line reader, the record parser and the table of record places.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "maillist/list_lock.h"
#include "maillist/mail_list.h"
#include "model/setup.h"
#include "platform/safe_file.h"

namespace maillist_detail {

// One piece of a line, as a DOS text-mode read of at most `limit`
// characters gives it (CR LF counting as one line end).
struct Piece {
  uint64_t offset = 0;   // of its first byte in the file
  uint32_t rawLength = 0;  // bytes in the file, line end included
  uint32_t textLength = 0; // characters before the line end
  bool lineEnd = false;  // ends with LF (CR LF)
  const char* text = nullptr;  // valid until the next read
};

// Buffered reading of pieces from a file descriptor.
struct LineReader {
  int fd = -1;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t begin = 0, end = 0;  // unread bytes in buffer
  uint64_t bufferOffset = 0;       // file offset of buffer[0]
  bool eof = false;
  bool error = false;
};
void readerAttach(LineReader& r, int fd, std::size_t capacity);
void readerSeek(LineReader& r, uint64_t offset);
uint64_t readerPosition(const LineReader& r);
// False at the end of the file (or on a read error: r.error).
bool readPiece(LineReader& r, int limit, Piece& piece);

// Where one record lies in the file.
struct RecordPlace {
  uint64_t runStart;   // first separator line of the run in front, or ~0 when none
  uint64_t start;      // its first line
  uint64_t end;        // after its last line
  uint32_t runLine;    // line numbers from 1; runLine 0 when there is no run
  uint32_t firstLine;
  uint32_t lastLine;
  char key;            // key letter when counted, or 0
};
constexpr uint64_t kNoRun = ~uint64_t{0};

// Parser state between records: the run of separator lines under way.
struct GroupState {
  uint32_t line = 0;  // pieces read so far
  bool inRun = false;
  uint64_t runStart = kNoRun;
  uint32_t runLine = 0;
};
// Reads the next record into block (its first `keep` lines; all six
// cleared first) and its place; false when the file has no further record.
bool readGroup(LineReader& r, GroupState& s, char separator, AddressBlock& block,
               RecordPlace& place, int keep = kRecordLines);
// The key character rule on one line, for a search mode.
int keyPositionOf(const char* line, int searchMode);
char keyLetterOf(const char* line, int searchMode);

// The open list beyond what mail_list.h shows.
struct OpenList {
  LineReader reader;
  GroupState state;
  std::string path;            // the file as opened
  std::vector<RecordPlace> places;  // one per counted record
  int keyMode = 0;             // searchMode the keys were taken with
  // Identity when counted: a change means another program edited the file.
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};  // also moves with an edit in place that keeps size and mtime
  mode_t mode = 0644;
};
extern OpenList openList;

// The new list while a rewrite builds it: a temporary file of its own beside
// the list, removed unless it became the list.
struct TempList {
  plat::TempFile file;
  std::string pending;  // bytes not yet written
  uint64_t written = 0;
  int error = 0;        // errno of the failed write
  std::string why;      // what went wrong, for a message
};
// Creates the temporary file for listFile (the sweep of dead runs' ones
// first). The caller holds the list's lock.
ListResult beginRewrite(TempList& t, const std::string& listFile);
bool putBytes(TempList& t, const char* bytes, std::size_t n);
// Copies bytes [from, to) of the file src.
bool copyRange(TempList& t, int src, uint64_t from, uint64_t to);
// The closing step of every rewrite: the temporary file, synced, takes the
// list's name (and its owner, group and permissions) in one rename.
ListResult replaceListFromTemp(TempList& t);

// The file a list path names, links followed (a list reached through a link
// is changed where it lies, the link kept); the path itself when it names
// nothing yet (or a link to nothing, which the writers refuse).
std::string whereItLies(const std::string& path);

// Why path, a symbolic link, leads to no file: "the link points at nothing"
// or "the link loops"; "" when it is no such link.
std::string brokenLinkReason(const std::string& path);

// True when the file open as fd is still the one stat'ed as then and still
// lies under path: same file, size, modification and change times.
bool unchangedSince(int fd, const std::string& path, const struct stat& then);

// The lock of a list and the checks before it is changed, as a result:
// Busy, ReadOnly, Linked, CannotWrite (with why), or Ok.
ListResult lockForWriting(const std::string& path, ListLock& lock, std::string& why, bool replacing);

// Where a list file of this bare name is (programPath, copied).
std::string listPath(const char* name);
// The current list's path, or empty when mailListName is unusable.
std::string currentListPath();

}  // namespace maillist_detail
