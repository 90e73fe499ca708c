// address_export.cpp - reading a list file by path and writing its records
// as CSV or vCard.
#include "interchange/address_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charsets/text_cp437.h"
#include "interchange/address_import.h"
#include "interchange/vcard_reader.h"
#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "model/setup.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"
#include "postal/country_table.h"

using namespace maillist_detail;

namespace addr {

namespace {

constexpr char kLineEnd[] = "\r\n";

using Fd = plat::UniqueFd;

bool endsWithNoCase(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool exportFormatOf(const std::string& fileName, ExportFormat& format) {
  if (endsWithNoCase(fileName, ".csv")) format = ExportFormat::Csv;
  else if (endsWithNoCase(fileName, ".tsv")) format = ExportFormat::Tsv;
  else if (endsWithNoCase(fileName, ".vcf")) format = ExportFormat::VCard;
  else return false;
  return true;
}

bool readListFile(const std::string& path, std::vector<ListRecord>& out, int& emptyRecords,
                  std::string& error) {
  out.clear();
  emptyRecords = 0;
  std::string why;  // a FIFO or device is refused without waiting for a writer
  Fd in(plat::open_data_file(path, why));
  const int openError = errno;
  struct stat st{};
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (const std::string broken = brokenLinkReason(path); !broken.empty()) {
      error = "cannot open " + path + ": " + broken;
      return false;
    }
    error = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                ? why
                : "the list cannot be opened: " + std::string(std::strerror(openError));
    return false;
  }
  unsigned char first = 0;
  if (pread(in.fd, &first, 1, 0) != 1 || !isSeparatorChar(first)) {
    error = "the list is not a mail list (it is empty, or its first character is not a separator character)";
    return false;
  }
  LineReader reader;
  readerAttach(reader, in.fd, 256 * 1024);
  GroupState state;
  AddressBlock block;
  RecordPlace place{};
  int counted = 0;
  while (counted < kMaxRecords && readGroup(reader, state, static_cast<char>(first), block, place)) {
    ++counted;
    ListRecord record;
    for (const auto& line : block.line) record.emplace_back(line);
    while (!record.empty() && record.back().empty()) record.pop_back();
    if (record.empty())
      ++emptyRecords;
    else
      out.push_back(std::move(record));
  }
  if (reader.error) {
    error = "the list cannot be read";
    return false;
  }
  return true;
}

bool parseCityLine(std::string_view line, std::string& city, std::string& state, std::string& zip) {
  // From the end: ZIP (5 digits, or 5-4), one blank, two letters, ", ", city.
  std::size_t n = line.size();
  std::size_t zipLength = 0;
  if (n >= 10 && line[n - 5] == '-') zipLength = 10;
  else zipLength = 5;
  if (n < zipLength + 5) return false;
  const std::string_view z = line.substr(n - zipLength);
  for (std::size_t i = 0; i < z.size(); ++i)
    if (!(zipLength == 10 && i == 5 ? z[i] == '-' : isDigit(z[i]))) return false;
  n -= zipLength;
  if (line[n - 1] != ' ' || !isLetter(line[n - 2]) || !isLetter(line[n - 3]) || line[n - 4] != ' ' ||
      line[n - 5] != ',')
    return false;
  const std::string_view c = line.substr(0, n - 5);
  if (c.empty() || c.front() == ' ' || c.back() == ' ') return false;
  city.assign(c);
  state.assign(line.substr(n - 3, 2));
  zip.assign(z);
  return true;
}

// [SECTION] CSV ------------------------------------------------------------------

namespace {

void csvField(std::string& out, const std::string& utf8, char delimiter) {
  const bool quote = utf8.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos ||
                     (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
  if (!quote) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string recordsToCsv(const std::vector<ListRecord>& records, char delimiter) {
  std::string out;
  out.reserve(64 + records.size() * 80);
  for (int i = 1; i <= kRecordLines; ++i) {
    if (i > 1) out += delimiter;
    out += "Line " + std::to_string(i);
  }
  out += kLineEnd;
  for (const ListRecord& r : records) {
    for (int i = 0; i < kRecordLines; ++i) {
      if (i > 0) out += delimiter;
      if (static_cast<std::size_t>(i) < r.size()) csvField(out, cp437ToUtf8(r[i]), delimiter);
    }
    out += kLineEnd;
  }
  return out;
}

// [SECTION] vCard ----------------------------------------------------------------

namespace {

// A text value with its backslash escapes.
std::string escaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

// A parameter value's escapes (quotes and circumflexes, newlines as \n).
std::string parameterEscaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '"') out += "^'";
    else if (c == '^') out += "^^";
    else out += c;
  }
  return out;
}

// A content line folded at 75 bytes, never inside a UTF-8 character.
void contentLine(std::string& out, const std::string& line) {
  std::size_t start = 0, room = 75;
  while (line.size() - start > room) {
    std::size_t cut = start + room;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, start, cut - start);
    out += "\r\n ";
    start = cut;
    room = 74;
  }
  out.append(line, start, std::string::npos);
  out += kLineEnd;
}

// True when FN and ADR would not give the record back: an empty line, or
// blanks at either end of one, which the reader's name and address fields
// drop.
bool needsOwnLines(const ListRecord& r) {
  // A one-line record has no ADR, and the import leaves cards without an
  // address out: its line goes in our own property so it comes back.
  if (r.size() == 1) return true;
  for (const std::string& line : r)
    if (line.empty() || line.front() == ' ' || line.back() == ' ') return true;
  return false;
}

void card(std::string& out, const ListRecord& r) {
  contentLine(out, "BEGIN:VCARD");
  contentLine(out, "VERSION:4.0");
  contentLine(out, "FN:" + escaped(cp437ToUtf8(r.empty() ? std::string() : r[0])));
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < r.size(); ++i) rest.push_back(cp437ToUtf8(r[i]));
  // The last line of the "CITY, ST ZIP" shape, with nothing after it but
  // a foreign country, gives the structured form; any other address goes
  // as street lines, and also as a label.
  std::string city, state, zip;
  std::size_t at = rest.size();
  for (std::size_t i = rest.size(); i-- > 0;)
    if (parseCityLine(rest[i], city, state, zip)) {
      at = i;
      break;
    }
  bool structured = at < rest.size() && rest.size() - at <= 2 &&
                    (rest.size() - at == 1 || !isHomeCountry(rest.back()));
  for (std::size_t i = 0; structured && i < at; ++i) structured = !rest[i].empty();
  const std::string country = structured && rest.size() - at == 2 ? rest.back() : std::string();
  // The import lays a structured address out by its country: where that
  // gives other lines than the record's, the record's own lines go too.
  bool ownLines = needsOwnLines(r);
  if (structured && !ownLines) {
    Contact parts;
    parts.city = city;
    parts.state = state;
    parts.zip = zip;
    parts.country = country;
    ownLines = destinationLines(parts) != std::vector<std::string>(rest.begin() + at, rest.end());
  }
  if (ownLines) {
    // The record's lines exactly, in a private property that other
    // programs ignore and our reader takes in place of FN and ADR.
    std::string lines;
    for (std::size_t i = 0; i < r.size(); ++i) lines += (i ? "\\n" : "") + escaped(cp437ToUtf8(r[i]));
    contentLine(out, std::string(kOwnLinesProperty) + ":" + lines);
  }
  if (!rest.empty()) {
    std::string street;
    const std::size_t streetLines = structured ? at : rest.size();
    for (std::size_t i = 0; i < streetLines; ++i) street += (i ? "\\n" : "") + escaped(rest[i]);
    if (structured) {
      contentLine(out, "ADR:;;" + street + ";" + escaped(city) + ";" + escaped(state) + ";" +
                           escaped(zip) + ";" + escaped(country));
    } else {
      std::string label;
      for (std::size_t i = 0; i < rest.size(); ++i) label += (i ? "\\n" : "") + parameterEscaped(rest[i]);
      contentLine(out, "ADR;LABEL=\"" + label + "\":;;" + street + ";;;;");
    }
  }
  contentLine(out, "END:VCARD");
}

}  // namespace

