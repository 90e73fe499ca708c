// address_standard.cpp - Publication 28 forms of delivery lines, city lines
// and whole records.
#include "postal/address_standard.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "charsets/text_cp437.h"
#include "maillist/mail_list.h"
#include "model/app_settings.h"
#include "postal/country_table.h"

namespace postal {

namespace {

// Code page 437 small letters and their capitals in the same code page.
struct CaseRow {
  unsigned char small, capital;
};
static constexpr CaseRow kCp437Capitals[] = {
    {0x81, 0x9A},  // u diaeresis
    {0x82, 0x90},  // e acute
    {0x84, 0x8E},  // a diaeresis
    {0x86, 0x8F},  // a ring
    {0x87, 0x80},  // c cedilla
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o diaeresis
    {0xA4, 0xA5},  // n tilde
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

using Words = std::vector<std::string>;

// Splits a line in capitals into words at blanks. Periods go (except
// between digits) and commas separate words; '#' is a word of its own.
Words deliveryWords(std::string_view line) {
  Words words;
  words.reserve(8);
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == ',') {
      flush();
    } else if (c == '.') {
      if (!word.empty() && isDigit(word.back()) && i + 1 < line.size() && isDigit(line[i + 1])) word += c;
    } else if (c == '#') {
      flush();
      words.emplace_back("#");
    } else {
      word += c;
    }
  }
  flush();
  return words;
}

std::string joined(const Words& w, std::size_t from = 0, std::size_t to = std::string::npos) {
  std::string s;
  to = std::min(to, w.size());
  for (std::size_t i = from; i < to; ++i) {
    if (!s.empty()) s += ' ';
    s += w[i];
  }
  return s;
}

// A house number: begins with a digit (123, 123A, 123-45, 1/2 is a fraction).
bool isHouseNumber(const std::string& w) { return !w.empty() && isDigit(w[0]); }
bool isFraction(const std::string& w) {
  const std::size_t slash = w.find('/');
  return slash != std::string::npos && slash > 0 && allDigits(std::string_view(w).substr(0, slash)) &&
         allDigits(std::string_view(w).substr(slash + 1));
}
// What may follow a unit designator: a number, a letter, or both (4, B, 12-A).
bool isRange(const std::string& w) {
  if (w.empty() || w.size() > 8 || w == "#") return false;
  if (w.size() == 1) return isLetter(w[0]) || isDigit(w[0]);
  bool digit = false;
  for (char c : w) {
    if (isDigit(c)) digit = true;
    else if (!isLetter(c) && c != '-') return false;
  }
  return digit;
}

const std::string* lookup(const std::unordered_map<std::string, std::string>& m, const std::string& w) {
  const auto found = m.find(w);
  return found == m.end() ? nullptr : &found->second;
}
const UnitDesignator* unitOf(const Tables& t, const std::string& w) {
  const auto found = t.unit.find(w);
  return found == t.unit.end() ? nullptr : &found->second;
}

// 4TH, 2ND, 21ST: the number of an ordinal, or empty.
std::string ordinalNumber(const std::string& w) {
  std::size_t digits = 0;
  while (digits < w.size() && isDigit(w[digits])) ++digits;
  if (digits == 0 || w.size() != digits + 2) return {};
  const std::string_view end = std::string_view(w).substr(digits);
  if (end != "ST" && end != "ND" && end != "RD" && end != "TH") return {};
  return w.substr(0, digits);
}

bool isFloor(const Tables& t, const std::string& w) {
  const UnitDesignator* d = unitOf(t, w);
  return d && d->abbreviation == "FL";
}

// Takes the unit (designator and range, "#" and range, 4TH FLOOR, or a
// designator used alone) off the end of words; keep words before it must
// remain. The unit in standard form, or empty.
std::string takeUnit(const Tables& t, Words& w, std::size_t keep) {
  const std::size_t n = w.size();
  if (n >= keep + 2 && isFloor(t, w[n - 1])) {
    // 4TH FLOOR is FL 4.
    if (const std::string number = ordinalNumber(w[n - 2]); !number.empty()) {
      w.resize(n - 2);
      return "FL " + number;
    }
  }
  if (n >= keep + 2 && isRange(w[n - 1])) {
    if (w[n - 2] == "#") {
      // APT # 4 is APT 4: the sign is not used beside a designator.
      if (n >= keep + 3) {
        if (const UnitDesignator* d = unitOf(t, w[n - 3]); d && d->rangeAllowed) {
          std::string unit = d->abbreviation + " " + w[n - 1];
          w.resize(n - 3);
          return unit;
        }
      }
      std::string unit = "# " + w[n - 1];
      w.resize(n - 2);
      return unit;
    }
    if (const UnitDesignator* d = unitOf(t, w[n - 2]); d && d->rangeAllowed) {
      std::string unit = d->abbreviation + " " + w[n - 1];
      w.resize(n - 2);
      return unit;
    }
  }
  if (n >= keep + 1) {
    if (const UnitDesignator* d = unitOf(t, w[n - 1]); d && !d->needsRange) {
      std::string unit = d->abbreviation;
      w.resize(n - 1);
      return unit;
    }
  }
  return {};
}


// The route or box number after a designation, past a "#" or NO: its index.
std::size_t numberAfter(const Words& w, std::size_t at) {
  if (at < w.size() && (w[at] == "#" || w[at] == "NO" || w[at] == "NUMBER")) ++at;
  return at;
}
bool hasDigit(const std::string& w) { return std::any_of(w.begin(), w.end(), isDigit); }

// The words after a route or box number: BOX N ("#" dropped), the rest as written.
std::string restOfRoute(const Words& w, std::size_t at) {
  std::string out;
  while (at < w.size()) {
    std::string word = w[at++];
    if (word == "BX") word = "BOX";
    if (word == "#" && !out.empty()) continue;  // RR 2 BOX # 5, PSC 1 BOX #5
    out += " " + word;
    if (word == "BOX") at = numberAfter(w, at);
  }
  return out;
}

// A designation of up to four words and its standard form.
// The words are views so that a word is compared by its length first.
struct Designation {
  std::string_view words[4];
  const char* standard;
  std::size_t size() const {
    std::size_t n = 0;
    while (n < 4 && !words[n].empty()) ++n;
    return n;
  }
};

// Words w[at...] are the designation's.
bool phraseAt(const Words& w, std::size_t at, const Designation& d) {
  const std::size_t n = d.size();
  if (at + n > w.size()) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (w[at + i] != d.words[i]) return false;
  return true;
}

// PO BOX, P O BOX, POST OFFICE BOX, POB, BOX followed by a number: PO BOX N.
bool boxLine(const Words& w, std::string& out) {
  static const Designation kBoxes[] = {
      {{"POST", "OFFICE", "BOX"}, "PO BOX"}, {{"P", "O", "BOX"}, "PO BOX"}, {{"P", "O", "B"}, "PO BOX"},
      {{"PO", "BOX"}, "PO BOX"},             {{"PO", "BX"}, "PO BOX"},      {{"POBOX"}, "PO BOX"},
      {{"POB"}, "PO BOX"},                   {{"BOX"}, "PO BOX"},
  };
  for (const Designation& d : kBoxes) {
    if (!phraseAt(w, 0, d)) continue;
    const std::size_t number = numberAfter(w, d.size());
    if (number >= w.size() || !isRange(w[number])) return false;
    out = std::string(d.standard) + " " + w[number] + restOfRoute(w, number + 1);
    return true;
  }
  return false;
}

// Rural routes (RURAL ROUTE, RFD, RD, RR) as RR N, highway contract routes
// (HIGHWAY CONTRACT, STAR ROUTE, HCR) as HC N, the box after them as BOX N.
bool routeLine(const Words& w, std::string& out) {
  static const Designation kRoutes[] = {
      {{"RURAL", "FREE", "DELIVERY"}, "RR"},        {{"RURAL", "ROUTE"}, "RR"}, {{"RURAL", "RTE"}, "RR"},
      {{"RURAL", "RT"}, "RR"},                      {{"R", "F", "D"}, "RR"},    {{"RFD"}, "RR"},
      {{"R", "R"}, "RR"},                           {{"RR"}, "RR"},
      {{"HIGHWAY", "CONTRACT", "ROUTE"}, "HC"},     {{"HIGHWAY", "CONTRACT"}, "HC"},
      {{"HWY", "CONTRACT"}, "HC"},                  {{"STAR", "ROUTE"}, "HC"},  {{"STAR", "RTE"}, "HC"},
      {{"STAR", "RT"}, "HC"},                       {{"HCR"}, "HC"},            {{"HC"}, "HC"},
  };
  for (const Designation& d : kRoutes) {
    if (!phraseAt(w, 0, d)) continue;
    const std::size_t number = numberAfter(w, d.size());
    if (number >= w.size() || !isRange(w[number])) return false;
    out = std::string(d.standard) + " " + w[number] + restOfRoute(w, number + 1);
    return true;
  }
  // RD 3 and ROUTE 3 are rural routes only with a box after them or alone
  // (a line without a house number).
  if ((w[0] == "RD" || w[0] == "ROUTE" || w[0] == "RTE" || w[0] == "RT") && w.size() >= 2) {
    const std::size_t number = numberAfter(w, 1);
    if (number >= w.size() || !isRange(w[number]) || !hasDigit(w[number])) return false;
    const bool box = number + 1 < w.size() && (w[number + 1] == "BOX" || w[number + 1] == "BX");
    if (!box && !(w[0] == "RD" && number + 1 == w.size())) return false;
    out = "RR " + w[number] + restOfRoute(w, number + 1);
    return true;
  }
  return false;
}

// Military delivery lines: PSC 1234 BOX 5, CMR 450 BOX 2, UNIT 2050 BOX 4190.
bool militaryLine(const Words& w, std::string& out) {
  if (w.size() < 2 || (w[0] != "PSC" && w[0] != "CMR" && w[0] != "UNIT")) return false;
  const std::size_t number = numberAfter(w, 1);
  if (number >= w.size() || !hasDigit(w[number])) return false;
  const std::size_t rest = number + 1;
  if (rest != w.size() && !(w[rest] == "BOX" || w[rest] == "BX")) return false;
  out = w[0] + " " + w[number] + restOfRoute(w, rest);
  return true;
}

// A line that is a unit alone: SUITE 200, APT # 4B, 4TH FLOOR, # 12, REAR.
bool unitLine(const Tables& t, const Words& w, std::string& out) {
  if (w.empty() || w.size() > 3) return false;
  if (w[0] == "#" && w.size() == 2 && isRange(w[1])) {
    out = "# " + w[1];
    return true;
  }
  if (!unitOf(t, w[0]) && !(w.size() == 2 && isFloor(t, w[1]))) return false;
  Words copy = w;
  out = takeUnit(t, copy, 0);
  return !out.empty() && copy.empty();
}

// The highway designations and their standard forms; the longest first
// where one begins another.
const Designation kHighways[] = {
    {{"FARM", "TO", "MARKET", "ROAD"}, "FM"},      {{"FARM", "TO", "MARKET", "RD"}, "FM"},
    {{"FARM", "TO", "MARKET"}, "FM"},              {{"FARM", "MARKET", "ROAD"}, "FM"},
    {{"FARM", "ROAD"}, "FM"},                      {{"FM", "ROAD"}, "FM"},
    {{"FM", "RD"}, "FM"},                          {{"F", "M"}, "FM"},
    {{"FM"}, "FM"},                                {{"RANCH", "TO", "MARKET", "ROAD"}, "RM"},
    {{"RANCH", "TO", "MARKET", "RD"}, "RM"},       {{"RANCH", "TO", "MARKET"}, "RM"},
    {{"RM"}, "RM"},                                {{"RANCH", "ROAD"}, "RANCH ROAD"},
    {{"RANCH", "RD"}, "RANCH ROAD"},               {{"COUNTY", "ROAD"}, "COUNTY ROAD"},
    {{"COUNTY", "RD"}, "COUNTY ROAD"},             {{"CO", "ROAD"}, "COUNTY ROAD"},
    {{"CO", "RD"}, "COUNTY ROAD"},                 {{"CNTY", "RD"}, "COUNTY ROAD"},
    {{"CR"}, "COUNTY ROAD"},                       {{"COUNTY", "HIGHWAY"}, "COUNTY HIGHWAY"},
    {{"COUNTY", "HWY"}, "COUNTY HIGHWAY"},         {{"CO", "HWY"}, "COUNTY HIGHWAY"},
    {{"CNTY", "HWY"}, "COUNTY HIGHWAY"},           {{"CTH"}, "COUNTY HIGHWAY"},
    {{"COUNTY", "ROUTE"}, "COUNTY ROUTE"},         {{"COUNTY", "RTE"}, "COUNTY ROUTE"},
    {{"CO", "RTE"}, "COUNTY ROUTE"},               {{"STATE", "HIGHWAY"}, "STATE HIGHWAY"},
    {{"STATE", "HWY"}, "STATE HIGHWAY"},           {{"ST", "HIGHWAY"}, "STATE HIGHWAY"},
    {{"ST", "HWY"}, "STATE HIGHWAY"},              {{"SH"}, "STATE HIGHWAY"},
    {{"STATE", "ROUTE"}, "STATE ROUTE"},           {{"STATE", "RTE"}, "STATE ROUTE"},
    {{"STATE", "RT"}, "STATE ROUTE"},              {{"ST", "ROUTE"}, "STATE ROUTE"},
    {{"ST", "RTE"}, "STATE ROUTE"},                {{"ST", "RT"}, "STATE ROUTE"},
    {{"STATE", "ROAD"}, "STATE ROAD"},             {{"STATE", "RD"}, "STATE ROAD"},
    {{"ST", "RD"}, "STATE ROAD"},                  {{"US", "HIGHWAY"}, "US HIGHWAY"},
    {{"US", "HWY"}, "US HIGHWAY"},                 {{"US", "ROUTE"}, "US ROUTE"},
    {{"US", "RTE"}, "US ROUTE"},                   {{"US", "RT"}, "US ROUTE"},
    {{"US"}, "US HIGHWAY"},                        {{"INTERSTATE", "HIGHWAY"}, "INTERSTATE"},
    {{"INTERSTATE", "HWY"}, "INTERSTATE"},         {{"INTERSTATE"}, "INTERSTATE"},
    {{"IH"}, "INTERSTATE"},                        {{"I"}, "INTERSTATE"},
    {{"TOWNSHIP", "ROAD"}, "TOWNSHIP ROAD"},       {{"TOWNSHIP", "RD"}, "TOWNSHIP ROAD"},
    {{"TWP", "ROAD"}, "TOWNSHIP ROAD"},            {{"TWP", "RD"}, "TOWNSHIP ROAD"},
    {{"TOWNSHIP", "HIGHWAY"}, "TOWNSHIP HIGHWAY"}, {{"TWP", "HWY"}, "TOWNSHIP HIGHWAY"},
    {{"HIGHWAY"}, "HIGHWAY"},                      {{"HWY"}, "HIGHWAY"},
    {{"HIWAY"}, "HIGHWAY"},                        {{"HWAY"}, "HIGHWAY"},
    {{"ROUTE"}, "ROUTE"},                          {{"RTE"}, "ROUTE"},
    {{"RT"}, "ROUTE"},
};

// I-95, US-41, FM-1960: the designation and the number as two words;
// FARM-TO-MARKET as three.
void splitHighwayNumbers(Words& w) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == "FARM-TO-MARKET" || w[i] == "RANCH-TO-MARKET") {
      const std::string first = w[i].substr(0, w[i].find('-'));
      w[i] = "MARKET";
      w.insert(w.begin() + static_cast<long>(i), {first, "TO"});
      i += 2;
      continue;
    }
    const std::size_t dash = w[i].find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= w[i].size() || !isDigit(w[i][dash + 1])) continue;
    const std::string head = w[i].substr(0, dash);
    bool known = false;
    for (const Designation& d : kHighways)
      if (d.size() == 1 && head == d.words[0]) known = true;
    if (!known && head != "SR") continue;
    std::string number = w[i].substr(dash + 1);
    w[i] = head;
    w.insert(w.begin() + static_cast<long>(i) + 1, std::move(number));
  }
}

