// address_import.cpp - contacts to records, the CSV columns of the usual
// exports (their roles read by header_words.h), and the one-pass import
// into a list through a temporary file of its own, under the list's lock.
#include "interchange/address_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "charsets/charsets.h"
#include "charsets/text_cp437.h"
#include "interchange/csv_reader.h"
#include "interchange/header_words.h"
#include "interchange/vcard_reader.h"
#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"

using namespace maillist_detail;

namespace addr {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

std::string_view trimmedView(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }

std::string plainCount(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Splits text at its line breaks, trimming each piece and dropping empty ones.
void appendLinesOf(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      std::string piece = trimmed(text.substr(start, i - start));
      if (!piece.empty()) out.push_back(std::move(piece));
      start = i + 1;
    }
  }
}

}  // namespace

// [SECTION] contacts ---------------------------------------------------------------

std::string joinNonEmpty(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

bool isHomeCountry(std::string_view country) {
  std::string letters;
  for (char c : country)
    if (c != '.' && !isBlank(c)) letters += lower(c);
  return letters.empty() || letters == "us" || letters == "usa" || letters == "unitedstates" ||
         letters == "unitedstatesofamerica";
}

std::string cityLine(const std::string& city, const std::string& state, const std::string& zip) {
  std::string s = city;
  if (!state.empty()) s += (s.empty() ? "" : ", ") + state;
  if (!zip.empty()) s += (s.empty() ? "" : " ") + zip;
  return s;
}

namespace {

// Text written in Japanese (kana or ideographs) begins at U+3000: its UTF-8
// lead byte is 0xE3 or above.
bool inJapaneseScript(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0xE3 && c <= 0xEF) return true;
  return false;
}

std::string capitals(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::vector<std::string> cityLinesIn(AddressFormat format, const std::string& city,
                                     const std::string& state, const std::string& zip) {
  std::vector<std::string> out;
  switch (format) {
    case AddressFormat::CityStateZip:
    case AddressFormat::Japan:
      out.push_back(cityLine(city, state, zip));
      break;
    case AddressFormat::CityStateZipSpaced:  // "OTTAWA ON  K1A 0B1"
      out.push_back(joinNonEmpty({joinNonEmpty({city, state}, " "), zip}, "  "));
      break;
    case AddressFormat::ZipCity:
      out.push_back(joinNonEmpty({zip, city}, " "));
      break;
    case AddressFormat::ZipCityState:
      out.push_back(joinNonEmpty({zip, city, state}, " "));
      break;
    case AddressFormat::CityZip:
      out.push_back(joinNonEmpty({city, zip}, " "));
      break;
    case AddressFormat::CityLines:  // the post town, then the postcode
      out.push_back(joinNonEmpty({city, state}, " "));
      out.push_back(zip);
      break;
    case AddressFormat::StateCityZip:
      out.push_back(joinNonEmpty({state, city, zip}, " "));
      break;
  }
  std::vector<std::string> kept;
  for (std::string& line : out)
    if (!line.empty()) kept.push_back(std::move(line));
  return kept;
}

std::vector<std::string> destinationLines(const Contact& c) {
  const std::string city = trimmed(c.city), state = trimmed(c.state), zip = trimmed(c.zip);
  const std::string country = trimmed(c.country);
  const Country* known = findCountry(country);
  const bool home = isSenderCountry(country);
  const Country* layout = country.empty() ? senderCountry() : known;
  std::vector<std::string> out =
      cityLinesIn(layout != nullptr ? layout->format : AddressFormat::CityStateZip, city, state, zip);
  if (!home) out.push_back(known != nullptr ? known->name : capitals(country));
  return out;
}

// [SECTION] records ----------------------------------------------------------------

namespace {

// How much a line of the address matters when only six fit: the lowest
// rank goes first, of equal ranks the earliest.
enum Rank {
  kAttentionRank,  // an attention or c/o line
  kStreetRank,     // a street line other than the delivery line
  kCompanyRank,
  kKept,           // name, delivery line, city lines, country: never left out
};

struct Candidate {
  std::string text;     // code page 437
  int rank;
  int unprintable = 0;  // characters written as '?' for want of one
  const char* script = "";  // of the first of them
};

// Street lines a person writes to say whose care the letter goes in.
bool isAttentionLine(std::string_view line) {
  static constexpr const char* kStarts[] = {"c/o ", "c/o:", "attn", "attention", "z. hd", "z.hd", "zu h\xC3\xA4nden",
                                            "\xC3\xA0 l'attention", "a l'attention", "t.a.v", "a/c ", "presso "};
  std::string head;
  for (std::size_t i = 0; i < line.size() && head.size() < 20; ++i) head += lower(line[i]);
  for (const char* s : kStarts)
    if (head.rfind(s, 0) == 0) return true;
  return false;
}

// Leaves out the lines of least rank until six remain; what went is added to loss.
void keepSix(std::vector<Candidate>& lines, std::vector<Candidate>& dropped) {
  while (lines.size() > kRecordLines) {
    std::size_t worst = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rank < kKept && (worst == lines.size() || lines[i].rank < lines[worst].rank)) worst = i;
    if (worst == lines.size()) worst = lines.size() - 1;  // all kept: the last
    dropped.push_back(std::move(lines[worst]));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(worst));
  }
}

// The point to wrap a line at: the last blank within the first kLineChars,
// or npos when its first word alone is longer.
std::size_t wrapPoint(const std::string& text) {
  for (std::size_t i = kLineChars + 1; i-- > 1;)
    if (i < text.size() && text[i] == ' ') return i;
  return std::string::npos;
}

// The script of the first character of utf8 that code page 437 lacks, in
// words ("kanji"), or empty.
const char* scriptLacking(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    const std::string_view ch = utf8.substr(i, len);
    i += len;
    if (len == 1) continue;
    int changed = 0;
    if (utf8ToCp437(ch, changed) != "?") continue;
    uint32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < ch.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
    struct Range {
      uint32_t from, to;
      const char* name;
    };
    static constexpr Range kScripts[] = {
        {0x0370, 0x03FF, "Greek"},   {0x0400, 0x052F, "Cyrillic"}, {0x0530, 0x058F, "Armenian"},
        {0x0590, 0x05FF, "Hebrew"},  {0x0600, 0x06FF, "Arabic"},   {0x0900, 0x097F, "Devanagari"},
        {0x0E00, 0x0E7F, "Thai"},    {0x10A0, 0x10FF, "Georgian"}, {0x1100, 0x11FF, "hangul"},
        {0x3040, 0x30FF, "kana"},    {0x3400, 0x9FFF, "kanji"},    {0xAC00, 0xD7AF, "hangul"},
        {0xF900, 0xFAFF, "kanji"},   {0xFF00, 0xFFEF, "full-width forms"},
    };
    for (const Range& r : kScripts)
      if (cp >= r.from && cp <= r.to) return r.name;
    return "";
  }
  return "";
}

}  // namespace

