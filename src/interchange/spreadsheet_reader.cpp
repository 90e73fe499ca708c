// spreadsheet_reader.cpp - workbooks read into rows of cells. The zip and
// OLE2 directories are read here, to tell the kind and to bound what a file
// may unpack to; .xlsx goes through liborcus's import interfaces (cells
// only, no styles or formula engine), with the inline strings its 0.17
// passes over read after it; .ods is content.xml read here with liborcus's
// zip and XML parsers (its 0.17 import drops repeated rows, paragraphs and
// most value types); .xls goes through libfreexl. The libraries read in a
// child process.
#include "interchange/spreadsheet_reader.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <orcus/config.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_ns_parser.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/xml_namespace.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace addr {

namespace {

namespace ss = orcus::spreadsheet;

// What one part of a zip may unpack to, and all of them together: far above
// any sheet of a million address rows, far below what a zip bomb claims.
constexpr std::uint64_t kMaxPartBytes = 1ull << 30;
constexpr std::uint64_t kMaxUnpackedBytes = 2ull << 30;
// Cells kept, counting the empty ones before the last of each row: about
// 1.3 GB of SheetCells.
constexpr std::uint64_t kMaxCells = 32ull * 1024 * 1024;

// -- files ------------------------------------------------------------------

class File {
 public:
  // Opened without waiting on a FIFO or device; only a regular file is read.
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
      regular_ = S_ISREG(st.st_mode);
      size_ = static_cast<std::uint64_t>(st.st_size);
    }
    if (regular_) {
      const int flags = ::fcntl(fd_, F_GETFL);
      if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool open() const { return fd_ >= 0; }
  bool regular() const { return regular_; }
  std::uint64_t size() const { return size_; }

  // Exactly n bytes at offset, or false.
  bool read(std::uint64_t offset, void* out, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    auto* p = static_cast<char*>(out);
    while (n > 0) {
      const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
      if (got <= 0) return false;
      p += got;
      offset += static_cast<std::uint64_t>(got);
      n -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  bool regular_ = false;
  std::uint64_t size_ = 0;
};

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t le64(const unsigned char* p) {
  return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

// -- zip directory ------------------------------------------------------------

struct ZipEntry {
  std::string name;
  std::uint64_t size = 0;    // unpacked
  std::uint64_t packed = 0;  // as stored
  std::uint16_t method = 0;
  std::uint64_t localOffset = 0;
};

// The central directory of a zip; false when it is missing or cut short.
bool readZipDirectory(const File& f, std::vector<ZipEntry>& entries) {
  // The end record lies in the last 22 bytes plus at most a 64 KB comment.
  const std::uint64_t tail = std::min<std::uint64_t>(f.size(), 22 + 65535);
  if (tail < 22) return false;
  std::vector<unsigned char> end(tail);
  if (!f.read(f.size() - tail, end.data(), end.size())) return false;
  std::size_t at = tail - 22 + 1;
  do {
    --at;
  } while (at > 0 && std::memcmp(&end[at], "PK\5\6", 4) != 0);
  if (std::memcmp(&end[at], "PK\5\6", 4) != 0) return false;
  std::uint64_t count = le16(&end[at + 10]);
  std::uint64_t dirSize = le32(&end[at + 12]);
  std::uint64_t dirOffset = le32(&end[at + 16]);
  if (dirOffset == 0xFFFFFFFF || dirSize == 0xFFFFFFFF || count == 0xFFFF) {
    // Zip64: the locator just before the end record points at the real one.
    const std::uint64_t endAt = f.size() - tail + at;
    unsigned char loc[20], rec[56];
    if (endAt < 20 || !f.read(endAt - 20, loc, 20) || std::memcmp(loc, "PK\6\7", 4) != 0)
      return false;
    if (!f.read(le64(loc + 8), rec, 56) || std::memcmp(rec, "PK\6\6", 4) != 0) return false;
    count = le64(rec + 32);
    dirSize = le64(rec + 40);
    dirOffset = le64(rec + 48);
  }
  if (dirOffset > f.size() || dirSize > f.size() - dirOffset || count > dirSize / 46)
    return false;
  std::vector<unsigned char> dir(dirSize);
  if (!f.read(dirOffset, dir.data(), dir.size())) return false;
  std::size_t p = 0;
  entries.clear();
  entries.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (dir.size() - p < 46 || std::memcmp(&dir[p], "PK\1\2", 4) != 0) return false;
    const unsigned char* h = &dir[p];
    const std::size_t nameLen = le16(h + 28), extraLen = le16(h + 30), commentLen = le16(h + 32);
    if (dir.size() - p - 46 < nameLen + extraLen + commentLen) return false;
    ZipEntry e;
    e.method = le16(h + 10);
    e.size = le32(h + 24);
    e.packed = le32(h + 20);
    e.localOffset = le32(h + 42);
    e.name.assign(reinterpret_cast<const char*>(h + 46), nameLen);
    // Zip64 extra field: the sizes and offset that do not fit in 32 bits, in order.
    const unsigned char* x = h + 46 + nameLen;
    for (std::size_t q = 0; q + 4 <= extraLen;) {
      const std::size_t id = le16(x + q), len = le16(x + q + 2);
      if (q + 4 + len > extraLen) break;
      if (id == 1) {
        const unsigned char* v = x + q + 4;
        std::size_t left = len;
        auto take = [&](std::uint64_t& field) {
          if (field == 0xFFFFFFFF && left >= 8) {
            field = le64(v);
            v += 8;
            left -= 8;
          }
        };
        take(e.size);
        take(e.packed);
        take(e.localOffset);
      }
      q += 4 + len;
    }
    entries.push_back(std::move(e));
    p += 46 + nameLen + extraLen + commentLen;
  }
  return true;
}

// The bytes of a stored (uncompressed) entry of at most limit bytes.
bool readStoredEntry(const File& f, const ZipEntry& e, std::size_t limit, std::string& out) {
  unsigned char h[30];
  if (e.method != 0 || e.size > limit || !f.read(e.localOffset, h, 30) ||
      std::memcmp(h, "PK\3\4", 4) != 0)
    return false;
  out.resize(e.size);
  return f.read(e.localOffset + 30 + le16(h + 26) + le16(h + 28), out.data(), out.size());
}

// -- OLE2 compound file directory ---------------------------------------------

// The names of the entries of an OLE2 compound file's directory (ASCII
// names only, as the streams looked for have); false when damaged.
bool readOle2Names(const File& f, std::vector<std::string>& names) {
  unsigned char h[512];
  if (!f.read(0, h, sizeof h)) return false;
  const unsigned shift = le16(h + 0x1E);
  if (shift != 9 && shift != 12) return false;
  const std::uint64_t sector = 1ull << shift;
  const std::uint64_t sectors = f.size() / sector;  // an upper bound of any count
  const std::uint32_t perSector = static_cast<std::uint32_t>(sector / 4);
  const std::uint32_t fatCount = le32(h + 0x2C);
  if (fatCount > sectors + 1) return false;
  // The sectors of the allocation table: 109 in the header, the rest chained.
  std::vector<std::uint32_t> fat;
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatCount, 109); ++i)
    fat.push_back(le32(h + 0x4C + 4 * i));
  std::uint32_t difat = le32(h + 0x44);
  std::vector<unsigned char> buf(sector);
  for (std::uint64_t steps = 0; fat.size() < fatCount && difat < 0xFFFFFFFA; ++steps) {
    if (steps > sectors || !f.read((difat + 1ull) * sector, buf.data(), buf.size())) return false;
    for (std::uint32_t i = 0; i + 1 < perSector && fat.size() < fatCount; ++i)
      fat.push_back(le32(&buf[4 * i]));
    difat = le32(&buf[sector - 4]);
  }
  auto next = [&](std::uint32_t s, std::uint32_t& out) {
    const std::uint32_t idx = s / perSector;
    unsigned char v[4];
    if (idx >= fat.size() || !f.read((fat[idx] + 1ull) * sector + 4ull * (s % perSector), v, 4))
      return false;
    out = le32(v);
    return true;
  };
  std::uint32_t s = le32(h + 0x30);
  names.clear();
  for (std::uint64_t steps = 0; s < 0xFFFFFFFA; ++steps) {
    if (steps > sectors || !f.read((s + 1ull) * sector, buf.data(), buf.size())) return false;
    for (std::uint64_t e = 0; e + 128 <= sector; e += 128) {
      const unsigned char* d = &buf[e];
      const unsigned len = std::min<unsigned>(le16(d + 0x40), 64);
      std::string name;
      for (unsigned i = 0; i + 1 < len; i += 2) {
        const std::uint16_t c = le16(d + i);
        if (c == 0) break;
        name += c < 0x80 ? static_cast<char>(c) : '?';
      }
      if (d[0x42] != 0) names.push_back(std::move(name));  // 0: an unused entry
    }
    if (!next(s, s)) return false;
  }
  return true;
}

// -- kinds --------------------------------------------------------------------

constexpr std::string_view kZipMagic = "PK\3\4";
constexpr std::string_view kOle2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kOdsMime = "application/vnd.oasis.opendocument.spreadsheet";

struct Detected {
  SpreadsheetKind kind = SpreadsheetKind::none;
  bool damaged = false;  // a zip or OLE2 file whose directory cannot be read
  std::string why;       // for none: what the file is instead
  std::vector<ZipEntry> zip;
};

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

Detected detect(std::string_view firstBytes, const std::string& path) {
  Detected d;
  const File f(path);
  if (firstBytes.substr(0, 4) == kZipMagic) {
    if (!f.open() || !readZipDirectory(f, d.zip)) {
      // Without the directory only the ODS mimetype at the start can tell.
      if (firstBytes.size() >= 38 + kOdsMime.size() && firstBytes.substr(30, 8) == "mimetype" &&
          firstBytes.substr(38, kOdsMime.size()) == kOdsMime) {
        d.kind = SpreadsheetKind::ods;
        d.damaged = f.open();
      } else {
        d.damaged = true;
        d.why = "a zip archive whose directory is missing or cut short";
      }
      return d;
    }
    for (const ZipEntry& e : d.zip) {
      if (e.name == "xl/workbook.xml") {
        d.kind = SpreadsheetKind::xlsx;
        return d;
      }
    }
    for (const ZipEntry& e : d.zip) {
      std::string mime;
      if (e.name == "mimetype" && readStoredEntry(f, e, 256, mime)) {
        if (mime == kOdsMime) {
          d.kind = SpreadsheetKind::ods;
        } else {
          d.why = "an OpenDocument file of type " + mime + ", not a spreadsheet";
        }
        return d;
      }
    }
    d.why = "a zip archive without xl/workbook.xml or an OpenDocument spreadsheet mimetype";
    return d;
  }
  if (firstBytes.substr(0, 8) == kOle2Magic) {
    std::vector<std::string> names;
    if (!f.open() || !readOle2Names(f, names)) {
      d.damaged = true;
      d.why = "an OLE2 compound file whose directory is damaged";
      return d;
    }
    for (const std::string& n : names) {
      if (equalsNoCase(n, "Workbook") || equalsNoCase(n, "Book")) {
        d.kind = SpreadsheetKind::xls;
        return d;
      }
    }
    for (const std::string& n : names) {
      if (n == "EncryptedPackage") {
        d.why = "a workbook protected by a password";
        return d;
      }
    }
    d.why = "an OLE2 compound file without a Workbook stream (a Word or other Office file)";
    return d;
  }
  d.why = "its content is neither an .xlsx or .ods zip archive nor an .xls compound file";
  return d;
}

// -- cells --------------------------------------------------------------------

// The shortest decimal that reads back as v, without an exponent.
SheetCell numberCell(double v) {
  if (!std::isfinite(v)) return {"#NUM!", false};
  if (v == 0) v = 0;  // no "-0"
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return {std::string(buf, r.ptr), true};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// A spreadsheet's serial date: days since its origin, the time as the fraction.
double serialDate(int originY, int originM, int originD, int y, int m, int d, int hh, int mm,
                  double sec) {
  const long days = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                    daysFromCivil(originY, static_cast<unsigned>(originM),
                                  static_cast<unsigned>(originD));
  return static_cast<double>(days) + (hh * 3600.0 + mm * 60.0 + sec) / 86400.0;
}

// OOXML writes characters XML cannot carry as _xHHHH_ (and a literal
// "_x" sequence with its underscore as _x005F_).
std::string unescapeOoxml(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned v = 0;
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16).ptr == s.data() + i + 6) {
      if (v < 0x80) {
        out += static_cast<char>(v);
      } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | v >> 6);
        out += static_cast<char>(0x80 | (v & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | v >> 12);
        out += static_cast<char>(0x80 | (v >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
      }
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct LimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A cell as liborcus hands it over; text refers to the shared strings or to
// the sheet's own strings.
struct RawCell {
  std::uint32_t row, col;
  enum Kind : std::uint8_t { shared, own, number, boolean } kind;
  std::uint32_t index;
  double value;
};

class Sheet;

// A formula's cached result, put into its cell when committed.
class Formula final : public ss::iface::import_formula {
 public:
  explicit Formula(Sheet& sheet) : sheet_(sheet) {}
  void set_position(ss::row_t row, ss::col_t col) override {
    row_ = row;
    col_ = col;
    result_ = {};
  }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_shared_formula_index(std::size_t) override {}
  void set_result_string(std::string_view s) override;
  void set_result_value(double v) override;
  void set_result_bool(bool v) override;
  void set_result_empty() override { result_ = {}; }
  void commit() override;

 private:
  Sheet& sheet_;
  ss::row_t row_ = 0;
  ss::col_t col_ = 0;
  std::function<void()> result_;
};

// The cached results of an array formula, by their place in its range.
class ArrayFormula final : public ss::iface::import_array_formula {
 public:
  explicit ArrayFormula(Sheet& sheet) : sheet_(sheet) {}
  void set_range(const ss::range_t& range) override { first_ = range.first; }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_result_string(ss::row_t r, ss::col_t c, std::string_view s) override;
  void set_result_value(ss::row_t r, ss::col_t c, double v) override;
  void set_result_bool(ss::row_t r, ss::col_t c, bool v) override;
  void set_result_empty(ss::row_t, ss::col_t) override {}
  void commit() override {}

 private:
  Sheet& sheet_;
  ss::address_t first_{0, 0};
};

class Sheet final : public ss::iface::import_sheet {
 public:
  Sheet(std::string name, bool keep) : name_(std::move(name)), keep_(keep) {}

  const std::string& name() const { return name_; }
  bool kept() const { return keep_; }
  const std::vector<RawCell>& cells() const { return cells_; }
  const std::vector<std::string>& texts() const { return texts_; }
  void setOrigin(int y, int m, int d) {
    originY_ = y;
    originM_ = m;
    originD_ = d;
  }

  ss::iface::import_formula* get_formula() override { return &formula_; }
  ss::iface::import_array_formula* get_array_formula() override { return &array_; }

  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { putText(row, col, s); }
  void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override {
    put(row, col, RawCell::shared, id, 0);
  }
  void set_value(ss::row_t row, ss::col_t col, double v) override {
    put(row, col, RawCell::number, 0, v);
  }
  void set_bool(ss::row_t row, ss::col_t col, bool v) override {
    put(row, col, RawCell::boolean, v, 0);
  }
  void set_date_time(ss::row_t row, ss::col_t col, int y, int m, int d, int hh, int mm,
                     double sec) override;
  void set_format(ss::row_t, ss::col_t, std::size_t) override {}
  void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
  void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override {
    if (!keep_ || count <= 0) return;
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) {
      if (it->row == static_cast<std::uint32_t>(row) && it->col == static_cast<std::uint32_t>(col)) {
        const RawCell src = *it;
        for (ss::row_t r = 1; r <= count; ++r) put(row + r, col, src.kind, src.index, src.value);
        return;
      }
    }
  }
  ss::range_size_t get_sheet_size() const override {
    return {static_cast<ss::row_t>(kSpreadsheetMaxRows),
            static_cast<ss::col_t>(kSpreadsheetMaxColumns)};
  }

  void put(ss::row_t row, ss::col_t col, RawCell::Kind kind, std::uint32_t index, double value) {
    if (!keep_) return;
    check(row, col);
    cells_.push_back(
        {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col), kind, index, value});
  }
  void putText(ss::row_t row, ss::col_t col, std::string_view s) {
    if (!keep_) return;
    check(row, col);
    texts_.emplace_back(s);
    put(row, col, RawCell::own, static_cast<std::uint32_t>(texts_.size() - 1), 0);
  }

 private:
  void check(ss::row_t row, ss::col_t col) const {
    if (row < 0 || col < 0) throw std::invalid_argument("a cell with a negative row or column");
    if (static_cast<std::uint64_t>(row) >= kSpreadsheetMaxRows)
      throw LimitError("sheet \"" + name_ + "\" has more than 1,048,576 rows");
    if (static_cast<std::uint64_t>(col) >= kSpreadsheetMaxColumns)
      throw LimitError("sheet \"" + name_ + "\" has more than 16,384 columns");
    if (cells_.size() >= kMaxCells)
      throw LimitError("sheet \"" + name_ + "\" has more than 32 million cells");
  }

  std::string name_;
  bool keep_;
  std::vector<RawCell> cells_;
  std::vector<std::string> texts_;
  Formula formula_{*this};
  ArrayFormula array_{*this};
  int originY_ = 1899, originM_ = 12, originD_ = 30;
};

void Formula::set_result_string(std::string_view s) {
  result_ = [this, t = std::string(s)] { sheet_.putText(row_, col_, t); };
}
void Formula::set_result_value(double v) {
  result_ = [this, v] { sheet_.put(row_, col_, RawCell::number, 0, v); };
}
void Formula::set_result_bool(bool v) {
  result_ = [this, v] { sheet_.put(row_, col_, RawCell::boolean, v, 0); };
}
void Formula::commit() {
  if (result_) result_();
  result_ = {};
}

void ArrayFormula::set_result_string(ss::row_t r, ss::col_t c, std::string_view s) {
  sheet_.putText(first_.row + r, first_.column + c, s);
}
void ArrayFormula::set_result_value(ss::row_t r, ss::col_t c, double v) {
  sheet_.put(first_.row + r, first_.column + c, RawCell::number, 0, v);
}
void ArrayFormula::set_result_bool(ss::row_t r, ss::col_t c, bool v) {
  sheet_.put(first_.row + r, first_.column + c, RawCell::boolean, v, 0);
}

void Sheet::set_date_time(ss::row_t row, ss::col_t col, int y, int m, int d, int hh, int mm,
                          double sec) {
  if (m < 1 || m > 12 || d < 1 || d > 31) throw std::invalid_argument("a date out of range");
  set_value(row, col, serialDate(originY_, originM_, originD_, y, m, d, hh, mm, sec));
}

class SharedStrings final : public ss::iface::import_shared_strings {
 public:
  const std::vector<std::string>& strings() const { return strings_; }