// N+E, S+W, ...: the two-letter directional of two one-letter ones in a
// row (NORTH WEST), or empty.
std::string pairOf(const Tables& t, const std::string& a, const std::string& b) {
  const std::string* x = lookup(t.directional, a);
  const std::string* y = lookup(t.directional, b);
  if (!x || !y || x->size() != 1 || y->size() != 1) return {};
  if ((*x == "N" || *x == "S") && (*y == "E" || *y == "W")) return *x + *y;
  return {};
}

// The directional the words from at to the end make (SOUTH, NORTH WEST), or empty.
std::string trailingDirectional(const Tables& t, const Words& w, std::size_t at) {
  if (at + 1 == w.size()) {
    const std::string* d = lookup(t.directional, w[at]);
    return d ? *d : std::string();
  }
  if (at + 2 == w.size()) return pairOf(t, w[at], w[at + 1]);
  return {};
}

// A highway's number (41, 1960, 41A) or county road letters (A, KK).
bool isHighwayNumber(const Tables& t, const std::string& w) {
  if (w.empty() || w.size() > 6) return false;
  if (isDigit(w[0])) return std::all_of(w.begin(), w.end(), [](char c) { return isDigit(c) || isLetter(c); });
  return w.size() <= 2 && std::all_of(w.begin(), w.end(), isLetter) && !t.directional.count(w);
}

