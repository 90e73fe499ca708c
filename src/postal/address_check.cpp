// address_check.cpp - the checks of one record against the USPS tables,
// the country table and the destination block's room.
#include "postal/address_check.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "charsets/text_cp437.h"
#include "envelope/destination_room.h"
#include "model/program_dir.h"
#include "platform/safe_file.h"
#include "postal/country_table.h"

namespace postal {

namespace {

struct FaultRow {
  Fault fault;
  const char* label;
  bool fixedByStandardizing;
};
static constexpr FaultRow kFaultRows[kFaultCount] = {
    {Fault::Empty, "EMPTY RECORD", false},                     // nothing to print
    {Fault::EmptyLine, "EMPTY LINE INSIDE A RECORD", false},   // later lines lost
    {Fault::CityLine, "NO CITY, ST ZIP LINE", false},          // unreadable last line
    {Fault::StateName, "STATE WRITTEN OUT", true},             // ILLINOIS for IL
    {Fault::UnknownState, "NO SUCH STATE CODE", false},        // XX
    {Fault::BadZip, "ZIP CODE NOT 5 OR 9 DIGITS", false},      // 6270
    {Fault::NoZip, "NO ZIP CODE (NO BARCODE)", false},         // SPRINGFIELD, IL
    {Fault::ZipState, "ZIP CODE OF ANOTHER STATE", false},     // 46201 in IL
    {Fault::TooWide, "LINE WIDER THAN THE BLOCK", false},      // runs off the envelope
    {Fault::TooManyLines, "MORE LINES THAN FIT", false},       // runs off the bottom
    {Fault::Duplicate, "SAME ADDRESS TWICE", false},           // after standardizing
    {Fault::PostalCode, "FOREIGN POSTAL CODE MISSHAPEN", false},  // not the country's form
    {Fault::LineCut, "LINE LONGER THAN 39 CHARACTERS", false},   // its end is cut off
    {Fault::NoDelivery, "NO STREET OR PO BOX LINE", false},      // nowhere to deliver
    {Fault::Unprintable, "LINE OF QUESTION MARKS", false},         // a script the list cannot hold
};

void add(std::vector<Finding>& out, uint32_t n, int line, Fault f, std::string text) {
  out.push_back({n, line, f, std::move(text)});
}

std::string inches(double dots) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", dots / 300.0);
  return text;
}

std::string listOf(const std::vector<std::string>& codes) {
  std::string s;
  for (std::size_t i = 0; i < codes.size(); ++i) s += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + codes[i];
  return s;
}

// The places a country's postal code may stand on the line above its
// country line, by its city line's layout.
std::vector<std::string> postalCandidates(const addr::Country& c, const std::string& line) {
  const std::vector<std::string> w = blankWords(capitals(line));
  std::vector<std::string> out;
  if (w.empty()) return out;
  const std::size_t n = w.size();
  switch (c.format) {
    case addr::AddressFormat::ZipCity:
    case addr::AddressFormat::ZipCityState:
      out.push_back(w[0]);
      if (n >= 2) out.push_back(w[0] + " " + w[1]);
      break;
    case addr::AddressFormat::CityLines:
      out.push_back(capitals(line));
      out.push_back(w[n - 1]);
      if (n >= 2) out.push_back(w[n - 2] + " " + w[n - 1]);
      break;
    default:
      out.push_back(w[n - 1]);
      if (n >= 2) out.push_back(w[n - 2] + " " + w[n - 1]);
      break;
  }
  return out;
}

void checkForeign(const RecordShape& shape, uint32_t n, const std::vector<std::string>& lines,
                  std::vector<Finding>& out) {
  const addr::Country* c = shape.country;
  if (c == nullptr || c->postalPatterns.empty()) return;
  // The line holding the postal code: above the country line, or the last.
  const int at = shape.countryLine >= 0 ? shape.countryLine - 1 : shape.used - 1;
  if (at < 1) {
    add(out, n, shape.used, Fault::PostalCode, "no postal code line for " + c->name);
    return;
  }
  for (const std::string& candidate : postalCandidates(*c, lines[static_cast<std::size_t>(at)]))
    if (addr::postalCodeMatches(*c, candidate)) return;
  std::string shapes;
  for (const std::string& p : c->postalPatterns) shapes += (shapes.empty() ? "" : " or ") + p;
  add(out, n, at + 1, Fault::PostalCode,
      "no postal code of the form " + shapes + " (9 a digit, A a letter) for " + c->name);
}

void checkCityLine(const Tables& t, const ZipRanges& ranges, const RecordShape& shape, uint32_t n,
                   std::vector<Finding>& out) {
  const CityLine& city = shape.city;
  const int line = shape.cityLine + 1;
  if (city.stateSpelled) add(out, n, line, Fault::StateName, "the state is written out: " + city.state + " is " + city.code);
  if (city.code.empty()) add(out, n, line, Fault::UnknownState, city.state + " is not a state or territory code");
  if (city.zipForm == ZipForm::None) {
    add(out, n, line, Fault::NoZip, "no ZIP Code, so the envelope gets no barcode");
    return;
  }
  if (city.zipForm == ZipForm::Bad) {
    add(out, n, line, Fault::BadZip, "the ZIP Code " + city.zip + " does not have 5 or 9 digits");
    return;
  }
  if (city.code.empty()) return;
  const std::vector<std::string>& states = statesOfZipCode(t, ranges, city.zip);
  for (const std::string& s : states)
    if (s == city.code) return;
  const bool own = &states != &statesOfZip(t, city.zip);  // a ZIP Code of USPSZIPX.TXT
  add(out, n, line, Fault::ZipState,
      states.empty() ? "the ZIP Code " + city.zip + " begins with " + city.zip.substr(0, 3) + ", a prefix no state uses"
      : own          ? "the ZIP Code " + city.zip + " is not " + city.code + "'s: " + city.zip.substr(0, 5) +
                           " belongs to " + listOf(states)
                     : "the ZIP Code " + city.zip + " is not " + city.code + "'s: " + city.zip.substr(0, 3) +
                           " belongs to " + listOf(states));
}

bool hasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line a carrier can deliver to: a street with its number, a PO box, a
// rural or contract route, a military unit or ship, general delivery. The
// first line is the name unless it begins with a number.
bool deliveryLine(const Tables& t, const std::string& line, bool first) {
  const std::vector<std::string> w = blankWords(capitals(line));
  if (w.empty()) return false;
  if (first) return w[0][0] >= '0' && w[0][0] <= '9';
  if (hasDigit(line)) return true;
  if (w.size() >= 2 && w[0] == "GENERAL" && w[1] == "DELIVERY") return true;
  // ONE FINANCIAL PLAZA: a street without figures.
  const std::vector<std::string> standard = blankWords(standardDeliveryLine(t, line));
  return standard.size() >= 2 && t.suffix.count(standard.back()) != 0;
}

void checkDelivery(const Tables& t, const RecordShape& shape, const std::vector<std::string>& lines, uint32_t n,
                   std::vector<Finding>& out) {
  for (int i = 0; i < shape.cityLine; ++i)
    if (deliveryLine(t, lines[static_cast<std::size_t>(i)], i == 0)) return;
  add(out, n, shape.cityLine + 1, Fault::NoDelivery,
      "no street, PO box or route line above the city line: nowhere to deliver");
}

// The lines the envelope job prints: up to the first empty one.
int printedLines(const std::vector<std::string>& lines) {
  int n = 0;
  while (n < static_cast<int>(lines.size()) && !lines[static_cast<std::size_t>(n)].empty()) ++n;
  return n;
}

void checkRoom(const DestinationRoom& room, uint32_t n, const std::vector<std::string>& lines,
               std::vector<Finding>& out) {
  const int printed = std::min(printedLines(lines), 6);
  for (int i = 0; i < printed; ++i) {
    const double w = printedWidth(room, i, lines[static_cast<std::size_t>(i)]);
    if (w > room.width)
      add(out, n, i + 1, Fault::TooWide,
          "the line prints " + inches(w) + " in wide; the destination block has " + inches(room.width) +
              " in to the envelope's edge");
  }
  if (printed > room.lines)
    add(out, n, room.lines + 1, Fault::TooManyLines,
        "the record has " + std::to_string(printed) + " lines; the envelope holds " + std::to_string(room.lines) +
            " below the destination block's top");
}

// The record as standardizing leaves it, with blanks collapsed; in a
// domestic record a unit's designator is # whatever its name (APT 4, # 4,
// #4) and the ZIP Code its five digits.
std::string duplicateKey(const Tables& t, const RecordShape& shape, const std::vector<std::string>& standard) {
  const bool domestic = shape.kind == RecordKind::Domestic;
  std::string key;
  for (std::size_t l = 0; l < standard.size(); ++l) {
    std::vector<std::string> w = blankWords(capitals(standard[l]));
    if (domestic && static_cast<int>(l) == shape.cityLine && !w.empty() && w.back().size() == 10 &&
        w.back()[5] == '-')
      w.back().resize(5);
    const bool unitsHere = domestic && l > 0 && static_cast<int>(l) < shape.cityLine;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (unitsHere && i > 0) {
        if (w[i].size() > 1 && w[i][0] == '#') {
          (key += "# ") += w[i].substr(1) + ' ';
          continue;
        }
        const auto unit = t.unit.find(w[i]);
        if (i + 1 < w.size() && (w[i] == "#" || (unit != t.unit.end() && unit->second.needsRange))) {
          (key += "# ") += w[++i] + ' ';
          continue;
        }
      }
      (key += w[i]) += ' ';
    }
    key += '\n';
  }
  while (!key.empty() && key.back() == '\n') key.pop_back();
  return key;
}

}  // namespace