  std::size_t append(std::string_view s) override { return push(std::string(s)); }
  std::size_t add(std::string_view s) override { return push(std::string(s)); }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                              ss::color_elem_t) override {}
  void append_segment(std::string_view s) override { segments_ += s; }
  std::size_t commit_segments() override {
    const std::size_t i = push(std::move(segments_));
    segments_.clear();
    return i;
  }

 private:
  std::size_t push(std::string s) {
    strings_.push_back(std::move(s));
    return strings_.size() - 1;
  }
  std::vector<std::string> strings_;
  std::string segments_;
};

// A1 references, with or without $, a sheet prefix ("Sheet1!", "$Sheet1.")
// or the brackets of OpenDocument ("[.A1]").
class Resolver final : public ss::iface::import_reference_resolver {
 public:
  ss::src_address_t resolve_address(std::string_view s) override {
    ss::src_address_t a{0, 0, 0};
    if (!parse(s, a)) throw std::invalid_argument("a damaged cell reference");
    return a;
  }
  ss::src_range_t resolve_range(std::string_view s) override {
    ss::src_range_t r{{0, 0, 0}, {0, 0, 0}};
    const std::size_t colon = s.find(':');
    if (!parse(s.substr(0, colon), r.first)) throw std::invalid_argument("a damaged cell range");
    r.last = r.first;
    if (colon != std::string_view::npos && !parse(s.substr(colon + 1), r.last))
      throw std::invalid_argument("a damaged cell range");
    return r;
  }