// A street that is a highway (COUNTY ROAD 5, US HIGHWAY 41 N, FM 1960),
// maybe after a pre-directional.
bool highwayStreet(const Tables& t, const Words& w, std::string& out) {
  // Most streets are no highway: their first word begins no designation.
  static const std::unordered_set<std::string_view> firstWords = [] {
    std::unordered_set<std::string_view> words;
    for (const Designation& d : kHighways) words.insert(d.words[0]);
    return words;
  }();
  for (std::size_t at = 0; at <= 1 && at < w.size(); ++at) {
    std::string pre;
    if (at == 1) {
      const std::string* d = lookup(t.directional, w[0]);
      if (!d) return false;
      pre = *d + " ";
    }
    if (!firstWords.count(w[at])) continue;
    for (const Designation& d : kHighways) {
      if (!phraseAt(w, at, d)) continue;
      const std::size_t number = at + d.size();
      if (number >= w.size() || !isHighwayNumber(t, w[number])) continue;
      out = pre + d.standard + " " + w[number];
      const std::size_t rest = number + 1;
      if (rest == w.size()) return true;
      if (const std::string post = trailingDirectional(t, w, rest); !post.empty()) {
        out += " " + post;
      } else {
        for (std::size_t i = rest; i < w.size(); ++i) {
          const std::string* s = lookup(t.suffix, w[i]);
          out += " " + (s ? *s : w[i]);
        }
      }
      return true;
    }
  }
  return false;
}