std::vector<std::string> contactToRecord(const Contact& c, char separator, ImportCounts& counts, RecordLoss* loss) {
  // A line in code page 437, trimmed unless it is a line of the address as
  // given (whose blanks are the user's layout). One that began with the
  // separator character would read as a separator line and split the
  // record: its leading separators and blanks go.
  auto dropLeadingSeparators = [&](std::string& text) {
    if (text.empty() || text[0] != separator) return;
    std::size_t lead = 0;
    while (lead < text.size() && (text[lead] == separator || isBlank(text[lead]))) ++lead;
    counts.changed += static_cast<int>(std::count(text.begin(), text.begin() + lead, separator));
    text.erase(0, lead);
  };
  auto convert = [&](const std::string& utf8, int rank, bool asGiven = false) {
    Candidate line{utf8ToCp437(utf8, counts.changed), rank};
    std::string& text = line.text;
    if (!asGiven) text = trimmed(text);
    dropLeadingSeparators(text);
    if (text.find('?') != std::string::npos) {
      line.unprintable = std::max(0, static_cast<int>(std::count(text.begin(), text.end(), '?') -
                                                      std::count(utf8.begin(), utf8.end(), '?')));
      if (line.unprintable > 0) line.script = scriptLacking(utf8);
    }
    return line;
  };

  std::vector<Candidate> lines;
  lines.reserve(kRecordLines + 2);
  if (!c.lines.empty()) {
    // The address as given: keep inner empty lines, drop trailing ones;
    // beyond six, the first line and the last five.
    for (const std::string& l : c.lines) lines.push_back(convert(l, kStreetRank, true));
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    if (!lines.empty()) lines.front().rank = kKept;
    for (std::size_t i = lines.size(), n = 0; i-- > 1 && n < kRecordLines - 1; ++n) lines[i].rank = kKept;
  } else {
    // Lines that hold nothing printable are left out.
    auto add = [&](const std::string& utf8, int rank) {
      Candidate line = convert(utf8, rank);
      if (!line.text.empty()) lines.push_back(std::move(line));
    };
    const std::string name = trimmed(c.name), company = trimmed(c.company);
    add(name, kKept);
    if (!sameText(company, name)) add(company, kCompanyRank);
    add(trimmed(c.attention), kAttentionRank);
    std::vector<std::string> street;
    for (const std::string& s : c.street) appendLinesOf(s, street);
    std::vector<Candidate> converted;
    for (const std::string& s : street) {
      Candidate line = convert(s, isAttentionLine(s) ? kAttentionRank : kStreetRank);
      if (!line.text.empty()) converted.push_back(std::move(line));
    }
    if (!converted.empty()) converted.back().rank = kKept;  // the delivery line
    const std::vector<std::string> last = destinationLines(c);
    const Country* known = findCountry(trimmed(c.country));
    const bool japanese = known != nullptr && known->format == AddressFormat::Japan &&
                          (inJapaneseScript(c.city) || inJapaneseScript(c.state) ||
                           (!c.street.empty() && inJapaneseScript(c.street.front())));
    if (japanese) {
      // Japanese order, from the largest part to the addressee: postal
      // code, prefecture and city, street, company, name; the country last.
      std::vector<Candidate> jp;
      auto put = [&](const std::string& utf8) {
        Candidate line = convert(utf8, kKept);
        if (!line.text.empty()) jp.push_back(std::move(line));
      };
      put(trimmed(c.zip));
      put(trimmed(c.state) + trimmed(c.city));
      for (Candidate& s : converted) jp.push_back(std::move(s));
      for (std::size_t i = lines.size(); i-- > 0;) jp.push_back(std::move(lines[i]));
      if (!isSenderCountry(c.country)) put(known->name);
      lines = std::move(jp);
    } else {
      for (Candidate& s : converted) lines.push_back(std::move(s));
      for (const std::string& l : last) add(l, kKept);
    }
  }
  RecordLoss scratch;
  RecordLoss& lost = loss != nullptr ? *loss : scratch;
  lost = {};
  if (lines.size() > kRecordLines) {
    ++counts.shortened;
    std::vector<Candidate> dropped;
    keepSix(lines, dropped);
    counts.dropped += static_cast<int>(dropped.size());
    for (const Candidate& d : dropped) lost.dropped.push_back(d.text);
  }
  // A long line wraps at a word onto a free line; only without one is it cut.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.size() <= kLineChars || lines.size() >= kRecordLines) continue;
    const std::size_t at = wrapPoint(lines[i].text);
    if (at == std::string::npos) continue;
    Candidate rest = lines[i];
    rest.text = trimmed(std::string_view(lines[i].text).substr(at));
    dropLeadingSeparators(rest.text);  // a wrapped half is a line of its own
    if (rest.text.empty()) continue;
    lines[i].text = trimmed(std::string_view(lines[i].text).substr(0, at));
    ++counts.wrapped;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }

  std::vector<std::string> record;
  bool any = false;
  for (Candidate& line : lines) {
    std::string& text = line.text;
    if (text.size() > kLineChars) {
      ++counts.cut;
      lost.cut.push_back(text);
      text.resize(kLineChars);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    lost.unprintable += line.unprintable;
    std::size_t shown = 0;
    for (char ch : text) shown += ch != ' ' ? 1 : 0;
    if (line.unprintable > 0 && static_cast<std::size_t>(line.unprintable) * 2 > shown) lost.mostlyUnprintable = true;
    if (line.unprintable > 0 && lost.script.empty()) lost.script = line.script;
    any = any || text.find_first_not_of(' ') != std::string::npos;
    record.push_back(std::move(text));
  }
  if (!any) {
    record.clear();
    lost = {};
  }
  counts.unprintable += lost.unprintable;
  return record;
}

void nameRecord(ImportCounts& counts, std::string line) {
  if (counts.named.size() < kNamedRecords)
    counts.named.push_back(std::move(line));
  else
    ++counts.namedMore;
}