 private:
  static bool parse(std::string_view s, ss::src_address_t& a) {
    while (!s.empty() && (s.back() == ']' || s.back() == ' ')) s.remove_suffix(1);
    const std::size_t cut = s.find_last_of(".!");
    if (cut != std::string_view::npos) s.remove_prefix(cut + 1);
    std::size_t i = 0;
    long col = 0, row = 0;
    if (i < s.size() && s[i] == '$') ++i;
    const std::size_t letters = i;
    for (; i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && i - letters < 4; ++i)
      col = col * 26 + ((s[i] | 0x20) - 'a' + 1);
    if (i == letters) return false;
    if (i < s.size() && s[i] == '$') ++i;
    const std::size_t digits = i;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - digits < 8; ++i)
      row = row * 10 + (s[i] - '0');
    if (i == digits || i != s.size() || row == 0) return false;
    a.sheet = 0;
    a.row = static_cast<ss::row_t>(row - 1);
    a.column = static_cast<ss::col_t>(col - 1);
    return true;
  }
};

class Book;

class Settings final : public ss::iface::import_global_settings {
 public:
  explicit Settings(Book& book) : book_(book) {}
  void set_origin_date(int y, int m, int d) override;
  void set_default_formula_grammar(ss::formula_grammar_t g) override { grammar_ = g; }
  ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
  void set_character_set(orcus::character_set_t) override {}