// Name words that a directional before them is part of: WEST END AVE.
bool directionalJoins(const std::string& w) { return w == "END" || w == "SIDE"; }

// The street of a street line (the words after the house number) in
// standard form; false when its words are to stay as they are.
bool standardStreet(const Tables& t, Words street, std::string& out) {
  if (street.empty()) return false;
  if (highwayStreet(t, street, out)) return true;
  // Post-directional (one word or two: NORTH WEST is NW): after a suffix
  // that follows at least one name word, or after a grid number (842 E
  // 1700 S).
  std::string post;
  for (std::size_t words = 2; words >= 1 && post.empty(); --words) {
    if (street.size() < words + 1) continue;
    const std::size_t at = street.size() - words;
    const std::string d = trailingDirectional(t, street, at);
    if (d.empty()) continue;
    const std::string& before = street[at - 1];
    const bool afterSuffix = at >= 2 && t.suffix.count(before) > 0;
    const bool afterGrid = allDigits(before);
    if (afterSuffix || afterGrid) {
      post = d;
      street.resize(at);
    }
  }
  // The suffix: the last word, when a name stands before it. Of two suffix
  // words in a row only the second is one (PARK AVENUE: name PARK).
  std::string suffix;
  if (street.size() >= 2) {
    if (const std::string* s = lookup(t.suffix, street.back())) {
      suffix = *s;
      street.pop_back();
    }
  }
  // Pre-directional: first, when a name follows it (NORTH ST keeps NORTH).
  // A name of directionals only (EAST WEST HWY) keeps them all, and so
  // does a name the directional is part of (WEST END AVE).
  std::string pre;
  if (street.size() >= 2) {
    const bool named = std::any_of(street.begin() + 1, street.end(),
                                   [&](const std::string& w) { return t.directional.count(w) == 0; });
    const std::string pair = street.size() >= 3 ? pairOf(t, street[0], street[1]) : std::string();
    const bool pairNamed = !pair.empty() && std::any_of(street.begin() + 2, street.end(), [&](const std::string& w) {
      return t.directional.count(w) == 0;
    });
    if (pairNamed) {
      pre = pair;
      street.erase(street.begin(), street.begin() + 2);
    } else if (const std::string* d = lookup(t.directional, street.front());
               d && named && !(street.size() == 2 && directionalJoins(street[1]))) {
      pre = *d;
      street.erase(street.begin());
    }
  }
  out = pre;
  for (const std::string& w : street) out += (out.empty() ? "" : " ") + w;
  if (!suffix.empty()) out += " " + suffix;
  if (!post.empty()) out += " " + post;
  return true;
}

