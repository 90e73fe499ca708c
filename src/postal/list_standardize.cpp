// list_standardize.cpp - whole lists through the checks and the standard
// form, read with the record layer's own parser.
#include "postal/list_standardize.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "maillist/list_lock.h"
#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"
#include "postal/address_standard.h"
#include "postal/country_table.h"

using namespace maillist_detail;

namespace postal {

namespace {

constexpr std::size_t kReadBuffer = 256 * 1024;

// The list file, opened and checked.
struct ListFile {
  plat::UniqueFd fd;
  struct stat st {};
  char separator = '*';
};

bool openList(const std::string& path, ListFile& list, std::string& error) {
  std::string why;
  list.fd.fd = plat::open_data_file(path, why);
  if (list.fd.fd < 0 || fstat(list.fd.fd, &list.st) != 0) {
    error = "the mail list is missing or cannot be opened (" + (why.empty() ? std::string(std::strerror(errno)) : why) + ")";
    return false;
  }
  unsigned char first = 0;
  const ssize_t got = pread(list.fd.fd, &first, 1, 0);
  if (got != 1 || !isSeparatorChar(first)) {
    error = std::string("not a mail list (") +
            (got == 0 ? "the file is empty" : got < 0 ? std::strerror(errno) : "it does not begin with a separator character") +
            ")";
    return false;
  }
  list.separator = static_cast<char>(first);
  return true;
}

// The lines of a record as the program reads them (39 characters each).
std::vector<std::string> recordLines(const AddressBlock& block, const RecordPlace& place) {
  const int n = std::min<int>(static_cast<int>(place.lastLine - place.firstLine + 1), kRecordLines);
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.emplace_back(block.line[i], strnlen(block.line[i], sizeof block.line[i]));
  return lines;
}

// The lines of a record as the file holds them, each with its line end.
struct RawLine {
  std::string text;
  std::string end;  // "\r\n", "\n" or "" (the file's last line)
};
bool splitRaw(std::string_view bytes, std::size_t expected, std::vector<RawLine>& out) {
  out.clear();
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t lf = bytes.find('\n', at);
    RawLine line;
    if (lf == std::string_view::npos) {
      line.text = std::string(bytes.substr(at));
      at = bytes.size();
    } else {
      const bool cr = lf > at && bytes[lf - 1] == '\r';
      line.text = std::string(bytes.substr(at, lf - at - (cr ? 1 : 0)));
      line.end = cr ? "\r\n" : "\n";
      at = lf + 1;
    }
    // A CR inside a line, or a line the program reads in two pieces: the
    // record is not what its lines show.
    if (line.text.find('\r') != std::string::npos || line.text.size() > static_cast<std::size_t>(kReadPiece))
      return false;
    out.push_back(std::move(line));
  }
  return out.size() == expected;
}

bool readWhole(int fd, uint64_t size, std::string& bytes) {
  bytes.resize(size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The list's old bytes as its backup, through a new file renamed over the
// old backup, with the list's permissions (a private list has a private
// backup). The list is not touched.
bool writeBackup(const std::string& path, const ListFile& list, const std::string& old, std::string& error) {
  const std::string target = backupPath(path);
  if (target == path) {
    error = "the list's name is its own backup's (.BAK); rename it first";
    return false;
  }
  plat::TempFile temp;
  if (!plat::temp_open(target, temp, error)) return false;
  const mode_t mode = list.st.st_mode & 07777;
  if (fchmod(temp.fd, mode) != 0 || !plat::write_all(temp.fd, old.data(), old.size())) {
    error = "cannot write the backup " + target + " (is the disk full?)";
    return false;
  }
  // The commit keeps an old backup's mode: it takes the list's first.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(target.c_str(), mode);
  return plat::temp_commit(temp, error);
}

// The new contents in place of the list: a temporary file of its own
// beside it, synced and renamed over it, unless another program changed
// the list since it was read. The caller holds the list's lock. With old,
// the backup is written before the rename, so that the bytes from before
// are always under one name or the other.
bool rewrite(const std::string& path, const ListFile& list, const std::string& bytes, const std::string* old,
             std::string& error) {
  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok) {
    error = t.why;
    return false;
  }
  if (!putBytes(t, bytes.data(), bytes.size())) {
    error = t.why.empty() ? "cannot write the new list (is the disk full?)" : t.why;
    return false;
  }
  if (!unchangedSince(list.fd.fd, path, list.st)) {
    error = "another program changed the list meanwhile; it was left as it is";
    return false;
  }
  if (old != nullptr && !writeBackup(path, list, *old, error)) return false;
  if (replaceListFromTemp(t) != ListResult::Ok) {
    error = t.why.empty() ? "cannot rename the new list over the old one" : t.why;
    return false;
  }
  return true;
}

// The lines of record n that the file holds longer than a list line keeps
// (the program reads only their first 39 characters, so the rest never
// prints). Only a record with a line of exactly 39 characters can hold one,
// so only those are read again. A file line of more than 81 characters is
// read as several record lines; it is named at the first of them.
void checkCutLines(int fd, const RecordPlace& place, uint32_t n, const std::vector<std::string>& kept,
                   std::vector<Finding>& out) {
  const auto cut = [](const std::string& l) { return l.size() == static_cast<std::size_t>(kLineChars); };
  if (std::none_of(kept.begin(), kept.end(), cut)) return;
  std::string bytes(place.end - place.start, '\0');
  if (pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(place.start)) != static_cast<ssize_t>(bytes.size()))
    return;
  std::size_t line = 0;  // the record line the file line begins
  for (std::size_t at = 0; at < bytes.size() && line < kept.size();) {
    std::size_t lf = bytes.find('\n', at);
    if (lf == std::string::npos) lf = bytes.size();
    std::string_view text = std::string_view(bytes).substr(at, lf - at);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > static_cast<std::size_t>(kLineChars) && cut(kept[line]))
      out.push_back({n, static_cast<int>(line) + 1, Fault::LineCut,
                     "the line has " + std::to_string(text.size()) + " characters; a list line keeps 39, so only \"" +
                         kept[line] + "\" prints"});
    line += text.empty() ? 1 : (text.size() + kReadPiece - 1) / kReadPiece;
    at = lf + 1;
  }
}

}  // namespace