 private:
  Book& book_;
  ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// The workbook: every sheet's name, the cells of the one asked for.
class Book final : public ss::iface::import_factory {
 public:
  explicit Book(std::string wanted) : wanted_(std::move(wanted)), settings_(*this) {}

  const std::vector<std::unique_ptr<Sheet>>& sheets() const { return sheets_; }
  const SharedStrings& strings() const { return strings_; }
  Sheet* kept() const {
    for (const auto& s : sheets_)
      if (s->kept()) return s.get();
    return nullptr;
  }
  void setOrigin(int y, int m, int d) {
    originY_ = y;
    originM_ = m;
    originD_ = d;
    for (auto& s : sheets_) s->setOrigin(y, m, d);
  }

  ss::iface::import_global_settings* get_global_settings() override { return &settings_; }
  ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
  ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
    return &resolver_;
  }
  ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
    if (sheets_.size() >= 4096) throw LimitError("the workbook has more than 4,096 sheets");
    const bool keep = !kept() && (wanted_.empty() ? sheets_.empty() : name == wanted_);
    sheets_.push_back(std::make_unique<Sheet>(std::string(name), keep));
    sheets_.back()->setOrigin(originY_, originM_, originD_);
    indices_.push_back(index);
    return sheets_.back().get();
  }
  ss::iface::import_sheet* get_sheet(std::string_view name) override {
    for (auto& s : sheets_)
      if (s->name() == name) return s.get();
    return nullptr;
  }
  ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
    for (std::size_t i = 0; i < sheets_.size(); ++i)
      if (indices_[i] == index) return sheets_[i].get();
    return nullptr;
  }
  void finalize() override {}

 private:
  std::string wanted_;
  SharedStrings strings_;
  Resolver resolver_;
  Settings settings_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::vector<ss::sheet_t> indices_;
  int originY_ = 1899, originM_ = 12, originD_ = 30;
};

void Settings::set_origin_date(int y, int m, int d) {
  if (m >= 1 && m <= 12 && d >= 1 && d <= 31) book_.setOrigin(y, m, d);
}

// Lays raw cells out as rows: a later cell at the same place wins (a
// formula's result comes after the cell), empty trailing cells and rows go.
bool layOut(const Sheet& sheet, const std::vector<std::string>& shared, SheetRows& rows,
            std::string& error) {
  rows.clear();
  std::uint64_t width = 0;
  for (const RawCell& c : sheet.cells()) {
    if (c.row >= rows.size()) rows.resize(c.row + 1);
    auto& row = rows[c.row];
    if (c.col >= row.size()) {
      width += c.col + 1 - row.size();
      if (width > kMaxCells) {
        error = "sheet \"" + sheet.name() + "\" has more than 32 million cells";
        return false;
      }
      row.resize(c.col + 1);
    }
    SheetCell& cell = row[c.col];
    switch (c.kind) {
      case RawCell::shared:
        if (c.index >= shared.size()) {
          error = "a cell refers to shared string " + std::to_string(c.index) + " of " +
                  std::to_string(shared.size());
          return false;
        }
        cell = {unescapeOoxml(shared[c.index]), false};
        break;
      case RawCell::own:
        cell = {unescapeOoxml(sheet.texts()[c.index]), false};
        break;
      case RawCell::number:
        cell = numberCell(c.value);
        break;
      case RawCell::boolean:
        cell = {c.index ? "TRUE" : "FALSE", false};
        break;
    }
  }
  for (auto& row : rows)
    while (!row.empty() && row.back().text.empty()) row.pop_back();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return true;
}

std::string listNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s.empty() ? "no sheets" : s;
}

// The first sheet whose name matches without regard to case, when no name
// matches exactly: "" when none or several do.
std::string caseInsensitiveMatch(const std::vector<std::string>& names, const std::string& want) {
  std::string found;
  int count = 0;
  for (const std::string& n : names) {
    if (equalsNoCase(n, want)) {
      found = n;
      ++count;
    }
  }
  return count == 1 ? found : std::string();
}

// Runs one reading of a workbook, turning what it throws into error.
template <typename Read>
bool guarded(const std::string& path, std::string& error, Read read) {
  try {
    return read();
  } catch (const LimitError& e) {
    error = path + ": " + e.what();
  } catch (const std::bad_alloc&) {
    error = path + ": the workbook is damaged or too large to read (out of memory)";
  } catch (const std::exception& e) {
    error = path + ": the workbook is damaged: " + e.what();
  } catch (...) {
    error = path + ": the workbook is damaged";
  }
  return false;
}

// An XML handler's view of one element's attributes, which the parser hands
// over before the element itself.
struct Attr {
  orcus::xmlns_id_t ns;
  std::string_view name;
  std::string value;
};

class AttrCollector : public orcus::sax_ns_handler {
 public:
  using orcus::sax_ns_handler::attribute;
  void attribute(const orcus::sax_ns_parser_attribute& a) {
    attrs_.push_back({a.ns, a.name, std::string(a.value)});
  }

