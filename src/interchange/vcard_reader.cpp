// vcard_reader.cpp - the vCard reader: content lines, parameters, value
// decoding and the properties that make an address.
#include "interchange/vcard_reader.h"

#include <climits>
#include <cstddef>

#include "charsets/charsets.h"
#include "charsets/text_cp437.h"

namespace addr {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The part of a content line before its value: up to the first ':' that is
// not inside a quoted parameter value.
std::size_t valueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// One content line taken apart.
struct Property {
  std::string name;                 // upper case, without its group
  std::vector<std::string> types;   // TYPE values and bare 2.1 parameters, upper case
  std::string encoding, charset;    // upper case
  std::string label;                // LABEL="..." of ADR
  int pref = INT_MAX;               // PREF=n; TYPE=pref counts as 1
  std::string value;                // as written
};

// RFC 6868 and backslash escapes in a parameter value.
std::string parameterText(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if ((v[i] == '^' || v[i] == '\\') && i + 1 < v.size()) {
      const char n = v[i + 1];
      if (n == 'n' || n == 'N') {
        out += '\n';
        ++i;
        continue;
      }
      if (v[i] == '^' && (n == '\'' || n == '^')) {
        out += n == '\'' ? '"' : '^';
        ++i;
        continue;
      }
      if (v[i] == '\\' && (n == '\\' || n == ',' || n == ';')) {
        out += n;
        ++i;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}

bool parseProperty(const std::string& line, Property& p) {
  const std::size_t colon = valueColon(line);
  if (colon == std::string::npos) return false;
  p.value = line.substr(colon + 1);
  // Parameters split at ';' outside quotes.
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  std::string name = upperCase(parts[0]);
  const std::size_t dot = name.rfind('.');
  p.name = dot == std::string::npos ? name : name.substr(dot + 1);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    const std::string& param = parts[k];
    const std::size_t eq = param.find('=');
    const std::string key = upperCase(eq == std::string::npos ? param : param.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : param.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (eq == std::string::npos) {  // 2.1: a bare type or encoding
      if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "8BIT")
        p.encoding = key;
      else
        p.types.push_back(key);
    } else if (key == "TYPE") {
      std::size_t start = 0;
      for (std::size_t i = 0; i <= value.size(); ++i)
        if (i == value.size() || value[i] == ',') {
          p.types.push_back(upperCase(value.substr(start, i - start)));
          start = i + 1;
        }
    } else if (key == "ENCODING") {
      p.encoding = upperCase(value);
    } else if (key == "CHARSET") {
      p.charset = upperCase(value);
    } else if (key == "LABEL") {
      p.label = parameterText(value);
    } else if (key == "PREF") {
      int n = 0;
      for (char c : value)
        if (c >= '0' && c <= '9' && n < 1000) n = n * 10 + (c - '0');
      p.pref = n > 0 ? n : 1;
    }
  }
  for (const std::string& t : p.types)
    if (t == "PREF" && p.pref > 1) p.pref = 1;
  return true;
}

// A name and parameters longer than this before the ':' are not read.
constexpr std::size_t kLongestPropertyHead = 4096;

// Physical lines joined into content lines: a line that begins with a blank
// or tab continues the one before (folding), and a quoted-printable value
// that ends in '=' goes on on the next line (a soft line break).
std::vector<std::string> contentLines(std::string_view text) {
  std::vector<std::string> out;
  bool softBreak = false;
  // Whether the current content line's value is quoted-printable: settled
  // once its parameters are complete (at its first ':'), so that a value of
  // many soft breaks is not parsed again at each (that was quadratic).
  enum { kUnknown, kQuoted, kPlain } encoding = kUnknown;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(i, end - i);
    i = end;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;

    if (softBreak && !out.empty()) {
      out.back() += line;
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !out.empty()) {
      out.back() += line.substr(1);
    } else if (!line.empty()) {
      out.emplace_back(line);
      encoding = kUnknown;
    } else {
      continue;
    }
    std::string& current = out.back();
    if (encoding == kUnknown) {
      Property probe;
      if (parseProperty(current, probe))
        encoding = probe.encoding == "QUOTED-PRINTABLE" ? kQuoted : kPlain;
      else if (current.size() > kLongestPropertyHead)
        encoding = kPlain;  // no ':' in sight: not a property we read
    }
    // A soft break: the value is quoted-printable and ends in '='.
    softBreak = encoding == kQuoted && !current.empty() && current.back() == '=';
    if (softBreak) current.pop_back();
  }
  return out;
}

// The value's bytes as UTF-8: quoted-printable decoded, then read in its
// CHARSET (or as UTF-8 when it is valid, else Windows-1252).
std::string valueText(const Property& p) {
  if (p.encoding != "QUOTED-PRINTABLE") return p.value;
  const std::string bytes = decodeQuotedPrintable(p.value);
  const std::string& cs = p.charset;
  if (cs == "UTF-8" || cs == "UTF8") return bytes;  // an invalid byte shows as '?' later
  if (cs.empty() || cs == "ISO-8859-1" || cs == "LATIN1" || cs == "WINDOWS-1252" || cs == "CP1252" ||
      cs == "US-ASCII" || cs == "ASCII")
    return cs.empty() && isValidUtf8(bytes) ? bytes : windows1252ToUtf8(bytes);
  std::string text;
  if (convertToUtf8(bytes, cs, text)) return text;  // Shift_JIS, GBK, Big5, EUC-KR, ISO-8859-x ...
  return bytes;  // a character set iconv does not know: its letters become '?'
}

// \n and \N are line breaks, and so is the \r of a \r\n some writers put.
bool isBreakEscape(char n) { return n == 'n' || n == 'N' || n == 'r' || n == 'R'; }

// A structured value: components split at unescaped ';', each a list split
// at unescaped ',', escapes resolved.
std::vector<std::vector<std::string>> components(std::string_view v) {
  std::vector<std::vector<std::string>> out(1, std::vector<std::string>(1));
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out.back().back() += isBreakEscape(n) ? '\n' : n;
    } else if (c == ';') {
      out.emplace_back(1);
    } else if (c == ',') {
      out.back().emplace_back();
    } else {
      out.back().back() += c;
    }
  }
  return out;
}