bool loadZipRanges(const std::string& path, ZipRanges& out, std::string& error) {
  out.rows.clear();
  std::string content;
  if (!plat::read_data_file(path, content, error)) return false;
  std::istringstream in(content);
  // A ZIP Code of five digits, or -1.
  const auto zipOf = [](const std::string& s) {
    if (s.size() != 5 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoi(s);
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string zips;
    fields >> zips;
    if (zips.empty()) continue;
    const std::size_t dash = zips.find('-');
    ZipRange row;
    row.first = zipOf(zips.substr(0, dash));
    row.last = dash == std::string::npos ? row.first : zipOf(zips.substr(dash + 1));
    for (std::string code; fields >> code;) row.codes.push_back(code);
    const bool codesOk = std::all_of(row.codes.begin(), row.codes.end(), [](const std::string& c) {
      return c.size() == 2 && c[0] >= 'A' && c[0] <= 'Z' && c[1] >= 'A' && c[1] <= 'Z';
    });
    if (row.first < 0 || row.last < row.first || row.codes.empty() || !codesOk) {
      error = path + " line " + std::to_string(number) + " is not a row of the table";
      out.rows.clear();
      return false;
    }
    out.rows.push_back(std::move(row));
  }
  if (out.rows.empty()) {
    error = path + " holds no rows of the table";
    return false;
  }
  return true;
}

const ZipRanges& programZipRanges() {
  static ZipRanges ranges;
  static std::string from;
  const std::string path = programPath("USPSZIPX.TXT");
  if (path != from) {
    from = path;
    std::string ignored;
    loadZipRanges(path, ranges, ignored);
  }
  return ranges;
}

const std::vector<std::string>& statesOfZipCode(const Tables& t, const ZipRanges& ranges, std::string_view zip) {
  int z = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i >= zip.size() || zip[i] < '0' || zip[i] > '9') return statesOfZip(t, zip);
    z = z * 10 + (zip[i] - '0');
  }
  for (const ZipRange& r : ranges.rows)
    if (z >= r.first && z <= r.last) return r.codes;
  return statesOfZip(t, zip);
}