std::string recordsToVCard(const std::vector<ListRecord>& records) {
  const SenderCountryHeld sender;
  std::string out;
  out.reserve(records.size() * 160);
  for (const ListRecord& r : records) card(out, r);
  return out;
}

// [SECTION] files ----------------------------------------------------------------

bool exportList(const std::string& listPath, const std::string& outPath, ExportFormat format,
                int& exported, int& emptyRecords, std::string& error) {
  exported = 0;
  std::vector<ListRecord> records;
  if (!readListFile(listPath, records, emptyRecords, error)) return false;
  const std::string bytes = format == ExportFormat::VCard ? recordsToVCard(records)
                            : recordsToCsv(records, format == ExportFormat::Tsv ? '\t' : ',');

  // A file reached through a link is written where it lies.
  std::string target = outPath;
  if (char* real = realpath(outPath.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  char* listReal = realpath(listPath.c_str(), nullptr);
  const bool same = listReal != nullptr && target == listReal;
  std::free(listReal);
  if (same) {
    error = "the export would overwrite the list itself";
    return false;
  }
  struct stat st{};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "the export file is not a regular file";
    return false;
  }
  if (replaceable(target, error) != Replaceable::Yes) {
    error.replace(0, target.size(), "the file");  // after the file's name
    error += "; it was not changed";
    return false;
  }
  if (!plat::write_file_atomic(target, bytes, error)) return false;
  exported = static_cast<int>(records.size());
  return true;
}

}  // namespace addr