std::string recordName(std::size_t number, std::string_view name) {
  std::string shown = trimmed(name);
  for (char& ch : shown)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  if (shown.size() > 40) {
    std::size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  std::string out = "record " + std::to_string(number);
  if (!shown.empty()) out += " (" + shown + ")";
  return out;
}

std::string contactLabel(const Contact& c) {
  for (const std::string* s : {&c.name, &c.company})
    if (!trimmed(*s).empty()) return trimmed(*s);
  for (const std::string& l : c.lines)
    if (!trimmed(l).empty()) return trimmed(l);
  return c.street.empty() ? std::string() : trimmed(c.street.front());
}

std::string describeLoss(const RecordLoss& loss, bool leftOut) {
  std::vector<std::string> parts;
  auto quoted = [](const std::vector<std::string>& cp437) {
    std::string s;
    for (const std::string& t : cp437) s += (s.empty() ? "'" : ", '") + cp437ToUtf8(t) + "'";
    return s;
  };
  if (leftOut) {
    parts.push_back("left out: " + plainCount(loss.unprintable, "character", "characters") +
                    (loss.script.empty() ? "" : " in " + loss.script) +
                    " that the list cannot hold would print as '?' (--keep-unprintable adds it so)");
  } else {
    if (!loss.dropped.empty()) parts.push_back("dropped " + quoted(loss.dropped));
    for (const std::string& t : loss.cut)
      parts.push_back("cut '" + cp437ToUtf8(t) + "' to " + std::to_string(kLineChars) + " characters");
    if (loss.unprintable > 0)
      parts.push_back(plainCount(loss.unprintable, "character", "characters") +
                      (loss.script.empty() ? "" : " in " + loss.script) + " that the list cannot hold written as '?'");
  }
  return joinNonEmpty(parts, "; ");
}

// [SECTION] CSV mapping ------------------------------------------------------------

namespace {

struct RoleWords {
  Role role;
  const char* name;  // the keyword
  const char* what;  // in a note: "both hold the city"
};
static constexpr RoleWords kRoleWords[kRoles] = {
    {Role::Ignore, "ignore", "nothing"},           {Role::Name, "name", "the name"},
    {Role::First, "first", "the name"},            {Role::Middle, "middle", "the name"},
    {Role::Last, "last", "the name"},              {Role::Suffix, "suffix", "the name"},
    {Role::Company, "company", "the company"},     {Role::Attention, "attention", "the attention line"},
    {Role::Street, "street", "the street"},        {Role::Street2, "street2", "a second street line"},
    {Role::Street3, "street3", "a second street line"}, {Role::House, "house", "the house number"},
    {Role::PoBox, "pobox", "the PO box"},          {Role::City, "city", "the city"},
    {Role::State, "state", "the state"},           {Role::Zip, "zip", "the postal code"},
    {Role::Country, "country", "the country"},     {Role::Label, "label", "the address"},
    {Role::Order, "order", "the order number"},    {Role::Line1, "line1", "the address"},
    {Role::Line2, "line2", "the address"},         {Role::Line3, "line3", "the address"},
    {Role::Line4, "line4", "the address"},         {Role::Line5, "line5", "the address"},
    {Role::Line6, "line6", "the address"},
};

// Other words a column map may use for a role.
struct RoleSynonym {
  const char* word;
  Role role;
};
static constexpr RoleSynonym kRoleSynonyms[] = {
    {"fullname", Role::Name},       {"firstname", Role::First},     {"given", Role::First},
    {"middlename", Role::Middle},   {"lastname", Role::Last},       {"surname", Role::Last},
    {"family", Role::Last},         {"organisation", Role::Company}, {"organization", Role::Company},
    {"org", Role::Company},         {"co", Role::Attention},        {"c/o", Role::Attention},
    {"attn", Role::Attention},      {"address", Role::Street},      {"street1", Role::Street},
    {"address1", Role::Street},     {"address2", Role::Street2},    {"address3", Role::Street3},
    {"housenumber", Role::House},   {"number", Role::House},        {"box", Role::PoBox},
    {"town", Role::City},           {"locality", Role::City},       {"suburb", Role::City},
    {"province", Role::State},      {"region", Role::State},        {"county", Role::State},
    {"zipcode", Role::Zip},         {"postcode", Role::Zip},        {"postalcode", Role::Zip},
    {"postal", Role::Zip},          {"plz", Role::Zip},             {"ordernumber", Role::Order},
    {"orderid", Role::Order},       {"none", Role::Ignore},         {"skip", Role::Ignore},
};

static constexpr const char* kGroupNames[kGroups] = {"shipping", "plain", "billing", "business", "home", "other"};

int roleIndex(Role r) { return static_cast<int>(r); }
bool isNameRole(Role r) { return r >= Role::Name && r <= Role::Suffix; }
bool isLineRole(Role r) { return r >= Role::Line1 && r <= Role::Line6; }
// The parts of an address proper (not who it is for).
bool isAddressRole(Role r) { return (r >= Role::Attention && r <= Role::Label) && r != Role::Order; }
bool isStreetish(Role r) {
  return r == Role::Street || r == Role::Street2 || r == Role::Street3 || r == Role::PoBox || r == Role::Label;
}

std::string quotedHeader(const std::string& h) {
  std::string name = trimmed(h);
  if (name.size() > 30) {
    std::size_t cut = 30;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut) + "...";
  }
  return "\"" + name + "\"";
}

// The columns of a header as a message lists them: the first eight.
std::string foundColumns(const std::vector<std::string>& header) {
  std::string list;
  std::size_t shown = 0;
  for (const std::string& h : header) {
    if (shown == 8) {
      list += ", ...";
      break;
    }
    // UTF-8, as every message: the window converts it for its font.
    list += (shown++ == 0 ? "" : ", ") + quotedHeader(h);
  }
  return list.empty() ? "none" : list;
}

// [SECTION] values ----------------------------------------------------------------

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Two-letter codes of the US states and territories and Canada's provinces.
bool isStateCode(std::string_view s) {
  static constexpr const char kCodes[] =
      "AL AK AZ AR CA CO CT DE DC FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND "
      "OH OK OR PA RI SC SD TN TX UT VT VA WA WV WI WY AS GU MP PR VI AA AE AP AB BC MB NB NL NS NT NU ON PE QC "
      "SK YT";
  if (s.size() != 2) return false;
  const char a = static_cast<char>(s[0] & ~0x20), b = static_cast<char>(s[1] & ~0x20);
  for (std::size_t i = 0; i + 1 < sizeof kCodes; i += 3)
    if (kCodes[i] == a && kCodes[i + 1] == b) return true;
  return false;
}

// A postal code of the US, or of the sender's country, or of Canada or the UK.
bool looksLikePostalCode(std::string_view v) {
  if ((v.size() == 5 || v.size() == 9) && allDigits(v)) return true;
  if (v.size() == 10 && v[5] == '-' && allDigits(v.substr(0, 5)) && allDigits(v.substr(6))) return true;
  for (const char* code : {"CA", "GB"})
    if (const Country* c = findCountry(code); c != nullptr && postalCodeMatches(*c, v)) return true;
  const Country* sender = senderCountry();
  return sender != nullptr && !sender->postalPatterns.empty() && postalCodeMatches(*sender, v);
}

// A cell's text without the marks spreadsheets and shops put in front to
// keep it text: ="02840" and =02840 anywhere; '02840 in a postal code.
std::string_view withoutTextMarks(std::string_view v, bool postalCode) {
  if (v.size() >= 3 && v[0] == '=' && v[1] == '"' && v.back() == '"') return v.substr(2, v.size() - 3);
  if (postalCode && !v.empty() && (v[0] == '\'' || v[0] == '=')) return trimmedView(v.substr(1));
  return v;
}

// What the values of column i of the sample rows look like, for a header
// whose words leave the column open.
struct ValueShapes {
  int values = 0, zips = 0, states = 0, countries = 0;
  int streets = 0;  // a number and words: a street line
  int words = 0;    // words without a number: a place
  bool most(int n) const { return n * 5 >= values * 4; }
};
ValueShapes valueShapes(const std::vector<std::vector<std::string>>& sample, std::size_t i) {
  ValueShapes shapes;
  for (const auto& row : sample) {
    if (i >= row.size()) continue;
    const std::string v = trimmed(withoutTextMarks(trimmedView(row[i]), true));
    if (v.empty()) continue;
    ++shapes.values;
    shapes.zips += looksLikePostalCode(v) ? 1 : 0;
    shapes.states += isStateCode(v) ? 1 : 0;
    shapes.countries += v.size() > 1 && findCountry(v) != nullptr ? 1 : 0;
    const bool digit = v.find_first_of("0123456789") != std::string::npos;
    const bool letters = std::any_of(v.begin(), v.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
    const bool mail = v.find('@') != std::string::npos;
    shapes.streets += digit && letters && v.find(' ') != std::string::npos && !mail ? 1 : 0;
    shapes.words += !digit && letters && !mail && v.size() <= 40 ? 1 : 0;
  }
  return shapes;
}

}  // namespace

const char* roleName(Role role) {
  const int i = roleIndex(role);
  return i >= 0 && i < kRoles ? kRoleWords[i].name : "ignore";
}

bool roleFromName(std::string_view name, Role& role) {
  std::string key;
  for (char ch : trimmed(name))
    if (ch != ' ' && ch != '-' && ch != '_' && ch != '.') key += lower(ch);
  for (const RoleWords& r : kRoleWords)
    if (key == r.name) return role = r.role, true;
  for (const RoleSynonym& s : kRoleSynonyms)
    if (key == s.word) return role = s.role, true;
  return false;
}

const char* groupName(Group group) {
  const int i = static_cast<int>(group);
  return i >= 0 && i < kGroups ? kGroupNames[i] : "plain";
}

bool mappingUsable(const FileMapping& mapping) {
  for (const ColumnMap& c : mapping.columns)
    if (c.role == Role::Name || c.role == Role::First || c.role == Role::Last || c.role == Role::Company ||
        c.role == Role::Street || c.role == Role::Label || isLineRole(c.role))
      return true;
  return false;
}

namespace {

// The group that holds most of the address columns (of equal ones the
// first in the order of choice).
Group mainGroup(const FileMapping& m) {
  int count[kGroups] = {};
  for (const ColumnMap& c : m.columns)
    if (isAddressRole(c.role)) ++count[static_cast<int>(c.group)];
  int best = static_cast<int>(Group::Plain);
  for (int g = 0; g < kGroups; ++g)
    if (count[g] > count[best]) best = g;
  return static_cast<Group>(best);
}

bool hasRole(const FileMapping& m, Role r) {
  for (const ColumnMap& c : m.columns)
    if (c.role == r) return true;
  return false;
}

// Whether a mapping gives whole addresses, and if not why, for a person to look.
void judge(FileMapping& m, const std::vector<std::vector<std::string>>& sample) {
  bool street = false, cityOrZip = false, lines = false, who = false;
  int streetColumn = -1;
  for (std::size_t i = 0; i < m.columns.size(); ++i) {
    const Role r = m.columns[i].role;
    if (isStreetish(r)) street = true;
    if (r == Role::Street && streetColumn < 0) streetColumn = static_cast<int>(i);
    cityOrZip = cityOrZip || r == Role::City || r == Role::Zip || r == Role::Label;
    lines = lines || isLineRole(r);
    who = who || isNameRole(r) || r == Role::Company;
  }
  // A newsletter's one address field holds the whole address.
  bool whole = false;
  for (const auto& row : sample)
    if (streetColumn >= 0 && static_cast<std::size_t>(streetColumn) < row.size() &&
        row[static_cast<std::size_t>(streetColumn)].find("  ") != std::string::npos)
      whole = true;
  m.unsure = false;
  m.reason.clear();
  if (lines) {
  } else if (!street) {
    m.reason = "no column holds a street or address line";
  } else if (!cityOrZip && !whole) {
    m.reason = "no column holds the city or the postal code";
  } else if (!who) {
    m.reason = "no column holds a name or company";
  }
  if (m.reason.empty() && !m.note.empty()) m.reason = m.note.substr(0, m.note.find("; "));
  m.unsure = !m.reason.empty();
}

}  // namespace

FileMapping mapHeader(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& sample) {
  FileMapping m;
  m.columns.resize(header.size());
  std::vector<HeaderReading> readings(header.size());
  bool geolocated = false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    readings[i] = readHeader(header[i]);
    geolocated = geolocated || readings[i].geolocation;
  }
  for (std::size_t i = 0; i < header.size(); ++i) {
    ColumnMap& c = m.columns[i];
    c.header = header[i];
    c.role = readings[i].role;
    c.group = readings[i].group;
    if (readings[i].onlyRegion && geolocated) c.role = Role::Ignore;  // where they signed up
  }
  // "Nom" beside "Prénom", "Nombre" beside "Apellidos": the other half of the name.
  {
    bool first = false, last = false;
    for (const ColumnMap& c : m.columns) {
      first = first || (c.role == Role::First && c.group == Group::Plain);
      last = last || (c.role == Role::Last && c.group == Group::Plain);
    }
    for (std::size_t i = 0; i < header.size(); ++i)
      if (readings[i].bareName && m.columns[i].role == Role::Name && first != last)
        m.columns[i].role = first ? Role::Last : Role::First;
  }
  // Of two columns for one part the first is taken, but a state's code
  // after its name, and a street's numbered lines before its joined one.
  int taken[kGroups][kRoles];
  for (auto& g : taken)
    for (int& column : g) column = -1;
  int ambiguous = 0;
  for (std::size_t i = 0; i < header.size(); ++i) {
    ColumnMap& c = m.columns[i];
    if (c.role == Role::Ignore || c.role == Role::House) continue;  // house numbers join
    int& slot = taken[static_cast<int>(c.group)][roleIndex(c.role)];
    if (slot >= 0) {
      const std::size_t before = static_cast<std::size_t>(slot);
      if (c.role == Role::Street && readings[before].joinedStreet != readings[i].joinedStreet) {
        if (readings[i].joinedStreet) {
          c.role = Role::Ignore;
          continue;
        }
        m.columns[before].role = Role::Ignore;  // the separate lines win
      } else {
        const bool later = c.role == Role::State && readings[i].code && !readings[before].code;
        if (ambiguous++ < 3)
          m.note += std::string(m.note.empty() ? "" : "; ") + "\"" + trimmed(header[before]) + "\" and \"" +
                    trimmed(header[i]) + "\" both hold " + kRoleWords[roleIndex(c.role)].what + ": \"" +
                    trimmed(header[later ? i : before]) + "\" was taken";
        if (!later) {
          c.role = Role::Ignore;
          continue;
        }
        m.columns[before].role = Role::Ignore;
      }
    }
    slot = static_cast<int>(i);
  }
  // Beside a billing or shipping name, a plain "Name" is the order's number.
  bool groupNamed = false;
  for (const ColumnMap& c : m.columns)
    groupNamed = groupNamed || (isNameRole(c.role) && c.group != Group::Plain);
  const int plainName = taken[static_cast<int>(Group::Plain)][roleIndex(Role::Name)];
  if (groupNamed && plainName >= 0 && readings[static_cast<std::size_t>(plainName)].bareName)
    m.columns[static_cast<std::size_t>(plainName)].role = Role::Order;
  // An address whose street is in one group and its city in another (a
  // shop's "Street 1" beside its "Ship City") is one address.
  for (int a = 0; a < kGroups; ++a)
    for (int b = a + 1; b < kGroups; ++b) {
      bool inA[kRoles] = {}, inB[kRoles] = {}, overlap = false;
      for (const ColumnMap& c : m.columns) {
        if (!isAddressRole(c.role)) continue;
        if (static_cast<int>(c.group) == a) inA[roleIndex(c.role)] = true;
        if (static_cast<int>(c.group) == b) inB[roleIndex(c.role)] = true;
      }
      bool streetA = false, streetB = false, placeA = false, placeB = false;
      for (int r = 0; r < kRoles; ++r) {
        overlap = overlap || (inA[r] && inB[r]);
        const bool s = isStreetish(static_cast<Role>(r)), p = r == roleIndex(Role::City) || r == roleIndex(Role::Zip);
        streetA = streetA || (inA[r] && s), streetB = streetB || (inB[r] && s);
        placeA = placeA || (inA[r] && p), placeB = placeB || (inB[r] && p);
      }
      if (overlap || !((streetA && !placeA && placeB && !streetB) || (streetB && !placeB && placeA && !streetA)))
        continue;
      for (ColumnMap& c : m.columns)
        if (isAddressRole(c.role) && static_cast<int>(c.group) == b) c.group = static_cast<Group>(a);
    }
  // Where the words leave it open, the values of the first rows decide.
  const Group main = mainGroup(m);
  for (std::size_t i = 0; i < header.size(); ++i) {
    ColumnMap& c = m.columns[i];
    if (c.role != Role::Ignore || !readings[i].open) continue;
    const ValueShapes v = valueShapes(sample, i);
    if (v.values == 0) continue;
    Role r = Role::Ignore;
    if (v.states == v.values && !hasRole(m, Role::State)) r = Role::State;
    else if (v.most(v.zips) && !hasRole(m, Role::Zip)) r = Role::Zip;
    else if (v.most(v.countries) && !hasRole(m, Role::Country)) r = Role::Country;
    if (r == Role::Ignore) continue;
    c.role = r;
    c.group = main;
    c.fromValues = true;
  }
  for (std::size_t i = 0; i < header.size(); ++i)
    if (m.columns[i].role == Role::Order && m.orderColumn < 0) m.orderColumn = static_cast<int>(i);
  judge(m, sample);
  return m;
}