 protected:
  const std::string* attr(std::string_view name) const {
    for (const Attr& a : attrs_)
      if (a.name == name) return &a.value;
    return nullptr;
  }
  std::vector<Attr> attrs_;  // cleared at the end of each start_element
};

template <typename Handler>
void parseXml(const std::vector<unsigned char>& xml, Handler& handler) {
  orcus::xmlns_repository repo;
  orcus::xmlns_context cxt = repo.create_context();
  orcus::sax_ns_parser<Handler> parser(reinterpret_cast<const char*>(xml.data()), xml.size(), cxt,
                                       handler);
  parser.parse();
}

long toLong(const std::string* s, long fallback) {
  long v = fallback;
  if (s) std::from_chars(s->data(), s->data() + s->size(), v);
  return v;
}

// -- xlsx -----------------------------------------------------------------------

// The part of the workbook that holds the sheet named `name`, from
// xl/workbook.xml and its relationships; "" when they do not say.
std::string xlsxSheetPart(const orcus::zip_archive& zip, const std::string& name) {
  struct Workbook : AttrCollector {
    const std::string& want;
    std::string rid;
    explicit Workbook(const std::string& w) : want(w) {}
    void start_element(const orcus::sax_ns_parser_element& e) {
      const std::string* n = attr("name");
      if (e.name == "sheet" && rid.empty() && n && *n == want) {
        for (const Attr& a : attrs_)
          if (a.name == "id" && a.ns) rid = a.value;
      }
      attrs_.clear();
    }
  } workbook(name);
  struct Rels : AttrCollector {
    const std::string& rid;
    std::string target;
    explicit Rels(const std::string& r) : rid(r) {}
    void start_element(const orcus::sax_ns_parser_element& e) {
      const std::string* id = attr("Id");
      const std::string* t = attr("Target");
      if (e.name == "Relationship" && id && t && *id == rid) target = *t;
      attrs_.clear();
    }
  };
  std::vector<unsigned char> xml;
  if (!zip.read_file_entry("xl/workbook.xml", xml)) return "";
  parseXml(xml, workbook);
  if (workbook.rid.empty() || !zip.read_file_entry("xl/_rels/workbook.xml.rels", xml)) return "";
  Rels rels(workbook.rid);
  parseXml(xml, rels);
  if (rels.target.empty()) return "";
  return rels.target[0] == '/' ? rels.target.substr(1) : "xl/" + rels.target;
}

// The inline strings of a sheet part (<c t="inlineStr"><is>...</is></c>),
// which liborcus 0.17 passes over: put into the sheet after its other cells.
class XlsxInlineStrings : public AttrCollector {
 public:
  explicit XlsxInlineStrings(Sheet& sheet) : sheet_(sheet) {}

  void start_element(const orcus::sax_ns_parser_element& e) {
    if (e.name == "row") {
      row_ = toLong(attr("r"), row_ + 2) - 1;
      col_ = -1;
    } else if (e.name == "c") {
      const std::string* r = attr("r");
      ss::src_address_t a{0, 0, 0};
      Resolver resolver;
      if (r) {
        a = resolver.resolve_address(*r);
        col_ = a.column;
      } else {
        ++col_;
      }
      const std::string* t = attr("t");
      inlineCell_ = t && *t == "inlineStr";
      text_.clear();
    } else if (inlineCell_) {
      if (e.name == "is") ++is_;
      if (e.name == "rPh") ++phonetic_;
      if (e.name == "t" && is_ > 0 && phonetic_ == 0) ++t_;
    }
    attrs_.clear();
  }
  void end_element(const orcus::sax_ns_parser_element& e) {
    if (e.name == "c") {
      if (inlineCell_) sheet_.putText(static_cast<ss::row_t>(row_), static_cast<ss::col_t>(col_), text_);
      inlineCell_ = false;
      is_ = phonetic_ = t_ = 0;
    } else if (inlineCell_) {
      if (e.name == "is" && is_ > 0) --is_;
      if (e.name == "rPh" && phonetic_ > 0) --phonetic_;
      if (e.name == "t" && t_ > 0) --t_;
    }
  }
  void characters(std::string_view s, bool) {
    if (t_ > 0) text_ += s;
  }

 private:
  Sheet& sheet_;
  long row_ = -1, col_ = -1;
  bool inlineCell_ = false;
  int is_ = 0, phonetic_ = 0, t_ = 0;
  std::string text_;
};

bool readXlsx(const std::string& path, const std::string& want, SheetRows& rows,
              std::vector<std::string>& names, bool& found, std::string& error) {
  return guarded(path, error, [&] {
    Book book(want);
    orcus::config cfg(orcus::format_t::xlsx);
    cfg.debug = false;
    cfg.structure_check = false;
    {
      orcus::orcus_xlsx filter(&book);
      filter.set_config(cfg);
      filter.read_file(path);
    }
    names.clear();
    for (const auto& s : book.sheets()) names.push_back(s->name());
    Sheet* sheet = book.kept();
    found = sheet != nullptr;
    rows.clear();
    if (!sheet) return true;
    orcus::zip_archive_stream_fd stream(path.c_str());
    orcus::zip_archive zip(&stream);
    zip.load();
    const std::string part = xlsxSheetPart(zip, sheet->name());
    std::vector<unsigned char> xml;
    static constexpr std::string_view kInline = "inlineStr";
    if (!part.empty() && zip.read_file_entry(part, xml) &&
        std::search(xml.begin(), xml.end(), kInline.begin(), kInline.end()) != xml.end()) {
      XlsxInlineStrings inlineStrings(*sheet);
      parseXml(xml, inlineStrings);
    }
    std::string why;
    if (!layOut(*sheet, book.strings().strings(), rows, why)) {
      error = path + ": " + why;
      return false;
    }
    return true;
  });
}

// -- ods ------------------------------------------------------------------------

// content.xml of an OpenDocument spreadsheet: the names of its tables and the
// rows of the one wanted. Repeated rows and cells are laid out in full as
// far as they hold anything; paragraphs join with line breaks; notes
// (office:annotation) and tables inside cells are left out.
class OdsContent : public AttrCollector {
 public:
  OdsContent(const std::string& want, SheetRows& rows, std::vector<std::string>& names)
      : want_(want), rows_(rows), names_(names) {}

  bool found() const { return kept_; }

  void start_element(const orcus::sax_ns_parser_element& e) {
    startElement(nsOf(e.ns), e.name);
    attrs_.clear();
  }
  void end_element(const orcus::sax_ns_parser_element& e) { endElement(nsOf(e.ns), e.name); }
  void characters(std::string_view s, bool) {
    if (paragraph_ > 0 && annotation_ == 0 && skip_ == 0) append(s);
  }