// A line that is no delivery line (a name, a company, an attention line):
// capitals without punctuation, except what names keep (the hyphen, the
// apostrophe, the ampersand, the slash of C/O, a decimal point); an
// attention line as ATTN NAME, an urbanization as URB NAME.
std::string otherLine(std::string_view upper) {
  std::string clean;
  clean.reserve(upper.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const char c = upper[i];
    const bool betweenDigits = i > 0 && i + 1 < upper.size() && isDigit(upper[i - 1]) && isDigit(upper[i + 1]);
    if (c == '.') {
      if (betweenDigits) clean += c;
    } else if (c == ',' || c == ':' || c == ';' || c == '!' || c == '?' || c == '"' || c == '(' || c == ')' ||
               c == '*' || c == '\t') {
      clean += ' ';
    } else {
      clean += c;
    }
  }
  Words w = blankWords(clean);
  if (w.empty()) return std::string(upper);
  if (w.size() >= 2 && (w[0] == "ATTN" || w[0] == "ATTENTION" || w[0] == "ATT")) w[0] = "ATTN";
  if (w.size() >= 2 && (w[0] == "URBANIZACION" || w[0] == "URB")) w[0] = "URB";
  return joined(w);
}

}  // namespace

// [SECTION] words -------------------------------------------------------------------

namespace {

struct CapitalOf {
  unsigned char of[256];
  constexpr CapitalOf() : of() {
    for (int c = 0; c < 256; ++c) of[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const CaseRow& r : kCp437Capitals) of[r.small] = r.capital;
  }
};
constexpr CapitalOf kCapitalOf;

}  // namespace

std::string capitals(std::string_view cp437) {
  std::string s(cp437);
  // A control byte prints as a blank (the envelope job sends it as one), so
  // it stands as one in the standard form too.
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    c = u < 0x20 || u == 0x7F ? ' ' : static_cast<char>(kCapitalOf.of[u]);
  }
  return s;
}

namespace {
std::string deliveryLineOnce(const Tables& t, std::string_view line, int depth);
}  // namespace

std::string standardDeliveryLine(const Tables& t, std::string_view line) { return deliveryLineOnce(t, line, 0); }

namespace {

// The delivery line's standard form; depth counts the passes made again
// after punctuation was taken out.
std::string deliveryLineOnce(const Tables& t, std::string_view line, int depth) {
  const std::string upper = capitals(line);
  Words w = deliveryWords(upper);
  if (w.empty()) return upper;

  std::string formed;
  if (boxLine(w, formed) || routeLine(w, formed) || militaryLine(w, formed) || unitLine(t, w, formed))
    return formed;
  if (!isHouseNumber(w[0])) {
    // Without its punctuation the line may read as a delivery line after
    // all ("P.OB 12", "?23 NORTH ST"): standardized as that now, so that a
    // second pass changes nothing.
    const std::string other = otherLine(upper);
    return other != upper && depth < 2 ? deliveryLineOnce(t, other, depth + 1) : other;
  }

  splitHighwayNumbers(w);
  std::size_t number = 1;  // words of the house number
  if (w.size() > 1 && isFraction(w[1])) number = 2;
  Words units;
  // Up to two units from the end (BLDG 2 APT 4), the street keeping a word.
  for (int i = 0; i < 2; ++i) {
    std::string unit = takeUnit(t, w, number + 1);
    if (unit.empty()) break;
    units.insert(units.begin(), std::move(unit));
  }
  std::string street;
  if (!standardStreet(t, Words(w.begin() + static_cast<long>(number), w.end()), street)) {
    if (units.empty()) return joined(w);
    street = joined(w, number);
  }
  std::string out = joined(w, 0, number);
  if (!street.empty()) out += " " + street;
  for (const std::string& u : units) out += " " + u;
  return out;
}

}  // namespace