bool applyColumnMap(std::string_view roles, FileMapping& mapping, std::string& error) {
  struct Pair {
    Role role;
    std::size_t column;
  };
  std::vector<Pair> pairs;
  std::vector<std::string> headers;
  for (const ColumnMap& c : mapping.columns) headers.push_back(c.header);
  // ROLE=COLUMN, apart by commas; a column name may be quoted.
  std::size_t i = 0;
  while (i < roles.size()) {
    std::size_t end = i;
    bool quoted = false;
    while (end < roles.size() && (quoted || roles[end] != ',')) {
      if (roles[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string item = trimmed(roles.substr(i, end - i));
    i = end + 1;
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) {
      error = "\"" + item + "\" in the map is not ROLE=COLUMN (e.g. street=\"Ship Address1\" or street=3)";
      return false;
    }
    const std::string roleText = trimmed(item.substr(0, eq));
    std::string columnText = trimmed(item.substr(eq + 1));
    if (columnText.size() >= 2 && columnText.front() == '"' && columnText.back() == '"')
      columnText = trimmed(columnText.substr(1, columnText.size() - 2));
    Role role;
    if (!roleFromName(roleText, role)) {
      std::string all;
      for (const RoleWords& r : kRoleWords)
        if (!isLineRole(r.role)) all += std::string(all.empty() ? "" : ", ") + r.name;
      error = "unknown role \"" + roleText + "\" in the map (roles: " + all + ", line1 ... line6)";
      return false;
    }
    if (columnText.empty()) {
      error = "the map gives " + std::string(roleName(role)) + " no column";
      return false;
    }
    std::size_t column = headers.size();
    if (allDigits(columnText)) {
      const long n = columnText.size() > 6 ? 0 : std::atol(columnText.c_str());
      if (n < 1 || static_cast<std::size_t>(n) > headers.size()) {
        error = "the map names column " + columnText + ", but the file has " +
                std::to_string(headers.size()) + (headers.size() == 1 ? " column" : " columns");
        return false;
      }
      column = static_cast<std::size_t>(n - 1);
    } else {
      for (std::size_t k = 0; k < headers.size() && column == headers.size(); ++k)
        if (sameText(trimmed(headers[k]), columnText)) column = k;
      // Failing the text itself, the same words ("ship city" for "Ship-City").
      const std::vector<std::string> words = headerWords(columnText);
      for (std::size_t k = 0; k < headers.size() && column == headers.size(); ++k)
        if (!words.empty() && headerWords(headers[k]) == words) column = k;
      if (column == headers.size()) {
        error = "the map names the column \"" + columnText + "\", which the file does not have (its columns: " +
                foundColumns(headers) + ")";
        return false;
      }
    }
    for (const Pair& p : pairs)
      if (p.column == column && p.role != role) {
        error = "the map gives the column " + quotedHeader(headers[column]) + " two roles, " + roleName(p.role) +
                " and " + roleName(role);
        return false;
      }
    pairs.push_back({role, column});
  }
  if (pairs.empty()) return true;
  const Group main = mainGroup(mapping);
  // A role the map names belongs to its columns only.
  for (const Pair& p : pairs)
    if (p.role != Role::Ignore)
      for (std::size_t k = 0; k < mapping.columns.size(); ++k)
        if (mapping.columns[k].role == p.role && !mapping.columns[k].fromMap) mapping.columns[k].role = Role::Ignore;
  for (const Pair& p : pairs) {
    ColumnMap& c = mapping.columns[p.column];
    const HeaderReading words = readHeader(c.header);
    c.role = p.role;
    c.group = p.role == Role::Ignore ? c.group : words.groupNamed && !isNameRole(p.role) ? words.group
                                      : isNameRole(p.role) || p.role == Role::Order      ? Group::Plain
                                                                                          : main;
    c.fromMap = true;
    c.fromValues = false;
  }
  mapping.orderColumn = -1;
  for (std::size_t k = 0; k < mapping.columns.size(); ++k)
    if (mapping.columns[k].role == Role::Order && mapping.orderColumn < 0) mapping.orderColumn = static_cast<int>(k);
  mapping.note.clear();
  return true;
}

std::vector<std::string> describeMapping(const FileMapping& mapping) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < mapping.columns.size(); ++i) {
    const ColumnMap& c = mapping.columns[i];
    std::string line = std::to_string(i + 1) + " " + quotedHeader(c.header) + ": " + roleName(c.role);
    if (c.role != Role::Ignore && c.group != Group::Plain) line += std::string(" (") + groupName(c.group) + ")";
    if (c.fromMap) line += ", as the map says";
    else if (c.fromValues) line += ", by its values";
    out.push_back(std::move(line));
  }
  return out;
}