 private:
  enum Ns { other, table, office, text };
  static constexpr std::string_view kUris[] = {
      "", "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "urn:oasis:names:tc:opendocument:xmlns:text:1.0"};

  Ns nsOf(orcus::xmlns_id_t id) {
    for (int i = 0; i < 4; ++i)
      if (id == known_[i]) return static_cast<Ns>(i);
    const std::string_view uri = id ? std::string_view(id) : std::string_view();
    for (int i = 1; i < 4; ++i) {
      if (uri == kUris[i]) {
        known_[i] = id;
        return static_cast<Ns>(i);
      }
    }
    return other;
  }

  const std::string* attr(Ns ns, std::string_view name) {
    for (const Attr& a : attrs_)
      if (a.name == name && nsOf(a.ns) == ns) return &a.value;
    return nullptr;
  }

  void append(std::string_view s) {
    if (text_.size() + s.size() > kMaxCellText)
      throw LimitError("a cell of sheet \"" + names_.back() + "\" holds more than 1 MB of text");
    text_ += s;
  }

  void startElement(Ns ns, std::string_view name) {
    if (skip_ > 0) {
      ++skip_;
      return;
    }
    if (ns == table && name == "table") {
      if (tables_ > 0) {
        skip_ = 1;  // a table inside a cell
        return;
      }
      ++tables_;
      const std::string* n = attr(table, "name");
      names_.push_back(n ? *n : std::string());
      if (names_.size() > 4096) throw LimitError("the workbook has more than 4,096 sheets");
      keep_ = !kept_ && (want_.empty() ? names_.size() == 1 : names_.back() == want_);
      kept_ = kept_ || keep_;
      row_ = 0;
      return;
    }
    if (ns == table && name == "null-date") {
      const std::string* d = attr(table, "date-value");
      int y, m, day;
      if (d && std::sscanf(d->c_str(), "%d-%d-%d", &y, &m, &day) == 3 && m >= 1 && m <= 12 &&
          day >= 1 && day <= 31) {
        originY_ = y;
        originM_ = m;
        originD_ = day;
      }
      return;
    }
    if (tables_ == 0 || !keep_) return;
    if (annotation_ > 0) {
      ++annotation_;
      return;
    }
    if (ns == office && name == "annotation") {
      annotation_ = 1;
      return;
    }
    if (ns == table && name == "table-row") {
      rowRepeat_ = std::clamp<long>(toLong(attr(table, "number-rows-repeated"), 1), 1,
                                    kSpreadsheetMaxRows + 1);
      cells_.clear();
      col_ = 0;
    } else if (ns == table && (name == "table-cell" || name == "covered-table-cell")) {
      inCell_ = true;
      colRepeat_ = std::clamp<long>(toLong(attr(table, "number-columns-repeated"), 1), 1,
                                    kSpreadsheetMaxColumns + 1);
      const std::string* type = attr(office, "value-type");
      type_ = type ? *type : std::string();
      value_ = attr(office, type_ == "date"      ? "date-value"
                            : type_ == "time"    ? "time-value"
                            : type_ == "boolean" ? "boolean-value"
                            : type_ == "string"  ? "string-value"
                                                 : "value");
      hasValue_ = value_ != nullptr;
      valueText_ = hasValue_ ? *value_ : std::string();
      text_.clear();
      paragraphs_ = 0;
    } else if (inCell_ && ns == text && (name == "p" || name == "h")) {
      if (paragraphs_++ > 0) append("\n");
      ++paragraph_;
    } else if (paragraph_ > 0 && ns == text && name == "s") {
      append(std::string(std::clamp<long>(toLong(attr(text, "c"), 1), 1, 1000), ' '));
    } else if (paragraph_ > 0 && ns == text && name == "tab") {
      append("\t");
    } else if (paragraph_ > 0 && ns == text && name == "line-break") {
      append("\n");
    }
  }

  void endElement(Ns ns, std::string_view name) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (ns == table && name == "table") {
      tables_ = 0;
      keep_ = false;
      return;
    }
    if (tables_ == 0 || !keep_) return;
    if (annotation_ > 0) {
      --annotation_;
      return;
    }
    if (ns == text && (name == "p" || name == "h")) {
      if (paragraph_ > 0) --paragraph_;
    } else if (ns == table && (name == "table-cell" || name == "covered-table-cell")) {
      endCell();
    } else if (ns == table && name == "table-row") {
      endRow();
    }
  }

  SheetCell cellValue() const {
    if (hasValue_) {
      if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
        double v = 0;
        const char* b = valueText_.data();
        const char* e = b + valueText_.size();
        if (std::from_chars(b, e, v).ptr == e) return numberCell(v);
      } else if (type_ == "date") {
        int y, m, d, hh = 0, mm = 0;
        double sec = 0;
        if (std::sscanf(valueText_.c_str(), "%d-%d-%d", &y, &m, &d) == 3 && m >= 1 && m <= 12 &&
            d >= 1 && d <= 31) {
          const std::size_t t = valueText_.find('T');
          if (t != std::string::npos)
            std::sscanf(valueText_.c_str() + t + 1, "%d:%d:%lf", &hh, &mm, &sec);
          return numberCell(serialDate(originY_, originM_, originD_, y, m, d, hh, mm, sec));
        }
      } else if (type_ == "time") {
        // PT12H30M00S, the fraction of a day
        double h = 0, m = 0, sec = 0;
        if (std::sscanf(valueText_.c_str(), "PT%lfH%lfM%lfS", &h, &m, &sec) >= 1)
          return numberCell((h * 3600 + m * 60 + sec) / 86400);
      } else if (type_ == "boolean") {
        return {valueText_ == "true" ? "TRUE" : "FALSE", false};
      } else if (type_ == "string") {
        return {valueText_, false};
      }
    }
    return {text_, false};
  }

  void endCell() {
    inCell_ = false;
    SheetCell cell = cellValue();
    if (!cell.text.empty()) {
      if (col_ + colRepeat_ > static_cast<long>(kSpreadsheetMaxColumns))
        throw LimitError("sheet \"" + names_.back() + "\" has more than 16,384 columns");
      cells_.resize(static_cast<std::size_t>(col_));
      for (long i = 0; i < colRepeat_; ++i) cells_.push_back(cell);
    }
    col_ = std::min<long>(col_ + colRepeat_, 2 * kSpreadsheetMaxColumns);
  }

  void endRow() {
    if (!cells_.empty()) {
      if (row_ + rowRepeat_ > static_cast<long>(kSpreadsheetMaxRows))
        throw LimitError("sheet \"" + names_.back() + "\" has more than 1,048,576 rows");
      width_ += cells_.size() * static_cast<std::uint64_t>(rowRepeat_);
      if (width_ > kMaxCells)
        throw LimitError("sheet \"" + names_.back() + "\" has more than 32 million cells");
      rows_.resize(static_cast<std::size_t>(row_));
      for (long i = 1; i < rowRepeat_; ++i) rows_.push_back(cells_);
      rows_.push_back(std::move(cells_));
      cells_.clear();
    }
    row_ = std::min<long>(row_ + rowRepeat_, 2 * kSpreadsheetMaxRows);
  }

  static constexpr std::size_t kMaxCellText = 1 << 20;

  const std::string& want_;
  SheetRows& rows_;
  std::vector<std::string>& names_;
  orcus::xmlns_id_t known_[4] = {nullptr, nullptr, nullptr, nullptr};
  bool keep_ = false, kept_ = false, inCell_ = false, hasValue_ = false;
  int tables_ = 0, skip_ = 0, annotation_ = 0, paragraph_ = 0, paragraphs_ = 0;
  long row_ = 0, col_ = 0, rowRepeat_ = 1, colRepeat_ = 1;
  std::uint64_t width_ = 0;
  std::vector<SheetCell> cells_;
  std::string type_, valueText_, text_;
  const std::string* value_ = nullptr;
  int originY_ = 1899, originM_ = 12, originD_ = 30;
};

