// address_standard.cpp - Publication 28 forms of delivery lines, city lines
// and whole records.
#include "postal/address_standard.h"

#include <algorithm>

#include "charsets/text_cp437.h"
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

// Takes the unit (designator and range, "#" and range, or a designator
// used alone) off the end of words; keep words before it must remain.
// The unit in standard form, or empty.
std::string takeUnit(const Tables& t, Words& w, std::size_t keep) {
  const std::size_t n = w.size();
  if (n >= keep + 2 && isRange(w[n - 1])) {
    if (w[n - 2] == "#") {
      // APT # 4 is APT 4: the sign is not used beside a designator.
      if (n >= keep + 3) {
        if (const UnitDesignator* d = unitOf(t, w[n - 3]); d && d->needsRange) {
          std::string unit = d->abbreviation + " " + w[n - 1];
          w.resize(n - 3);
          return unit;
        }
      }
      std::string unit = "# " + w[n - 1];
      w.resize(n - 2);
      return unit;
    }
    if (const UnitDesignator* d = unitOf(t, w[n - 2]); d && d->needsRange) {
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

// PO BOX, P O BOX, POST OFFICE BOX followed by a number: PO BOX N.
bool boxLine(const Words& w, std::size_t& boxWords) {
  auto is = [&](std::size_t i, const char* s) { return i < w.size() && w[i] == s; };
  boxWords = 0;
  if (is(0, "PO") && is(1, "BOX")) boxWords = 2;
  else if (is(0, "P") && is(1, "O") && is(2, "BOX")) boxWords = 3;
  else if (is(0, "POST") && is(1, "OFFICE") && is(2, "BOX")) boxWords = 3;
  else if (is(0, "POBOX")) boxWords = 1;
  return boxWords > 0 && boxWords < w.size() && isRange(w[boxWords]);
}

// RURAL ROUTE 2 and HIGHWAY CONTRACT 5: RR 2, HC 5.
bool routeLine(const Words& w, std::size_t& routeWords, const char*& abbreviation) {
  auto is = [&](std::size_t i, const char* s) { return i < w.size() && w[i] == s; };
  routeWords = 0;
  if (is(0, "RURAL") && is(1, "ROUTE")) routeWords = 2, abbreviation = "RR";
  else if (is(0, "HIGHWAY") && is(1, "CONTRACT")) routeWords = 2, abbreviation = "HC";
  else if (is(0, "RR")) routeWords = 1, abbreviation = "RR";
  else if (is(0, "HC")) routeWords = 1, abbreviation = "HC";
  return routeWords > 0 && routeWords < w.size() && isRange(w[routeWords]);
}

// The street of a street line (the words after the house number) in
// standard form; false when its words are to stay as they are.
bool standardStreet(const Tables& t, Words street, std::string& out) {
  if (street.empty()) return false;
  // Post-directional: after a suffix that follows at least one name word.
  std::string post;
  if (street.size() >= 3) {
    if (const std::string* d = lookup(t.directional, street.back());
        d && t.suffix.count(street[street.size() - 2])) {
      post = *d;
      street.pop_back();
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
  // A name of directionals only (EAST WEST HWY) keeps them all.
  std::string pre;
  if (street.size() >= 2) {
    const bool named = std::any_of(street.begin() + 1, street.end(),
                                   [&](const std::string& w) { return t.directional.count(w) == 0; });
    if (const std::string* d = lookup(t.directional, street.front()); d && named) {
      pre = *d;
      street.erase(street.begin());
    }
  }
  // A name made only of suffix words with a directional after its suffix
  // (PARK AVENUE SOUTH) may be a street's whole name: left as written.
  if (!post.empty() && std::all_of(street.begin(), street.end(),
                                   [&](const std::string& w) { return t.suffix.count(w) > 0; }))
    return false;
  out = pre;
  for (const std::string& w : street) out += (out.empty() ? "" : " ") + w;
  if (!suffix.empty()) out += " " + suffix;
  if (!post.empty()) out += " " + post;
  return true;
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
  for (char& c : s) c = static_cast<char>(kCapitalOf.of[static_cast<unsigned char>(c)]);
  return s;
}

std::string standardDeliveryLine(const Tables& t, std::string_view line) {
  const std::string upper = capitals(line);
  Words w = deliveryWords(upper);
  if (w.empty()) return upper;

  std::size_t lead = 0;
  const char* route = nullptr;
  if (boxLine(w, lead)) {
    Words rest(w.begin() + static_cast<long>(lead), w.end());
    return "PO BOX " + joined(rest);
  }
  if (routeLine(w, lead, route)) {
    Words rest(w.begin() + static_cast<long>(lead), w.end());
    return std::string(route) + " " + joined(rest);
  }
  // A line of its own for the unit: APARTMENT 4, SUITE 200, # 12.
  if (const UnitDesignator* d = unitOf(t, w[0]); d && w.size() <= 3) {
    Words copy = w;
    const std::string unit = takeUnit(t, copy, 0);
    if (!unit.empty() && copy.empty()) return unit;
  }
  if (w[0] == "#" && w.size() == 2 && isRange(w[1])) return "# " + w[1];
  if (!isHouseNumber(w[0])) return upper;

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
    if (units.empty()) return upper;
    street = joined(w, number);
  }
  std::string out = joined(w, 0, number) + " " + street;
  for (const std::string& u : units) out += " " + u;
  return out;
}

// [SECTION] city line --------------------------------------------------------------

namespace {

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

std::string withoutPeriods(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '.') out += c;
  return out;
}

Words blankWords(std::string_view s) {
  Words w;
  std::string word;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) w.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) w.push_back(std::move(word));
  return w;
}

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

// The state words as written: a code (two letters) or a name.
bool readState(const Tables& t, const std::string& text, CityLine& out) {
  const std::string state = withoutPeriods(text);
  if (state.size() == 2 && isLetter(state[0]) && isLetter(state[1])) {
    out.state = state;
    out.code = t.stateCode.count(state) ? state : "";
    return true;
  }
  if (const std::string* code = lookup(t.stateName, joined(blankWords(state)))) {
    out.state = joined(blankWords(state));
    out.code = *code;
    out.stateSpelled = true;
    return true;
  }
  return false;
}

}  // namespace

bool parseCityLine(const Tables& t, std::string_view line, CityLine& out) {
  out = CityLine{};
  const std::string upper = trimmed(capitals(line));
  Words w = blankWords(upper);
  if (w.empty()) return false;
  // The ZIP Code, or digits in its place.
  std::string rest = upper;
  const ZipForm form = zipFormOf(w.back());
  if (form != ZipForm::None || looksLikeZip(w.back())) {
    out.zip = w.back();
    out.zipForm = form == ZipForm::None ? ZipForm::Bad : form;
    rest = trimmed(std::string_view(upper).substr(0, upper.rfind(w.back())));
  }
  if (const std::size_t comma = rest.rfind(','); comma != std::string::npos) {
    out.city = joined(blankWords(withoutPeriods(rest.substr(0, comma))));
    if (out.city.empty() || !readState(t, trimmed(rest.substr(comma + 1)), out)) return false;
    return true;
  }
  // No comma: the state is the last word, or the longest state name at the end.
  const Words words = blankWords(withoutPeriods(rest));
  if (words.size() < 2) return false;
  for (std::size_t k = std::min(t.longestStateName, words.size() - 1); k >= 1; --k) {
    const std::string state = joined(words, words.size() - k);
    CityLine attempt = out;
    // Two letters that are no code make a city line only beside a ZIP
    // (12 MAIN ST is a street).
    const bool known = t.stateName.count(state) > 0 || t.stateCode.count(state) > 0;
    const bool usable = known || (k == 1 && out.zipForm != ZipForm::None);
    if (usable && readState(t, state, attempt)) {
      attempt.city = joined(words, 0, words.size() - k);
      out = attempt;
      return true;
    }
  }
  return false;
}

std::string standardCityLine(const CityLine& c) {
  std::string zip = c.zip;
  if (c.zipForm == ZipForm::Nine && zip.size() == 9) zip = zip.substr(0, 5) + "-" + zip.substr(5);
  std::string s = c.city + ", " + (c.code.empty() ? c.state : c.code);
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

std::vector<std::string> standardRecord(const Tables& t, const std::vector<std::string>& lines,
                                        const RecordShape& shape) {
  if (shape.kind == RecordKind::Empty || shape.kind == RecordKind::Unparsed) return lines;
  std::vector<std::string> out = lines;
  for (std::size_t i = 0; i < out.size() && static_cast<int>(i) < shape.used; ++i) {
    const int n = static_cast<int>(i);
    if (shape.kind == RecordKind::Foreign || n == 0 || n == shape.countryLine)
      out[i] = capitals(lines[i]);
    else if (n == shape.cityLine)
      out[i] = standardCityLine(shape.city);
    else
      out[i] = standardDeliveryLine(t, lines[i]);
  }
  return out;
}

}  // namespace postal