namespace {

// A newsletter service's single address field: "1 Main St  Apt 2  Salem  OR
// 97301  US", its parts apart by two blanks (four where one is empty); or
// two to four parts, the last the city line, with the country's code at its
// end after a postal code ("12 King St W  Toronto ON M5H 1A1 CA", "Storgatan
// 1  22350 Lund SE", or "... CC=CA").
bool splitByDoubleBlanks(const std::string& field, Contact& c) {
  if (field.find("  ") == std::string::npos && field.find("CC=") == std::string::npos) return false;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = field.find("  ", start);
    parts.push_back(trimmed(field.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  if (parts.size() == 5) parts.insert(parts.begin() + 1, "");  // no second street line
  if (parts.size() == 6) {
    for (int k : {0, 1})
      if (!parts[k].empty()) c.street.push_back(parts[k]);
    c.city = parts[2];
    c.state = parts[3];
    c.zip = parts[4];
    c.country = parts[5];
    return true;
  }
  std::vector<std::string> kept;
  for (std::string& p : parts)
    if (!p.empty()) kept.push_back(std::move(p));
  if (kept.size() < 2 || kept.size() > 4) return false;
  // The country's code: "CC=CA" as a part or at the end, or a last word of
  // two capitals after a postal code.
  std::string country;
  std::string last = kept.back();
  const std::size_t cc = last.rfind("CC=");
  if (cc != std::string::npos && (cc == 0 || last[cc - 1] == ' ')) {
    country = trimmed(last.substr(cc + 3));
    last = trimmed(last.substr(0, cc));
  } else {
    const std::size_t blank = last.rfind(' ');
    const std::string code = blank == std::string::npos ? "" : last.substr(blank + 1);
    const std::string before = blank == std::string::npos ? "" : trimmed(last.substr(0, blank));
    const bool capitals = code.size() == 2 && isUpperAscii(code[0]) && isUpperAscii(code[1]);
    if (capitals && before.find_first_of("0123456789") != std::string::npos && findCountry(code) != nullptr) {
      country = code;
      last = before;
    }
  }
  if (country.empty() || findCountry(country) == nullptr) return false;
  if (last.empty()) {
    kept.pop_back();
    if (kept.size() < 2) return false;
    last = kept.back();
  }
  kept.pop_back();
  for (std::string& s : kept) c.street.push_back(std::move(s));
  c.country = country;
  // "Toronto ON M5H 1A1": the postal code of the country's shape at the
  // end, a state's code before it, the city the rest.
  const Country* known = findCountry(country);
  std::vector<std::string> words;
  for (std::size_t a = 0; a < last.size();) {
    const std::size_t b = std::min(last.find(' ', a), last.size());
    if (b > a) words.push_back(last.substr(a, b - a));
    a = b + 1;
  }
  for (std::size_t n : {std::size_t{2}, std::size_t{1}}) {
    if (words.size() < n + 1) continue;
    std::string zip;
    for (std::size_t k = words.size() - n; k < words.size(); ++k) zip += (zip.empty() ? "" : " ") + words[k];
    if (!postalCodeMatches(*known, zip)) continue;
    std::size_t cityWords = words.size() - n;
    const std::string& state = words[cityWords - 1];
    if (cityWords >= 2 && state.size() >= 2 && state.size() <= 3 &&
        std::all_of(state.begin(), state.end(), [](char ch) { return isUpperAscii(ch); })) {
      c.state = state;
      --cityWords;
    }
    for (std::size_t k = 0; k < cityWords; ++k) c.city += (k == 0 ? "" : " ") + words[k];
    c.zip = zip;
    return true;
  }
  // "22350 Lund": the postal code in front.
  for (std::size_t n : {std::size_t{2}, std::size_t{1}}) {
    if (words.size() < n + 1) continue;
    std::string zip;
    for (std::size_t k = 0; k < n; ++k) zip += (zip.empty() ? "" : " ") + words[k];
    if (!postalCodeMatches(*known, zip)) continue;
    for (std::size_t k = n; k < words.size(); ++k) c.city += (k == n ? "" : " ") + words[k];
    c.zip = zip;
    return true;
  }
  c.city = last;
  return true;
}

// A US postal code a spreadsheet kept as a number, its leading zeros lost:
// 2840 is 02840, and 9 digits (or fewer) of a ZIP+4 are 5+4.
std::string zipFromNumber(std::string_view digits) {
  if (!allDigits(digits) || digits.size() < 3 || digits.size() > 9) return std::string(digits);
  if (digits.size() <= 5) return std::string(5 - digits.size(), '0') + std::string(digits);
  if (digits.size() < 7) return std::string(digits);  // neither
  const std::string nine = std::string(9 - digits.size(), '0') + std::string(digits);
  return nine.substr(0, 5) + "-" + nine.substr(5);
}

// Whether a row with this country goes to the US (no country: the sender's is).
bool usRow(std::string_view country) {
  if (!trimmed(country).empty()) return isHomeCountry(country);
  const Country* sender = senderCountry();
  return sender == nullptr || sender->code == "US";
}

}  // namespace

namespace {

Contact contactFromRow(const FileMapping& map, const std::vector<std::string>& row, const std::vector<bool>* numeric) {
  std::string_view value[kGroups][kRoles];
  std::string house[kGroups];
  bool zipNumber[kGroups] = {};
  const std::size_t n = std::min(row.size(), map.columns.size());
  for (std::size_t i = 0; i < n; ++i) {
    const ColumnMap& c = map.columns[i];
    if (c.role == Role::Ignore || c.role == Role::Order) continue;
    const int g = static_cast<int>(c.group);
    // Line n of our own export is taken as it is, blanks included.
    std::string_view v = isLineRole(c.role) ? std::string_view(row[i]) : trimmedView(row[i]);
    v = withoutTextMarks(v, c.role == Role::Zip);
    if (v.empty()) continue;
    if (c.role == Role::House) {
      house[g] += (house[g].empty() ? "" : " ") + std::string(v);
      continue;
    }
    std::string_view& slot = value[g][roleIndex(c.role)];
    if (slot.empty()) slot = v;
    if (c.role == Role::Zip && numeric != nullptr && i < numeric->size() && (*numeric)[i]) zipNumber[g] = true;
  }
  auto text = [](std::string_view v) { return std::string(v); };
  Contact contact;
  const auto& plain = value[static_cast<int>(Group::Plain)];
  bool anyLine = false;
  for (int k = 0; k < kRecordLines; ++k) anyLine = anyLine || !plain[roleIndex(Role::Line1) + k].empty();
  if (anyLine) {
    for (int k = 0; k < kRecordLines; ++k) contact.lines.push_back(text(plain[roleIndex(Role::Line1) + k]));
    return contact;
  }

  // The whole name, else its parts.
  auto nameIn = [&](int g) {
    std::string name = text(value[g][roleIndex(Role::Name)]);
    if (name.empty())
      for (Role r : {Role::First, Role::Middle, Role::Last, Role::Suffix})
        if (!value[g][roleIndex(r)].empty()) name += (name.empty() ? "" : " ") + text(value[g][roleIndex(r)]);
    return name;
  };
  // The first address (shipping, plain, billing, business, home, other)
  // that has a street, else the first that has anything.
  auto hasStreet = [&](int g) {
    for (Role r : {Role::Street, Role::Street2, Role::Street3, Role::PoBox, Role::Label})
      if (!value[g][roleIndex(r)].empty()) return true;
    return !house[g].empty();
  };
  auto hasAny = [&](int g) {
    for (int r = roleIndex(Role::Street); r <= roleIndex(Role::Label); ++r)
      if (!value[g][r].empty()) return true;
    return !house[g].empty();
  };
  int chosen = -1;
  for (int g = 0; g < kGroups && chosen < 0; ++g)
    if (hasStreet(g)) chosen = g;
  for (int g = 0; g < kGroups && chosen < 0; ++g)
    if (hasAny(g)) chosen = g;
  const int p = static_cast<int>(Group::Plain);
  // "Shipping Name" with the shipping address; else the plain name, else
  // any group's.
  contact.name = chosen >= 0 ? nameIn(chosen) : std::string();
  if (contact.name.empty()) contact.name = nameIn(p);
  for (int g = 0; g < kGroups && contact.name.empty(); ++g) contact.name = nameIn(g);
  contact.company = text(chosen >= 0 && !value[chosen][roleIndex(Role::Company)].empty()
                             ? value[chosen][roleIndex(Role::Company)]
                             : value[p][roleIndex(Role::Company)]);
  if (chosen < 0) return contact;
  const auto& a = value[chosen];
  auto at = [&](Role r) { return a[roleIndex(r)]; };
  contact.attention = text(at(Role::Attention).empty() ? value[p][roleIndex(Role::Attention)] : at(Role::Attention));
  const bool structured = !at(Role::Street).empty() || !at(Role::Street2).empty() || !at(Role::Street3).empty() ||
                          !at(Role::PoBox).empty() || !at(Role::City).empty() || !at(Role::Zip).empty() ||
                          !house[chosen].empty();
  if (!structured && !at(Role::Label).empty()) {
    // Only a formatted address: its lines follow the name and company.
    contact.street.push_back(text(at(Role::Label)));
    return contact;
  }
  const bool onlyStreet = at(Role::Street2).empty() && at(Role::Street3).empty() && at(Role::City).empty() &&
                          at(Role::State).empty() && at(Role::Zip).empty() && at(Role::Country).empty();
  if (onlyStreet && house[chosen].empty() && splitByDoubleBlanks(text(at(Role::Street)), contact)) return contact;
  std::string street = text(at(Role::Street));
  if (!house[chosen].empty()) street += (street.empty() ? "" : " ") + house[chosen];
  if (!street.empty()) contact.street.push_back(street);
  for (Role r : {Role::Street2, Role::Street3, Role::PoBox})
    if (!at(r).empty()) contact.street.push_back(text(at(r)));
  contact.city = text(at(Role::City));
  contact.state = text(at(Role::State));
  contact.zip = text(at(Role::Zip));
  contact.country = text(at(Role::Country));
  if (zipNumber[chosen] && usRow(contact.country)) contact.zip = zipFromNumber(contact.zip);
  return contact;
}

}  // namespace

// [SECTION] files ------------------------------------------------------------------

namespace {

using Fd = plat::UniqueFd;
constexpr int kPreambleRows = 30;            // rows looked at for the header
constexpr std::size_t kSampleRows = 20;      // rows whose values help the header's words
constexpr off_t kLargestImportFile = 256L * 1024 * 1024;  // far beyond 65,534 addresses

// Reads bytes in a charset a file declares; Latin-1 as Windows-1252, which
// writers that say Latin-1 mean.
bool convertDeclared(std::string_view bytes, const std::string& charset, std::string& out) {
  if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "WINDOWS-1252" || charset == "CP1252") {
    out = windows1252ToUtf8(bytes);
    return true;
  }
  return convertToUtf8(bytes, charset, out);
}

bool startsWithVCard(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (text.size() - i < 11 || !sameText(text.substr(i, 11), "BEGIN:VCARD")) return false;
  return text.size() - i == 11 || isBlank(text[i + 11]);
}

bool blankRow(const std::vector<std::string>& row) {
  for (const std::string& f : row)
    if (!trimmed(f).empty()) return false;
  return true;
}

// Where a row was in its file: the row's number, and its line in a text file (0: none).
struct RowPlace {
  std::size_t row, line;
};

std::string placeOf(const RowPlace& p) {
  return "row " + std::to_string(p.row) + (p.line > 0 ? " (line " + std::to_string(p.line) + ")" : "");
}

std::string noHeaderError(const std::vector<std::string>& first) {
  return "the file is neither vCard nor CSV with a header of address columns (name, company, street, city, "
         "...); its first row holds " + foundColumns(first);
}

// What the columns not read may hold, by their values, as a column map: a
// postal code, state or country by shape, a street by a number and words,
// a city by words alone. Empty when the columns read hold an address or
// nothing fits.
std::string suggestMap(const FileMapping& m, const std::vector<std::vector<std::string>>& sample) {
  bool street = false, place = false;
  for (const ColumnMap& c : m.columns) {
    street = street || isStreetish(c.role) || isLineRole(c.role);
    place = place || c.role == Role::City || c.role == Role::Zip;
  }
  if (street && place) return "";
  std::vector<std::pair<Role, std::size_t>> guesses;
  auto guessed = [&](Role r) {
    for (const auto& g : guesses)
      if (g.first == r) return true;
    return hasRole(m, r);
  };
  for (std::size_t i = 0; i < m.columns.size(); ++i) {
    if (m.columns[i].role != Role::Ignore || readHeader(m.columns[i].header).notAddress) continue;
    const ValueShapes v = valueShapes(sample, i);
    if (v.values == 0) continue;
    Role r = Role::Ignore;
    if (v.states == v.values && !guessed(Role::State)) r = Role::State;
    else if (v.most(v.zips) && !guessed(Role::Zip)) r = Role::Zip;
    else if (v.most(v.countries) && !guessed(Role::Country)) r = Role::Country;
    else if (v.most(v.streets) && !guessed(Role::Street)) r = Role::Street;
    else if (v.most(v.words) && guessed(Role::Street) && !guessed(Role::City)) r = Role::City;
    if (r != Role::Ignore) guesses.push_back({r, i});
  }
  std::string roles;
  for (Role r : {Role::Street, Role::City, Role::State, Role::Zip, Role::Country})
    for (const auto& g : guesses)
      if (g.first == r) {
        std::string h = trimmed(m.columns[g.second].header);
        if (h.empty() || h.find(',') != std::string::npos || h.find('=') != std::string::npos) h = std::to_string(g.second + 1);
        roles += (roles.empty() ? "" : ",") + std::string(roleName(r)) + "=" + h;
      }
  return roles;
}

// The contacts of rows, the header among the first of them: the work of
// contactsFromRows, with the rows' places in a text file when it is one.
bool contactsFromTable(const std::vector<std::vector<std::string>>& rows,
                       const std::vector<std::vector<bool>>* numeric, const std::vector<RowPlace>* places,
                       const ImportOptions& options, std::vector<Contact>& out, ImportReport& report,
                       std::string& error) {
  out.clear();
  report.csv = true;
  report.mapping = {};
  report.rows = 0;
  report.orderRepeats = report.ragged = 0;
  report.raggedRows.clear();
  auto placeAt = [&](std::size_t r) {
    return places != nullptr && r < places->size() ? (*places)[r] : RowPlace{r + 1, 0};
  };
  // The header row, or the first row that is one within the first few:
  // some exports put notes, blank lines or a line of commas in front.
  std::size_t header = rows.size(), firstFilled = rows.size();
  const bool mapped = !options.map.empty() || !options.columns.empty();
  for (std::size_t r = 0; r < rows.size() && r < kPreambleRows; ++r) {
    if (blankRow(rows[r])) continue;
    if (firstFilled == rows.size()) firstFilled = r;
    if (mappingUsable(mapHeader(rows[r]))) {
      header = r;
      break;
    }
  }
  // A map from a person: its header is the first row that has anything.
  if (header == rows.size() && mapped) header = firstFilled;
  if (header == rows.size()) {
    if (firstFilled == rows.size()) {
      error = "the file is empty";
      return false;
    }
    // For a mapping screen: the columns, none of them read.
    if (rows[firstFilled].size() >= 2) {
      report.mapping = mapHeader(rows[firstFilled]);
      report.mapping.headerRow = placeAt(firstFilled).row;
    } else {
      report.csv = false;
    }
    error = noHeaderError(rows[firstFilled]);
    return false;
  }
  const std::vector<std::string>& names = rows[header];
  std::vector<std::vector<std::string>> sample;
  for (std::size_t r = header + 1; r < rows.size() && sample.size() < kSampleRows; ++r)
    if (!blankRow(rows[r])) sample.push_back(rows[r]);
  FileMapping map = mapHeader(names, sample);
  if (!options.columns.empty()) {
    for (std::size_t i = 0; i < map.columns.size(); ++i) {
      const std::string text = map.columns[i].header;
      map.columns[i] = i < options.columns.size() ? options.columns[i] : ColumnMap{};
      map.columns[i].header = text;
    }
    map.note.clear();
    map.orderColumn = -1;
    for (std::size_t i = 0; i < map.columns.size(); ++i)
      if (map.columns[i].role == Role::Order && map.orderColumn < 0) map.orderColumn = static_cast<int>(i);
  }
  map.headerRow = placeAt(header).row;
  if (!applyColumnMap(options.map, map, error)) {
    report.mapping = std::move(map);
    return false;
  }
  if (mapped) judge(map, sample);
  report.mapping = map;
  if (mapped && !mappingUsable(map) && !hasRole(map, Role::City) && !hasRole(map, Role::Zip)) {
    error = "the map leaves no column of the address to read";
    return false;
  }
  report.suggestion = suggestMap(map, sample);
  // A shop's order of several items has a row for each; the address is on
  // the first.
  std::set<std::string> orders;
  const std::size_t order = map.orderColumn < 0 ? 0 : static_cast<std::size_t>(map.orderColumn);
  const std::size_t width = names.size();
  for (std::size_t r = header + 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    ++report.rows;
    if (map.orderColumn >= 0 && order < row.size()) {
      const std::string number = trimmed(row[order]);
      if (!number.empty() && !orders.insert(number).second) {
        ++report.orderRepeats;
        continue;
      }
    }
    // More fields than the header: what they hold is not read, and said.
    if (row.size() > width) {
      std::string extra;
      int more = 0;
      for (std::size_t k = width; k < row.size(); ++k) {
        const std::string t = trimmed(row[k]);
        if (t.empty()) continue;
        ++more;
        if (extra.size() < 60) extra += (extra.empty() ? "'" : ", '") + t + "'";
      }
      if (more > 0) {
        if (report.raggedRows.size() < kNamedRecords)
          report.raggedRows.push_back(placeOf(placeAt(r)) + " has " + std::to_string(row.size() - width) +
                                      (row.size() - width == 1 ? " field" : " fields") +
                                      " more than the header; not imported from it: " + extra);
        ++report.ragged;
      }
    }
    out.push_back(contactFromRow(map, row, numeric != nullptr && r < numeric->size() ? &(*numeric)[r] : nullptr));
  }
  return true;
}

}  // namespace

bool contactsFromRows(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::vector<bool>>* numeric, const ImportOptions& options,
                      std::vector<Contact>& out, ImportReport& report, std::string& error) {
  const SenderCountryHeld sender;
  return contactsFromTable(rows, numeric, nullptr, options, out, report, error);
}

bool readAddressFile(std::string_view bytes, std::vector<Contact>& out, std::string& error, std::string* note) {
  ImportReport report;
  const bool ok = readAddressFile(bytes, ImportOptions{}, out, report, error);
  if (note != nullptr) *note = ok ? report.mapping.note : std::string();
  return ok;
}

bool readAddressFile(std::string_view bytes, const ImportOptions& options, std::vector<Contact>& out,
                     ImportReport& report, std::string& error) {
  out.clear();
  report = {};
  const std::string_view noMark = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
  const std::string unfolded = startsWithVCard(noMark) ? joinFoldsInsideCharacters(bytes) : std::string();
  const std::string_view raw = unfolded.empty() ? bytes : std::string_view(unfolded);
  // A vCard in a legacy set says which (CHARSET=); its 8-bit values are
  // read in it rather than guessed.
  std::string text;
  const std::string declared = unfolded.empty() || isValidUtf8(noMark) ? std::string() : declaredCharset(raw);
  if (declared.empty() || declared == "UTF-8" || !convertDeclared(raw, declared, text)) text = fileTextToUtf8(raw);
  if (trimmed(text).empty()) {
    error = "the file is empty";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    error = "the file is neither CSV nor vCard (it is not text)";
    return false;
  }
  if (startsWithVCard(text)) {
    if (!options.map.empty() || !options.columns.empty()) {
      error = "a vCard file has no columns to map";
      return false;
    }
    return readVCards(text, out, error);
  }

  const SenderCountryHeld sender;
  CsvReader reader;
  csvBegin(reader, text);
  std::vector<std::string> row;
  // The header row within the first few, each row tried with the
  // delimiter its own line suggests; with a map from a person, the first
  // row that has anything.
  const bool mapped = !options.map.empty() || !options.columns.empty();
  bool found = false;
  CsvReader firstFilled;
  bool filled = false;
  for (int n = 0; n < kPreambleRows && !found; ++n) {
    const std::size_t start = reader.pos, line = reader.line, rows = reader.row;
    CsvReader candidate;
    csvBegin(candidate, std::string_view(text).substr(start));
    candidate.line += line - 1;
    candidate.row += rows;
    // The row read with its own line's delimiter, then with the file's.
    for (CsvReader* try_ : {&candidate, &reader}) {
      CsvReader probe = *try_;
      if (n == 0 && try_ == &candidate) continue;  // the first row: the file's delimiter
      if (!csvNextRow(probe, row)) continue;
      if (!blankRow(row) && !filled) firstFilled = *try_, filled = true;
      if (mappingUsable(mapHeader(row))) {
        reader = *try_;
        found = true;
        break;
      }
    }
    if (found || !csvNextRow(reader, row)) break;
  }
  if (!found && mapped && filled) reader = firstFilled, found = true;
  if (!found) {
    if (!reader.error.empty()) {
      error = reader.error + "; nothing was imported";
      return false;
    }
    if (!filled) {
      error = "the file is empty";
      return false;
    }
    // A table of columns, none of them read, for a mapping screen; a
    // single column of text is no table.
    CsvReader again = firstFilled;
    csvNextRow(again, row);
    if (row.size() >= 2) {
      report.csv = true;
      report.mapping = mapHeader(row);
      report.mapping.headerRow = again.row;
    }
    error = noHeaderError(row);
    return false;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<RowPlace> places;
  for (std::size_t width = 8;;) {
    rows.emplace_back();
    rows.back().reserve(width);
    if (!csvNextRow(reader, rows.back())) break;
    width = rows.back().size();
    places.push_back({reader.row, reader.rowLine});
  }
  rows.pop_back();
  if (!reader.error.empty()) {
    error = reader.error + "; nothing was imported";
    return false;
  }
  if (!contactsFromTable(rows, nullptr, &places, options, out, report, error)) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<std::vector<std::string>> previewRecords(const std::vector<Contact>& contacts, std::size_t n,
                                                     bool keepWithoutAddress, bool keepUnprintable) {
  const SenderCountryHeld sender;
  std::vector<std::vector<std::string>> out;
  ImportCounts counts;
  RecordLoss loss;
  for (const Contact& c : contacts) {
    if (out.size() >= n) break;
    if (!keepWithoutAddress && !hasPostalAddress(c)) continue;
    std::vector<std::string> record = contactToRecord(c, kNewListSeparator, counts, &loss);
    if (!record.empty() && (keepUnprintable || !loss.mostlyUnprintable)) out.push_back(std::move(record));
  }
  return out;
}

bool previewRecords(std::string_view bytes, const ImportOptions& options, std::size_t n,
                    std::vector<std::vector<std::string>>& out, ImportReport& report, std::string& error) {
  out.clear();
  std::vector<Contact> contacts;
  if (!readAddressFile(bytes, options, contacts, report, error)) return false;
  out = previewRecords(contacts, n, options.keepWithoutAddress, options.keepUnprintable);
  return true;
}

bool readImportFile(const std::string& path, std::string& bytes, std::string& error) {
  // Never blocks on a FIFO or device: only a regular file is read.
  std::string why;
  Fd in(plat::open_data_file(path, why));
  const int openError = errno;
  struct stat st{};
  if (in.fd < 0 || fstat(in.fd, &st) != 0) {
    error = "cannot read " + path + ": " +
            (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? std::string("not a regular file")
                                                                  : std::strerror(openError));
    return false;
  }
  if (st.st_size > kLargestImportFile) {
    error = "cannot read " + path + ": the file is larger than 256 MB";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// [SECTION] lists ------------------------------------------------------------------

namespace {

constexpr char kLineEnd[] = "\r\n";

// Upper-cases a-z only, as the list's alphabetical insertion compares.
int folded(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// True when a record's first line as read from the file (a text-mode read,
// so with "\n" after it when it has a line end) sorts after line.
bool pieceSortsAfter(const Piece& p, const std::string& line) {
  for (std::size_t i = 0;; ++i) {
    const int a = folded(i < p.textLength ? static_cast<unsigned char>(p.text[i])
                                          : (i == p.textLength && p.lineEnd ? '\n' : 0));
    const int b = folded(i < line.size() ? static_cast<unsigned char>(line[i]) : 0);
    if (a != b) return a > b;
    if (a == 0) return false;
  }
}

bool lineSortsBefore(const std::string& x, const std::string& y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int a = folded(static_cast<unsigned char>(x[i]));
    const int b = folded(static_cast<unsigned char>(y[i]));
    if (a != b) return a < b;
  }
  return x.size() < y.size();
}

// A record as the list's append writes it: two separator lines, then its
// lines with a line end between them and none after the last.
void appendBlock(std::string& out, const std::vector<std::string>& record, char separator) {
  for (int i = 0; i < 2; ++i) (out += separator) += kLineEnd;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i > 0) out += kLineEnd;
    out += record[i];
  }
}

// ... and as the alphabetical insertion writes it in front of a record.
void insertBlock(std::string& out, const std::vector<std::string>& record, char separator) {
  for (const std::string& line : record) (out += line) += kLineEnd;
  for (int i = 0; i < 2; ++i) (out += separator) += kLineEnd;
}

}  // namespace

ImportProgress importProgress = nullptr;

bool hasPostalAddress(const Contact& c) {
  if (!c.lines.empty()) return true;
  for (const std::string& s : c.street)
    if (!trimmed(s).empty()) return true;
  return !trimmed(c.city).empty() || !trimmed(c.zip).empty();
}

bool importIntoList(const std::string& listPath, const std::vector<Contact>& contacts,
                    bool alphabetical, ImportCounts& counts, std::string& error,
                    bool keepWithoutAddress, bool keepUnprintable) {
  // A list reached through a link is changed where it lies.
  const std::string path = whereItLies(listPath);
  struct stat before{};
  if (const std::string broken = brokenLinkReason(path); !broken.empty()) {
    error = "cannot open " + listPath + ": " + broken;
    return false;
  }
  if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    error = listPath + " is not a regular file";
    return false;
  }
  // One writer at a time, from reading the list to the rename.
  ListLock lock;
  const ListResult locked = lockForWriting(path, lock, error, true);
  if (locked != ListResult::Ok) {
    // The message goes after the list's name: say "the list" for its path.
    for (std::size_t at; (at = error.find(path)) != std::string::npos;) error.replace(at, path.size(), "the list");
    return false;
  }
  const bool exists = !lock.creating;
  Fd in(exists ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1);
  if (exists && in.fd < 0) {
    error = std::string("the list cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (in.fd >= 0 && fstat(in.fd, &before) != 0) {
    error = "the list cannot be read";
    return false;
  }
  const uint64_t size = in.fd >= 0 ? static_cast<uint64_t>(before.st_size) : 0;

  // The list's separator and its records so far.
  char separator = kNewListSeparator;
  unsigned char last = '\n';
  uint32_t existing = 0;
  LineReader reader;
  if (size > 0) {
    unsigned char first = 0;
    if (pread(in.fd, &first, 1, 0) != 1 ||
        pread(in.fd, &last, 1, static_cast<off_t>(size - 1)) != 1) {
      error = "the list cannot be read";
      return false;
    }
    if (!isSeparatorChar(first)) {
      error = "the list is not a mail list (its first character is not a separator character)";
      return false;
    }
    separator = static_cast<char>(first);
    readerAttach(reader, in.fd, 256 * 1024);
    GroupState state;
    AddressBlock scratch;
    RecordPlace place{};
    while (existing < kMaxRecords && readGroup(reader, state, separator, scratch, place, 1))
      ++existing;
    if (reader.error) {
      error = "the list cannot be read";
      return false;
    }
  }

  // The new records, as many as fit.
  const SenderCountryHeld sender;
  const uint32_t room = kMaxRecords - existing;
  std::vector<std::vector<std::string>> records;
  RecordLoss loss;
  for (const Contact& c : contacts) {
    const std::size_t done = static_cast<std::size_t>(&c - contacts.data());
    if (importProgress != nullptr && done > 0 && done % kProgressStep == 0) importProgress(done, contacts.size());
    int before = counts.unprintable;
    std::vector<std::string> record = contactToRecord(c, separator, counts, &loss);
    if (record.empty()) {
      ++counts.skipped;
    } else if (!keepWithoutAddress && !hasPostalAddress(c)) {
      ++counts.noAddress;
      counts.unprintable = before;
    } else if (loss.mostlyUnprintable && !keepUnprintable) {
      ++counts.unprintableLeftOut;
      counts.unprintable = before;
      nameRecord(counts, recordName(done + 1, contactLabel(c)) + ": " + describeLoss(loss, true));
    } else if (records.size() < room) {
      records.push_back(std::move(record));
      if (const std::string lost = describeLoss(loss, false); !lost.empty())
        nameRecord(counts, recordName(done + 1, contactLabel(c)) + ": " + lost);
    } else {
      ++counts.leftOut;
    }
  }
  if (records.empty()) return true;  // nothing to write
  if (importProgress != nullptr && contacts.size() >= kProgressStep) importProgress(contacts.size(), contacts.size());

  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok) {
    error = t.why;
    return false;
  }
  auto writeFailed = [&] {
    error = t.why.empty() ? "the list cannot be read" : t.why;
    return false;
  };

  const int total = static_cast<int>(records.size());
  std::size_t next = 0;  // records written so far
  std::string block;
  // Alphabetical: in the order inserting them one by one gives. There a
  // record's first line is read with its line end, so it sorts after an
  // equal new line: of records with the same first line the later one comes
  // first. (One by one, a record that follows a one-line record at the very
  // end of the list would go after it instead, that line having no line
  // end; the import keeps the later-first order there too.)
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (alphabetical) {
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      if (lineSortsBefore(records[x][0], records[y][0])) return true;
      if (lineSortsBefore(records[y][0], records[x][0])) return false;
      return x > y;
    });
  }
  if (alphabetical && size > 0) {
    // Each goes in front of the first record (a line after a separator
    // line) whose first line sorts after its own.
    readerAttach(reader, in.fd, 256 * 1024);
    Piece p;
    bool afterSeparator = false, failed = false;
    uint64_t copied = 0;
    while (!failed && next < order.size() && readPiece(reader, kInsertPiece, p)) {
      if (p.textLength > 0 && p.text[0] == separator) {
        afterSeparator = true;
        continue;
      }
      // Copying reads the file by itself, so p stays valid meanwhile.
      if (afterSeparator && pieceSortsAfter(p, records[order[next]][0])) {
        block.clear();
        while (next < order.size() && pieceSortsAfter(p, records[order[next]][0]))
          insertBlock(block, records[order[next++]], separator);
        failed = !copyRange(t, in.fd, copied, p.offset) || !putBytes(t, block.data(), block.size());
        copied = p.offset;
      }
      afterSeparator = false;
    }
    if (failed || reader.error || !copyRange(t, in.fd, copied, size)) return writeFailed();
    std::vector<std::vector<std::string>> rest;
    for (std::size_t i = next; i < order.size(); ++i) rest.push_back(std::move(records[order[i]]));
    records = std::move(rest);
    next = 0;
  } else {
    if (size > 0 && !copyRange(t, in.fd, 0, size)) return writeFailed();
    if (alphabetical) {
      std::vector<std::vector<std::string>> sorted;
      sorted.reserve(order.size());
      for (std::size_t i : order) sorted.push_back(std::move(records[i]));
      records = std::move(sorted);
    }
  }

  // The rest at the end, as appending writes them.
  block.clear();
  bool atStart = size == 0;
  for (; next < records.size(); ++next) {
    if (!atStart && last != '\n') block += kLineEnd;
    appendBlock(block, records[next], separator);
    atStart = false;
    last = 'x';  // an appended record ends without a line end
    if (block.size() >= 64 * 1024) {
      if (!putBytes(t, block.data(), block.size())) break;
      block.clear();
    }
  }
  if (next < records.size() || !putBytes(t, block.data(), block.size())) return writeFailed();

  // Another program may have changed the list meanwhile: keep its change.
  struct stat now{};
  const bool unchanged = exists ? unchangedSince(in.fd, path, before) : lstat(path.c_str(), &now) != 0;
  if (!unchanged) {
    error = "the list was changed by another program during the import; it was left as it is";
    return false;
  }
  if (replaceListFromTemp(t) != ListResult::Ok) return writeFailed();
  counts.imported = total;
  return true;
}

}  // namespace addr