bool readOds(const std::string& path, const std::string& want, SheetRows& rows,
             std::vector<std::string>& names, bool& found, std::string& error) {
  return guarded(path, error, [&] {
    orcus::zip_archive_stream_fd stream(path.c_str());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> xml;
    if (!zip.read_file_entry("content.xml", xml)) {
      error = path + ": the workbook is damaged: it has no content.xml";
      return false;
    }
    rows.clear();
    names.clear();
    OdsContent content(want, rows, names);
    parseXml(xml, content);
    found = content.found();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return true;
  });
}

// -- xls ------------------------------------------------------------------------

std::string freexlError(int code) {
  switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
      return "out of memory";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      return "it has no Workbook stream";
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
      return "its workbook records are damaged";
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
      return "its text is in a character set that cannot be converted";
    case FREEXL_CRAFTED_FILE:
      return "its records contradict each other";
    default:
      return "its compound file structure is damaged (freexl error " + std::to_string(code) + ")";
  }
}

// A date freexl gives as text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or
// "HH:MM:SS") as its serial date in the 1900 date system.
SheetCell dateCell(const char* text) {
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  const std::string_view t(text);
  if (t.size() >= 10 && t[4] == '-' && std::sscanf(text, "%d-%d-%d", &y, &mo, &d) == 3) {
    if (t.size() >= 19) std::sscanf(text + 11, "%d:%d:%d", &h, &mi, &s);
  } else if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) != 3) {
    return {std::string(t), false};
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return {std::string(t), false};
  return numberCell(serialDate(1899, 12, 30, y, mo, d, h, mi, s));
}

bool readXls(const std::string& path, const std::string& want, SheetRows& rows,
             std::vector<std::string>& names, bool& found, std::string& error) {
  const void* handle = nullptr;
  int rc = freexl_open(path.c_str(), &handle);
  struct Closer {
    const void*& h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (rc != FREEXL_OK) {
    error = path + ": the workbook is damaged: " + freexlError(rc);
    return false;
  }
  unsigned password = 0, count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    error = path + ": not a spreadsheet Brevix can read: a workbook protected by a password";
    return false;
  }
  if ((rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count)) != FREEXL_OK) {
    error = path + ": the workbook is damaged: " + freexlError(rc);
    return false;
  }
  names.clear();
  int chosen = -1;
  for (unsigned i = 0; i < count && i < 65536; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK ||
        !name)
      name = "";
    names.emplace_back(name);
    if (chosen < 0 && (want.empty() ? i == 0 : names.back() == want)) chosen = static_cast<int>(i);
  }
  found = chosen >= 0;
  rows.clear();
  if (!found) return true;
  unsigned nrows = 0;
  unsigned short ncols = 0;
  if ((rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen))) !=
          FREEXL_OK ||
      (rc = freexl_worksheet_dimensions(handle, &nrows, &ncols)) != FREEXL_OK) {
    error = path + ": the workbook is damaged: " + freexlError(rc);
    return false;
  }
  if (nrows > kSpreadsheetMaxRows || ncols > kSpreadsheetMaxColumns) {
    error = path + ": sheet \"" + names[chosen] + "\" is larger than 1,048,576 rows or 16,384 columns";
    return false;
  }
  if (static_cast<std::uint64_t>(nrows) * ncols > kMaxCells) {
    error = path + ": sheet \"" + names[chosen] + "\" has more than 32 million cells";
    return false;
  }
  rows.resize(nrows);
  for (unsigned r = 0; r < nrows; ++r) {
    auto& row = rows[r];
    for (unsigned short c = 0; c < ncols; ++c) {
      FreeXL_CellValue v;
      if ((rc = freexl_get_cell_value(handle, r, c, &v)) != FREEXL_OK) {
        error = path + ": the workbook is damaged: " + freexlError(rc);
        return false;
      }
      SheetCell cell;
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell = {std::to_string(v.value.int_value), true};
          break;
        case FREEXL_CELL_DOUBLE:
          cell = numberCell(v.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          cell.text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          cell = dateCell(v.value.text_value ? v.value.text_value : "");
          break;
        default:
          break;
      }
      if (!cell.text.empty()) {
        row.resize(c);
        row.push_back(std::move(cell));
      }
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return true;
}

// -- reading in a child process -----------------------------------------------

// liborcus and libfreexl trust a damaged file more than it deserves: an
// assertion of the XML parser, a free of garbage in the BIFF reader. So the
// libraries read in a child process, whose death or silence makes a damaged
// file rather than the end of Brevix, and which is given a bounded address
// space and time.
constexpr int kReadSeconds = 60;
constexpr std::uint64_t kChildExtraBytes = 4ull << 30;

#if defined(__SANITIZE_ADDRESS__)
#define BREVIX_SHEET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVIX_SHEET_ASAN 1
#endif
#endif

struct ReadResult {
  bool ok = false, found = false;
  std::string error;
  std::vector<std::string> names;
  SheetRows rows;
};

void putU32(std::string& out, std::uint64_t v) {
  const std::uint32_t x = static_cast<std::uint32_t>(v);
  out.append(reinterpret_cast<const char*>(&x), 4);
}
void putString(std::string& out, const std::string& s) {
  putU32(out, s.size());
  out += s;
}

std::string encode(const ReadResult& r) {
  std::string out;
  out += r.ok ? '1' : '0';
  out += r.found ? '1' : '0';
  putString(out, r.error);
  putU32(out, r.names.size());
  for (const std::string& n : r.names) putString(out, n);
  putU32(out, r.rows.size());
  for (const auto& row : r.rows) {
    putU32(out, row.size());
    for (const SheetCell& c : row) {
      out += c.number ? 'n' : 't';
      putString(out, c.text);
    }
  }
  out += "end";
  return out;
}

class Decoder {
 public:
  explicit Decoder(std::string_view in) : in_(in) {}
  bool u32(std::uint32_t& v) {
    if (in_.size() - at_ < 4) return false;
    std::memcpy(&v, in_.data() + at_, 4);
    at_ += 4;
    return true;
  }
  bool str(std::string& s) {
    std::uint32_t n;
    if (!u32(n) || in_.size() - at_ < n) return false;
    s.assign(in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool ch(char& c) {
    if (at_ >= in_.size()) return false;
    c = in_[at_++];
    return true;
  }
  bool atEnd() const { return in_.substr(at_) == "end"; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

bool decode(std::string_view in, ReadResult& r) {
  Decoder d(in);
  char ok, found;
  std::uint32_t n;
  if (!d.ch(ok) || !d.ch(found) || !d.str(r.error) || !d.u32(n)) return false;
  r.ok = ok == '1';
  r.found = found == '1';
  r.names.resize(n);
  for (std::string& name : r.names)
    if (!d.str(name)) return false;
  if (!d.u32(n) || n > kSpreadsheetMaxRows) return false;
  r.rows.resize(n);
  for (auto& row : r.rows) {
    if (!d.u32(n) || n > kSpreadsheetMaxColumns) return false;
    row.resize(n);
    for (SheetCell& c : row) {
      char kind;
      if (!d.ch(kind) || !d.str(c.text)) return false;
      c.number = kind == 'n';
    }
  }
  return d.atEnd();
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void limitAddressSpace() {
#ifndef BREVIX_SHEET_ASAN
  // What the process has mapped already, plus room for the largest workbook.
  std::uint64_t pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%" SCNu64, &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages == 0) return;
  const std::uint64_t bytes = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
  const rlim_t want = static_cast<rlim_t>(bytes + kChildExtraBytes);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > want) {
    limit.rlim_cur = want;
    ::setrlimit(RLIMIT_AS, &limit);
  }
#endif
}

// Runs work in a child process and brings back what it read; false with
// error set when the child could not run, died or took too long.
bool readInChild(const std::string& path, const std::function<ReadResult()>& work,
                 ReadResult& result, std::string& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = path + ": cannot read the workbook: " + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = path + ": cannot read the workbook: " + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGPIPE}) std::signal(sig, SIG_DFL);
    limitAddressSpace();
    ReadResult r;
    try {
      r = work();
    } catch (...) {
      r = ReadResult{};
      r.error = path + ": the workbook is damaged or too large to read";
    }
    _exit(writeAll(fds[1], encode(r)) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string data;
  bool late = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReadSeconds);
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      late = ready == 0;
      break;
    }
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    error = path + ": the workbook is damaged: reading it took more than " +
            std::to_string(kReadSeconds) + " seconds";
    return false;
  }
  if (WIFSIGNALED(status)) {
    error = path + ": the workbook is damaged: its reader stopped on " +
            std::string(strsignal(WTERMSIG(status)));
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !decode(data, result)) {
    error = path + ": the workbook is damaged: its reader gave no result";
    return false;
  }
  return true;
}

}  // namespace