// A text value: escapes resolved, commas kept.
std::string text(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out += isBreakEscape(n) ? '\n' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// What one card collects before it becomes a contact.
struct Card {
  std::string fn, n, org, labelProperty;
  std::string ownLines;  // kOwnLinesProperty, decoded
  bool hasOwnLines = false;
  Property adr;
  bool hasAdr = false;
};

void takeAddress(const Property& p, Contact& c) {
  std::vector<std::vector<std::string>> parts = components(valueText(p));
  parts.resize(7);
  // pobox; extended; street; locality; region; code; country
  bool structured = false;
  for (const auto& part : parts) structured = structured || !joinNonEmpty(part, "").empty();
  if (!structured) {
    if (!p.label.empty()) c.street.push_back(p.label);
    return;
  }
  for (int k : {1, 2})
    for (const std::string& line : parts[k])
      if (!line.empty()) c.street.push_back(line);
  const std::string pobox = joinNonEmpty(parts[0], " ");
  if (!pobox.empty()) c.street.push_back(allDigits(pobox) ? "PO Box " + pobox : pobox);
  c.city = joinNonEmpty(parts[3], " ");
  c.state = joinNonEmpty(parts[4], " ");
  c.zip = joinNonEmpty(parts[5], " ");
  c.country = joinNonEmpty(parts[6], " ");
}

Contact finish(const Card& card) {
  Contact c;
  if (card.hasOwnLines) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= card.ownLines.size(); ++i)
      if (i == card.ownLines.size() || card.ownLines[i] == '\n') {
        c.lines.push_back(card.ownLines.substr(start, i - start));
        start = i + 1;
      }
    return c;
  }
  c.name = card.fn;
  if (c.name.empty() && !card.n.empty()) {
    // family; given; additional; prefix; suffix
    std::vector<std::vector<std::string>> n = components(card.n);
    n.resize(5);
    c.name = joinNonEmpty({joinNonEmpty(n[3], " "), joinNonEmpty(n[1], " "), joinNonEmpty(n[2], " "), joinNonEmpty(n[0], " "),
                     joinNonEmpty(n[4], " ")},
                    " ");
  }
  c.company = card.org;
  if (card.hasAdr)
    takeAddress(card.adr, c);
  else if (!card.labelProperty.empty())
    c.street.push_back(card.labelProperty);
  return c;
}

}  // namespace

