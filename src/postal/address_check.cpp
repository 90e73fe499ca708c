// address_check.cpp - the checks of one record against the USPS tables,
// the country table and the destination block's room.
#include "postal/address_check.h"

#include <algorithm>
#include <cstdio>

#include "charsets/text_cp437.h"
#include "envelope/destination_room.h"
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

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::string word;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) w.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) w.push_back(word);
  return w;
}

// The places a country's postal code may stand on the line above its
// country line, by its city line's layout.
std::vector<std::string> postalCandidates(const addr::Country& c, const std::string& line) {
  const std::vector<std::string> w = words(capitals(line));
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

void checkCityLine(const Tables& t, const RecordShape& shape, uint32_t n, std::vector<Finding>& out) {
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
  const std::vector<std::string>& states = statesOfZip(t, city.zip);
  for (const std::string& s : states)
    if (s == city.code) return;
  add(out, n, line, Fault::ZipState,
      states.empty() ? "the ZIP Code " + city.zip + " begins with " + city.zip.substr(0, 3) + ", a prefix no state uses"
                     : "the ZIP Code " + city.zip + " is not " + city.code + "'s: " + city.zip.substr(0, 3) +
                           " belongs to " + listOf(states));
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

// The record as standardizing leaves it, with blanks collapsed.
std::string duplicateKey(const std::vector<std::string>& standard) {
  std::string key;
  for (const std::string& line : standard) {
    for (const std::string& w : words(capitals(line))) (key += w) += ' ';
    key += '\n';
  }
  while (!key.empty() && key.back() == '\n') key.pop_back();
  return key;
}

}  // namespace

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
  for (int i = 0; i + 1 < shape.used; ++i)
    if (lines[static_cast<std::size_t>(i)].empty())
      add(out, n, i + 1, Fault::EmptyLine, "the line is empty: the envelope leaves out the lines after it");
  if (shape.kind == RecordKind::Unparsed)
    add(out, n, shape.used, Fault::CityLine,
        shape.used < 2 ? "a name alone: no street and no CITY, ST ZIP line"
                       : "the last line does not read as CITY, ST ZIP");
  else if (shape.kind == RecordKind::Domestic)
    checkCityLine(t, shape, n, out);
  else
    checkForeign(shape, n, lines, out);
  if (state.room != nullptr) checkRoom(*state.room, n, lines, out);
  const std::vector<std::string> standard = standardRecord(t, lines, shape);
  const auto [first, added] = state.seen.emplace(duplicateKey(standard), n);
  if (!added) add(out, n, 1, Fault::Duplicate, "the same name and address as record " + std::to_string(first->second));
  std::stable_sort(out.begin() + static_cast<long>(from), out.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return standard != lines;
}

}  // namespace postal