// [SECTION] city line --------------------------------------------------------------

namespace {

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::vector<std::string> blankWords(std::string_view s) {
  std::vector<std::string> w;
  w.reserve(8);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && blank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !blank(s[i])) ++i;
    if (i > start) w.emplace_back(s.substr(start, i - start));
  }
  return w;
}

namespace {

ZipForm zipFormOf(const std::string& w) {
  if (w.size() == 5 && allDigits(w)) return ZipForm::Five;
  if (w.size() == 9 && allDigits(w)) return ZipForm::Nine;
  if (w.size() == 10 && w[5] == '-' && allDigits(std::string_view(w).substr(0, 5)) &&
      allDigits(std::string_view(w).substr(6)))
    return ZipForm::Nine;
  return ZipForm::None;
}

// A ZIP-like last word that is not one: digits (and a hyphen) of another length.
bool looksLikeZip(const std::string& w) {
  return !w.empty() && isDigit(w[0]) &&
         std::all_of(w.begin(), w.end(), [](char c) { return isDigit(c) || c == '-'; });
}

// The state words as written (periods gone): a code (two letters), a name
// or an older abbreviation (CALIF).
bool readState(const Tables& t, const std::string& state, CityLine& out) {
  if (state.size() == 2 && isLetter(state[0]) && isLetter(state[1])) {
    out.state = state;
    out.code = t.stateCode.count(state) ? state : "";
    return true;
  }
  if (const std::string* code = lookup(t.stateName, state)) {
    out.state = state;
    out.code = *code;
    out.stateSpelled = true;
    return true;
  }
  return false;
}

// Edit distance with transpositions (optimal string alignment), or more
// than limit as soon as it is sure to be. Rows for a short b (every state
// name) are kept on the stack.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  constexpr std::size_t kShort = 48;
  std::size_t rows[3][kShort];
  std::vector<std::size_t> longRows;
  std::size_t* before = rows[0];
  std::size_t* row = rows[1];
  std::size_t* next = rows[2];
  if (b.size() >= kShort) {
    longRows.resize(3 * (b.size() + 1));
    before = longRows.data();
    row = before + b.size() + 1;
    next = row + b.size() + 1;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    std::size_t least = next[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) next[j] = std::min(next[j], before[j - 2] + 1);
      least = std::min(least, next[j]);
    }
    if (least > limit) return limit + 1;
    std::swap(before, row);
    std::swap(row, next);
  }
  return row[b.size()];
}

// The one state whose name is closest to written, within two edits (one
// for names of four or five letters); empty when none is or two are as
// close. A list's city lines repeat, so each spelling is measured once.
const std::string& closestStateName(const Tables& t, const std::string& written) {
  std::unordered_map<std::string, std::string>& known = t.closestState;
  if (known.size() > 4096) known.clear();
  if (const auto it = known.find(written); it != known.end()) return it->second;
  std::string found;
  std::size_t best = 3;
  bool tie = false;
  for (const auto& [name, code] : t.stateFullName) {
    const std::size_t limit = name.size() >= 6 ? 2 : name.size() >= 4 ? 1 : 0;
    if (limit == 0) continue;
    const std::size_t d = editDistance(written, name, limit);
    if (d > limit || d > best) continue;
    if (d == best && code != found) {
      tie = true;  // two states as close
    } else if (d < best) {
      best = d;
      found = code;
      tie = false;
    }
  }
  return known.emplace(written, tie ? std::string() : found).first->second;
}

// A misspelled state name (PENNSYLVANNIA): the closest state's, and only
// when the ZIP Code is that state's. Empty otherwise.
std::string misspelledState(const Tables& t, const std::string& written, const std::string& zip) {
  if (written.size() < 4 || std::any_of(written.begin(), written.end(), isDigit)) return {};
  const std::vector<std::string>& zipStates = statesOfZip(t, zip);
  if (zipStates.empty()) return {};
  const std::string& found = closestStateName(t, written);
  if (found.empty() || std::find(zipStates.begin(), zipStates.end(), found) == zipStates.end()) return {};
  return found;
}

bool readMisspelledState(const Tables& t, const std::string& state, CityLine& out) {
  const std::string code = misspelledState(t, state, out.zip);
  if (code.empty()) return false;
  out.state = state;
  out.code = code;
  out.stateSpelled = true;
  return true;
}

}  // namespace