SpreadsheetKind spreadsheetKindOf(std::string_view firstBytes, const std::string& path) {
  const Detected d = detect(firstBytes, path);
  return d.damaged ? SpreadsheetKind::none : d.kind;
}

bool readSpreadsheet(const std::string& path, const std::string& sheet, SheetRows& rows,
                     std::vector<std::string>* sheetNames, std::string& error) {
  rows.clear();
  error.clear();
  char head[512];
  std::size_t got = 0;
  std::uint64_t fileSize = 0;
  {
    const File f(path);
    if (!f.open()) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    if (!f.regular()) {
      error = path + ": not a regular file";
      return false;
    }
    if (f.size() > kSpreadsheetMaxFileBytes) {
      error = path + ": the file is larger than 256 MB";
      return false;
    }
    fileSize = f.size();
    got = static_cast<std::size_t>(std::min<std::uint64_t>(f.size(), sizeof head));
    if (!f.read(0, head, got)) {
      error = path + ": the file cannot be read";
      return false;
    }
  }
  const Detected d = detect(std::string_view(head, got), path);
  if (d.damaged) {
    error = path + ": the file is damaged: " + (d.why.empty() ? "its zip directory is missing" : d.why);
    return false;
  }
  if (d.kind == SpreadsheetKind::none) {
    error = path + ": not a spreadsheet Brevix can read: " + d.why;
    return false;
  }
  // Bound what the zip unpacks to before liborcus unpacks any of it.
  std::uint64_t total = 0;
  for (const ZipEntry& e : d.zip) {
    // Deflate packs at most about 1,032 to 1; stored data is its own size.
    if (e.localOffset > fileSize || e.packed > fileSize - e.localOffset ||
        (e.method == 0 ? e.size != e.packed : e.size / 1100 > e.packed + 1)) {
      error = path + ": the file is damaged: its part " + e.name +
              " claims more data than the file holds or can unpack to";
      return false;
    }
    total += e.size;
    if (e.size > kMaxPartBytes || total > kMaxUnpackedBytes) {
      error = path + ": the workbook unpacks to more than " +
              std::string(e.size > kMaxPartBytes ? "1 GB in one part" : "2 GB") +
              " (damaged, or not a workbook of addresses)";
      return false;
    }
  }

  auto work = [&] {
    ReadResult r;
    auto read = [&](const std::string& want) {
      switch (d.kind) {
        case SpreadsheetKind::xlsx:
          return readXlsx(path, want, r.rows, r.names, r.found, r.error);
        case SpreadsheetKind::ods:
          return readOds(path, want, r.rows, r.names, r.found, r.error);
        default:
          return readXls(path, want, r.rows, r.names, r.found, r.error);
      }
    };
    r.ok = read(sheet);
    if (r.ok && !r.found && !sheet.empty()) {
      const std::string other = caseInsensitiveMatch(r.names, sheet);
      if (!other.empty()) r.ok = read(other);
    }
    if (!r.ok) r.rows.clear();
    return r;
  };
  ReadResult r;
  if (!readInChild(path, work, r, error)) return false;
  if (!r.ok) {
    error = r.error;
    return false;
  }
  const std::vector<std::string>& names = r.names;
  const bool found = r.found;
  rows = std::move(r.rows);
  if (sheetNames) *sheetNames = names;
  if (!found) {
    error = sheet.empty() ? path + ": the workbook has no sheets"
                          : path + ": no sheet named " + sheet + "; it has " + listNames(names);
    return false;
  }
  return true;
}

}  // namespace addr