const char* faultLabel(Fault f) { return kFaultRows[static_cast<int>(f)].label; }
bool standardizingFixes(Fault f) { return kFaultRows[static_cast<int>(f)].fixedByStandardizing; }

bool checkRecord(CheckState& state, uint32_t n, const std::vector<std::string>& lines,
                 std::vector<Finding>& out) {
  const Tables& t = *state.tables;
  const std::size_t from = out.size();
  const RecordShape shape = shapeOf(t, lines);
  if (shape.kind == RecordKind::Empty) {
    add(out, n, 1, Fault::Empty, "the record holds no address");
    return false;
  }
  bool emptyInside = false;
  for (int i = 0; i + 1 < shape.used; ++i)
    if (lines[static_cast<std::size_t>(i)].empty()) {
      add(out, n, i + 1, Fault::EmptyLine, "the line is empty: the envelope leaves out the lines after it");
      emptyInside = true;
    }
  if (shape.kind == RecordKind::Unparsed)
    add(out, n, shape.used, Fault::CityLine,
        shape.used < 2 ? "a name alone: no street and no CITY, ST ZIP line"
                       : "the last line does not read as CITY, ST ZIP");
  else if (shape.kind == RecordKind::Domestic) {
    if (state.zipRanges == nullptr) state.zipRanges = &programZipRanges();
    if (!emptyInside) checkDelivery(t, shape, lines, n, out);  // the empty line's finding says it
    checkCityLine(t, *state.zipRanges, shape, n, out);
  } else
    checkForeign(shape, n, lines, out);
  // A line written in a script the list's code page lacks (kanji, hangul)
  // came in as question marks: it prints as nothing anyone can read.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto marks = std::count(line.begin(), line.end(), '?');
    const auto shown = static_cast<long>(line.size()) - std::count(line.begin(), line.end(), ' ');
    if (marks >= 2 && marks * 2 > shown)
      add(out, n, static_cast<int>(i) + 1, Fault::Unprintable,
          "the line is mostly question marks: its letters are not in the PC character set");
  }
  if (state.room != nullptr) checkRoom(*state.room, n, lines, out);
  const std::vector<std::string> standard = standardRecord(t, lines, shape);
  const auto [first, added] = state.seen.emplace(duplicateKey(t, shape, standard), n);
  if (!added) add(out, n, 1, Fault::Duplicate, "the same name and address as record " + std::to_string(first->second));
  std::stable_sort(out.begin() + static_cast<long>(from), out.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return standard != lines;
}

}  // namespace postal