std::string joinFoldsInsideCharacters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if ((c == '\r' || c == '\n') && !out.empty() && static_cast<unsigned char>(out.back()) >= 0x80) {
      std::size_t j = i + (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1);
      const bool fold = j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t');
      const unsigned char next = fold && j + 1 < bytes.size() ? static_cast<unsigned char>(bytes[j + 1]) : 0;
      if (fold && next >= 0x80 && next <= 0xBF) {  // a continuation byte: the same character
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string decodeQuotedPrintable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() + 0 && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool readVCards(std::string_view fileText, std::vector<Contact>& out, std::string& error) {
  int depth = 0;
  bool any = false, agentOpen = false;
  Card card;
  for (const std::string& line : contentLines(fileText)) {
    Property p;
    if (!parseProperty(line, p)) continue;
    std::string value = upperCase(p.value);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    const bool afterAgent = agentOpen;
    agentOpen = p.name == "AGENT" && value.empty();
    // Only a whole line BEGIN:VCARD begins a card: a name that reads
    // "BEGIN:VCARD" is a name.
    if (p.name == "BEGIN" && value == "VCARD") {
      if (depth == 0) {
        card = Card{};
        depth = 1;
      } else if (afterAgent || depth > 1) {
        ++depth;  // the card of an AGENT: on the line before
      } else {
        out.push_back(finish(card));  // the card before had no END
        card = Card{};
      }
      continue;
    }
    // A card inside a property (AGENT:BEGIN:VCARD, as 2.1 writes it) runs
    // to its own END:VCARD, which must not end the card around it.
    if (p.name == "AGENT" && value == "BEGIN:VCARD") {
      ++depth;
      continue;
    }
    if (p.name == "END" && value == "VCARD") {
      if (depth > 0 && --depth == 0) {
        out.push_back(finish(card));
        any = true;
      }
      continue;
    }
    if (depth != 1) continue;  // outside cards, or a card inside a card
    if (p.encoding == "B" || p.encoding == "BASE64") continue;
    if (p.name == "FN") {
      if (card.fn.empty()) card.fn = text(valueText(p));
    } else if (p.name == "N") {
      if (card.n.empty()) card.n = valueText(p);
    } else if (p.name == "ORG") {
      if (card.org.empty()) {
        std::vector<std::vector<std::string>> org = components(valueText(p));
        card.org = joinNonEmpty(org[0], ", ");
      }
    } else if (p.name == "ADR") {
      if (!card.hasAdr || p.pref < card.adr.pref) {  // the first of the most preferred
        card.adr = p;
        card.hasAdr = true;
      }
    } else if (p.name == kOwnLinesProperty) {
      if (!card.hasOwnLines) card.ownLines = text(valueText(p)), card.hasOwnLines = true;
    } else if (p.name == "LABEL") {
      if (card.labelProperty.empty()) card.labelProperty = text(valueText(p));
    }
  }
  if (depth > 0) {  // the last card has no END: take what it has
    out.push_back(finish(card));
    any = true;
  }
  if (!any) {
    error = "the file holds no vCard (no BEGIN:VCARD ... END:VCARD)";
    return false;
  }
  return true;
}

}  // namespace addr