namespace {

bool readCityLine(const Tables& t, std::string_view line, CityLine& out);

}  // namespace

struct Tables::CityLineMemo {
  std::unordered_map<std::string, std::pair<bool, CityLine>> lines;
};

bool parseCityLine(const Tables& t, std::string_view line, CityLine& out) {
  if (!t.cityLines) t.cityLines = std::make_shared<Tables::CityLineMemo>();
  auto& known = t.cityLines->lines;
  if (known.size() > 4096) known.clear();
  const std::string key(line);
  if (const auto it = known.find(key); it != known.end()) {
    out = it->second.second;
    return it->second.first;
  }
  const bool read = readCityLine(t, line, out);
  known.emplace(key, std::make_pair(read, out));
  return read;
}

namespace {

bool readCityLine(const Tables& t, std::string_view line, CityLine& out) {
  out = CityLine{};
  // Words at blanks, periods gone, each comma a word of its own.
  std::string spaced;
  for (char c : capitals(line)) {
    if (c == ',') spaced += " , ";
    else if (c != '.') spaced += c;
  }
  Words w = blankWords(spaced);
  const auto dropCommas = [&] {
    while (!w.empty() && w.back() == ",") w.pop_back();
  };
  dropCommas();
  if (w.empty()) return false;
  // The ZIP Code (02108-1234, 02108 1234), or digits in its place.
  if (w.size() >= 3 && w.back().size() == 4 && allDigits(w.back()) && w[w.size() - 2].size() == 5 &&
      allDigits(w[w.size() - 2])) {
    out.zip = w[w.size() - 2] + "-" + w.back();
    out.zipForm = ZipForm::Nine;
    w.resize(w.size() - 2);
  } else if (const ZipForm form = zipFormOf(w.back()); form != ZipForm::None || looksLikeZip(w.back())) {
    out.zip = w.back();
    out.zipForm = form == ZipForm::None ? ZipForm::Bad : form;
    w.pop_back();
  }
  dropCommas();  // SPRINGFIELD IL, 62704
  const auto comma = std::find(w.rbegin(), w.rend(), ",");
  if (comma != w.rend()) {
    const std::size_t at = static_cast<std::size_t>(w.rend() - comma) - 1;
    Words city(w.begin(), w.begin() + static_cast<long>(at));
    city.erase(std::remove(city.begin(), city.end(), ","), city.end());
    out.city = joined(city);
    const std::string state = joined(w, at + 1);
    if (out.city.empty() || state.empty()) return false;
    return readState(t, state, out) || readMisspelledState(t, state, out);
  }
  // No comma: the state is the last word, or the longest state name at the end.
  if (w.size() < 2) return false;
  const std::size_t longest = std::min(t.longestStateName, w.size() - 1);
  for (std::size_t k = longest; k >= 1; --k) {
    const std::string state = joined(w, w.size() - k);
    CityLine attempt = out;
    // Two letters that are no code make a city line only beside a ZIP
    // (12 MAIN ST is a street).
    const bool known = t.stateName.count(state) > 0 || t.stateCode.count(state) > 0;
    const bool usable = known || (k == 1 && out.zipForm != ZipForm::None);
    if (usable && readState(t, state, attempt)) {
      attempt.city = joined(w, 0, w.size() - k);
      out = attempt;
      return true;
    }
  }
  if (out.zipForm == ZipForm::None) return false;
  for (std::size_t k = longest; k >= 1; --k) {
    CityLine attempt = out;
    if (readMisspelledState(t, joined(w, w.size() - k), attempt)) {
      attempt.city = joined(w, 0, w.size() - k);
      out = attempt;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string standardCityLine(const CityLine& c) {
  std::string zip = c.zip;
  if (c.zipForm == ZipForm::Nine && zip.size() == 9) zip = zip.substr(0, 5) + "-" + zip.substr(5);
  const std::string& state = c.code.empty() ? c.state : c.code;
  // Military post offices: APO AE 09012, without a comma.
  const bool military = (c.city == "APO" || c.city == "FPO" || c.city == "DPO") &&
                        (state == "AA" || state == "AE" || state == "AP");
  std::string s = c.city + (military ? " " : ", ") + state;
  if (!zip.empty()) s += " " + zip;
  return s;
}

// [SECTION] records ----------------------------------------------------------------

namespace {

// The country table's lookup compares a name with every row: a list's last
// lines repeat, so each is looked up once. A line with a digit names no
// country.
const addr::Country* countryNamed(const std::string& line) {
  if (std::any_of(line.begin(), line.end(), isDigit)) return nullptr;
  static std::unordered_map<std::string, const addr::Country*> known;
  static const addr::Country* rows = nullptr;
  static std::size_t size = 0;
  const std::vector<addr::Country>& table = addr::countryTable();
  if (rows != table.data() || size != table.size() || known.size() > 4096) {
    known.clear();
    rows = table.data();
    size = table.size();
  }
  const auto found = known.find(line);
  if (found != known.end()) return found->second;
  const addr::Country* c = addr::findCountry(addr::cp437ToUtf8(line));
  known.emplace(line, c);
  return c;
}

// The sender's country: held for a whole pass over a list by the pass's
// addr::SenderCountryHeld, otherwise read from the setting.
const addr::Country* sender() { return addr::senderCountry(); }

}  // namespace

RecordShape shapeOf(const Tables& t, const std::vector<std::string>& lines) {
  RecordShape shape;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find_first_not_of(' ') != std::string::npos) shape.used = static_cast<int>(i) + 1;
  if (shape.used == 0) return shape;
  const addr::Country* home = sender();
  int last = shape.used - 1;
  // The last line names a country: another one makes the record foreign.
  if (last >= 1) {
    if (const addr::Country* c = countryNamed(trimmed(lines[static_cast<std::size_t>(last)]))) {
      shape.countryLine = last;
      if (c != home) {
        shape.kind = RecordKind::Foreign;
        shape.country = c;
        return shape;
      }
      --last;
    }
  }
  // Without a country line the record is in the sender's country; only
  // United States addresses have rules here.
  if (home == nullptr || home->code != "US") {
    shape.kind = RecordKind::Foreign;
    shape.country = home;
    return shape;
  }
  if (last >= 1 && parseCityLine(t, lines[static_cast<std::size_t>(last)], shape.city)) {
    shape.kind = RecordKind::Domestic;
    shape.cityLine = last;
  } else {
    shape.kind = RecordKind::Unparsed;
  }
  return shape;
}

namespace {

// The unit a line holds alone (SUITE 200 is STE 200), or empty.
std::string unitAlone(const Tables& t, const std::string& line) {
  std::string unit;
  return unitLine(t, deliveryWords(capitals(line)), unit) ? unit : std::string();
}

}  // namespace

namespace {

std::vector<std::string> standardRecordOnce(const Tables& t, const std::vector<std::string>& lines,
                                            const RecordShape& shape);

}  // namespace

std::vector<std::string> standardRecord(const Tables& t, const std::vector<std::string>& lines,
                                        const RecordShape& shape) {
  std::vector<std::string> out = standardRecordOnce(t, lines, shape);
  // A line changed, moved or left out can make the record read anew (a
  // second lone unit now beside the delivery line, a word that the
  // punctuation hid): taken again until nothing changes, so that
  // standardizing twice is standardizing once.
  if (shape.kind != RecordKind::Domestic) return out;  // capitals alone: done in one
  for (int pass = 0; pass < 4 && out != lines; ++pass) {
    const RecordShape now = shapeOf(t, out);
    if (now.kind != RecordKind::Domestic) break;  // read as an address no more: left as formed
    std::vector<std::string> again = standardRecordOnce(t, out, now);
    if (again == out) break;
    out = std::move(again);
  }
  return out;
}

namespace {

std::vector<std::string> standardRecordOnce(const Tables& t, const std::vector<std::string>& lines,
                                            const RecordShape& shape) {
  if (shape.kind == RecordKind::Empty || shape.kind == RecordKind::Unparsed) return lines;
  std::vector<std::string> out = lines;
  if (shape.kind == RecordKind::Foreign) {
    for (std::size_t i = 0; i < out.size() && static_cast<int>(i) < shape.used; ++i) out[i] = capitals(lines[i]);
    return out;
  }
  const int city = shape.cityLine;
  for (int n = 0; n < shape.used; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    if (n == city)
      out[i] = standardCityLine(shape.city);
    else if (n == 0 && city != 1)
      out[i] = otherLine(capitals(lines[i]));  // the name
    else if (n != shape.countryLine)
      out[i] = standardDeliveryLine(t, lines[i]);
  }
  std::vector<bool> drop(out.size(), false);
  // The home country's line goes: a domestic address has none.
  if (shape.countryLine > city) drop[static_cast<std::size_t>(shape.countryLine)] = true;
  // A unit on a line of its own beside the delivery line (the street line
  // above the city line) goes onto it where the line has room, or else
  // above it.
  int delivery = city - 1;
  // Read on the lines as standardized: what a second pass would see.
  while (delivery >= 1 && !unitAlone(t, out[static_cast<std::size_t>(delivery)]).empty()) --delivery;
  if (delivery >= 0 && isDigit(out[static_cast<std::size_t>(delivery)][0])) {
    for (const int u : {delivery + 1, delivery - 1}) {
      if (u < 1 || u >= city) continue;
      const std::string unit = unitAlone(t, out[static_cast<std::size_t>(u)]);
      if (unit.empty()) continue;
      std::string& street = out[static_cast<std::size_t>(delivery)];
      if (street.size() + 1 + unit.size() <= static_cast<std::size_t>(kLineChars)) {
        street += " " + unit;
        drop[static_cast<std::size_t>(u)] = true;
      } else if (u == delivery + 1) {
        std::swap(out[static_cast<std::size_t>(u)], street);
      }
      break;
    }
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(out[i]));
  return kept;
}

}  // namespace

}  // namespace postal