bool checkListFile(const std::string& path, const Tables& t, const DestinationRoom* room, ListCheck& out,
                   std::string& error) {
  out = ListCheck{};
  ListFile list;
  if (!openList(path, list, error)) return false;
  LineReader reader;
  readerAttach(reader, list.fd.fd, kReadBuffer);
  GroupState state;
  AddressBlock block;
  RecordPlace place{};
  CheckState check;
  check.tables = &t;
  check.room = room;
  // Room for every record's duplicate key from the start (a record takes
  // some 60 bytes): the table is not rebuilt as it fills.
  struct stat info{};
  if (fstat(list.fd.fd, &info) == 0 && info.st_size > 0)
    check.seen.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size / 60, 1 << 20)));
  const addr::SenderCountryHeld sender;  // one reading of the setting a pass
  while (readGroup(reader, state, list.separator, block, place)) {
    const uint32_t n = ++out.records;
    const std::vector<std::string> lines = recordLines(block, place);
    const std::size_t before = out.findings.size();
    if (checkRecord(check, n, lines, out.findings)) ++out.wouldChange;
    checkCutLines(list.fd.fd, place, n, lines, out.findings);
    std::stable_sort(out.findings.begin() + static_cast<long>(before), out.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    if (out.findings.size() > before) ++out.recordsWithFindings;
  }
  if (reader.error) {
    error = std::string("the mail list cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  for (const Finding& f : out.findings) ++out.count[static_cast<int>(f.fault)];
  return true;
}

bool standardizeListFile(const std::string& path, const Tables& t, const StandardizeOptions& options,
                         ListStandardize& out, std::string& error) {
  out = ListStandardize{};
  // A list reached through a link is changed where it lies.
  std::string real = path;
  if (char* r = realpath(path.c_str(), nullptr)) {
    real = r;
    std::free(r);
  }
  // One writer at a time, from reading the list to the rename.
  ListLock lock;
  if (!options.dryRun && lockForWriting(real, lock, error, true) != ListResult::Ok) return false;
  ListFile list;
  if (!openList(real, list, error)) return false;
  std::string bytes;
  if (!readWhole(list.fd.fd, static_cast<uint64_t>(list.st.st_size), bytes)) {
    error = std::string("the mail list cannot be read (") + std::strerror(errno) + ")";
    return false;
  }

  LineReader reader;
  readerAttach(reader, list.fd.fd, kReadBuffer);
  GroupState state;
  AddressBlock block;
  RecordPlace place{};
  std::string rewritten;
  uint64_t copied = 0;
  const addr::SenderCountryHeld sender;  // one reading of the setting a pass
  std::vector<RawLine> raw;
  while (readGroup(reader, state, list.separator, block, place)) {
    const uint32_t n = ++out.records;
    if (options.onlyRecord != 0 && n != options.onlyRecord) continue;
    const std::size_t count = place.lastLine - place.firstLine + 1;
    if (!splitRaw(std::string_view(bytes).substr(place.start, place.end - place.start), count, raw)) {
      out.leftAlone.push_back({n, 1, Fault::CityLine,
                               "a line longer than 81 characters or holding a CR: left as it is"});
      continue;
    }
    std::vector<std::string> lines;
    for (const RawLine& l : raw) lines.push_back(l.text);
    const RecordShape shape = shapeOf(t, lines);
    if (shape.kind == RecordKind::Unparsed) {
      out.leftAlone.push_back({n, shape.used, Fault::CityLine,
                               "the last line does not read as CITY, ST ZIP: left as it is"});
      continue;
    }
    const std::vector<std::string> standard = standardRecord(t, lines, shape);
    // A record may lose lines (a unit moved onto the delivery line, the
    // home country's line): the lines it keeps take the first line ends.
    const bool reshaped = standard.size() != raw.size();
    std::string replacement;
    int changed = 0;
    bool refused = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (i >= standard.size()) {
        ++changed;
        out.changes.push_back({n, static_cast<int>(i) + 1, raw[i].text, ""});
        continue;
      }
      std::string line = standard[i];
      // Never a line that would read as a separator line, nor one that
      // grows past what the program reads (its end would be cut off).
      const bool readsAsSeparator = !line.empty() && line[0] == list.separator;
      const bool outgrows = line.size() > static_cast<std::size_t>(kLineChars) &&
                            line.size() > raw[i].text.size();
      if (readsAsSeparator || outgrows) {
        line = raw[i].text;
        refused = true;
      }
      if (line != raw[i].text) {
        ++changed;
        out.changes.push_back({n, static_cast<int>(i) + 1, raw[i].text, line});
      }
      replacement += line + raw[i].end;
    }
    // A reshaped record is written whole or not at all.
    if (reshaped && refused) {
      out.changes.resize(out.changes.size() - static_cast<std::size_t>(changed));
      changed = 0;
    }
    if (changed == 0) continue;
    ++out.recordsChanged;
    out.linesChanged += static_cast<uint32_t>(changed);
    rewritten.append(bytes, copied, place.start - copied);
    rewritten += replacement;
    copied = place.end;
  }
  if (reader.error) {
    error = std::string("the mail list cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  if (options.dryRun || out.recordsChanged == 0) return true;
  rewritten.append(bytes, copied, std::string::npos);
  // One record (the browser's F2) leaves the whole list's backup alone.
  return rewrite(real, list, rewritten, options.onlyRecord == 0 ? &bytes : nullptr, error);
}

std::string backupPath(const std::string& path) {
  const std::string real = whereItLies(path);
  const std::size_t slash = real.rfind('/');
  const std::size_t dot = real.rfind('.');
  const std::size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : real.size();
  return plat::resolve_path(real.substr(0, stem) + ".BAK");
}

namespace {

// A file that holds a mail list: a regular file whose first byte is a
// separator character.
bool holdsList(const std::string& path, std::string& why) {
  ListFile f;
  if (!openList(path, f, why)) return false;
  if (!S_ISREG(f.st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  return true;
}

// The two contents exchanged by new files renamed over each name, for a
// file system without an atomic exchange; the list is put back as it was
// when the second rename fails.
bool exchangeByRewrite(const std::string& list, const std::string& backup, std::string& error) {
  std::string listBytes, backupBytes;
  {
    ListFile a, b;
    if (!openList(list, a, error) || !openList(backup, b, error) ||
        !readWhole(a.fd.fd, static_cast<uint64_t>(a.st.st_size), listBytes) ||
        !readWhole(b.fd.fd, static_cast<uint64_t>(b.st.st_size), backupBytes)) {
      if (error.empty()) error = std::string("cannot read the list or its backup (") + std::strerror(errno) + ")";
      return false;
    }
  }
  if (!plat::write_file_atomic(list, backupBytes, error)) return false;
  if (plat::write_file_atomic(backup, listBytes, error)) return true;
  std::string again;
  if (!plat::write_file_atomic(list, listBytes, again))
    error += "; the standardized list could not be put back either (" + again + ")";
  return false;
}

}  // namespace

bool putBackFromBackup(const std::string& path, std::string& error) {
  const std::string real = whereItLies(path);
  const std::string backup = backupPath(real);
  ListLock lock;
  const ListResult locked = lockForWriting(real, lock, error, true);
  if (locked != ListResult::Ok) {
    if (error.empty())
      error = locked == ListResult::Busy ? "another program is changing the list" : "the list cannot be changed";
    return false;
  }
  std::string why;
  if (!holdsList(real, why)) {
    error = "the list: " + why;
    return false;
  }
  const std::string name = backup.substr(backup.rfind('/') + 1);
  struct stat st {};
  if (::stat(backup.c_str(), &st) != 0) {
    error = "there is no backup " + name + " (a list gets one when it is standardized)";
    return false;
  }
  if (!holdsList(backup, why)) {
    error = "the backup " + name + ": " + why;
    return false;
  }
  if (::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, real.c_str(), RENAME_EXCHANGE) == 0) {
    const plat::UniqueFd dir{::open(plat::directory_of(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);  // the exchange made lasting
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = std::string("cannot exchange the list and its backup (") + std::strerror(errno) + ")";
    return false;
  }
  return exchangeByRewrite(real, backup, error);
}

}  // namespace postal
