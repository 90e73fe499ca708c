// text_cp437.cpp - decoding of address files and the code page 437 stand-in
// table.
#include "maillist/text_cp437.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "maillist/charsets.h"
#include "resources/cp437.h"

namespace addr {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Windows-1252 0x80-0x9F, one row per byte; 0 where the code page has none.
static constexpr uint16_t kWindows1252High[32] = {
    0x20AC,  // 0x80 euro sign
    0,       // 0x81 unassigned
    0x201A,  // 0x82 single low-9 quotation mark
    0x0192,  // 0x83 latin small letter f with hook
    0x201E,  // 0x84 double low-9 quotation mark
    0x2026,  // 0x85 horizontal ellipsis
    0x2020,  // 0x86 dagger
    0x2021,  // 0x87 double dagger
    0x02C6,  // 0x88 modifier letter circumflex accent
    0x2030,  // 0x89 per mille sign
    0x0160,  // 0x8A latin capital letter s with caron
    0x2039,  // 0x8B single left-pointing angle quotation mark
    0x0152,  // 0x8C latin capital ligature oe
    0,       // 0x8D unassigned
    0x017D,  // 0x8E latin capital letter z with caron
    0,       // 0x8F unassigned
    0,       // 0x90 unassigned
    0x2018,  // 0x91 left single quotation mark
    0x2019,  // 0x92 right single quotation mark
    0x201C,  // 0x93 left double quotation mark
    0x201D,  // 0x94 right double quotation mark
    0x2022,  // 0x95 bullet
    0x2013,  // 0x96 en dash
    0x2014,  // 0x97 em dash
    0x02DC,  // 0x98 small tilde
    0x2122,  // 0x99 trade mark sign
    0x0161,  // 0x9A latin small letter s with caron
    0x203A,  // 0x9B single right-pointing angle quotation mark
    0x0153,  // 0x9C latin small ligature oe
    0,       // 0x9D unassigned
    0x017E,  // 0x9E latin small letter z with caron
    0x0178,  // 0x9F latin capital letter y with diaeresis
};

// Plain stand-ins for characters code page 437 lacks. A row covers the code
// points first..last: one letter per code point when its text is that long,
// else the whole text for each. The first row that matches wins, so the few
// two-letter stand-ins come before the ranges that hold them.
struct StandIn {
  uint32_t first, last;
  const char* plain;
};
static constexpr StandIn kStandIns[] = {
    {0x00A0, 0x00A0, " "},          // no-break space
    {0x00A9, 0x00A9, "(C)"},        // copyright sign
    {0x00AD, 0x00AD, ""},           // soft hyphen
    {0x00AE, 0x00AE, "(R)"},        // registered sign
    {0x00B4, 0x00B4, "'"},          // acute accent
    {0x00B8, 0x00B8, ","},          // cedilla
    {0x00C6, 0x00C6, "AE"},         // AE ligature (kept when the code page has it)
    {0x00DE, 0x00DE, "Th"},         // thorn
    {0x00E6, 0x00E6, "ae"},         // ae ligature
    {0x00FE, 0x00FE, "th"},         // thorn
    {0x00C0, 0x00DF, "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"},  // A-grave .. sharp s
    {0x00E0, 0x00FF, "aaaaaaaceeeeiiiidnooooo/ouuuuyty"},  // a-grave .. y-diaeresis
    {0x0100, 0x0105, "AaAaAa"},     // A/a macron, breve, ogonek
    {0x0106, 0x010D, "CcCcCcCc"},   // C/c acute, circumflex, dot, caron
    {0x010E, 0x0111, "DdDd"},       // D/d caron, stroke
    {0x0112, 0x011B, "EeEeEeEeEe"}, // E/e macron, breve, dot, ogonek, caron
    {0x011C, 0x0123, "GgGgGgGg"},   // G/g circumflex, breve, dot, cedilla
    {0x0124, 0x0127, "HhHh"},       // H/h circumflex, stroke
    {0x0128, 0x0131, "IiIiIiIiIi"}, // I/i tilde, macron, breve, ogonek, dot, dotless i
    {0x0132, 0x0132, "IJ"},         // IJ ligature
    {0x0133, 0x0133, "ij"},         // ij ligature
    {0x0134, 0x0138, "JjKkk"},      // J/j circumflex, K/k cedilla, kra
    {0x0139, 0x0142, "LlLlLlLlLl"}, // L/l acute, cedilla, caron, middle dot, stroke
    {0x0149, 0x0149, "'n"},         // n preceded by apostrophe
    {0x0143, 0x014B, "NnNnNnnNn"},  // N/n acute, cedilla, caron, eng
    {0x014C, 0x0151, "OoOoOo"},     // O/o macron, breve, double acute
    {0x0152, 0x0152, "OE"},         // OE ligature
    {0x0153, 0x0153, "oe"},         // oe ligature
    {0x0154, 0x0159, "RrRrRr"},     // R/r acute, cedilla, caron
    {0x015A, 0x0161, "SsSsSsSs"},   // S/s acute, circumflex, cedilla, caron
    {0x0162, 0x0167, "TtTtTt"},     // T/t cedilla, caron, stroke
    {0x0168, 0x0173, "UuUuUuUuUuUu"},  // U/u tilde, macron, breve, ring, double acute, ogonek
    {0x0174, 0x0178, "WwYyY"},      // W/w, Y/y circumflex, Y diaeresis
    {0x0179, 0x017F, "ZzZzZzs"},    // Z/z acute, dot, caron, long s
    {0x0218, 0x021B, "SsTt"},       // S/s, T/t comma below (Romanian)
    {0x02BC, 0x02BC, "'"},          // modifier letter apostrophe
    {0x02C6, 0x02C6, "^"},          // modifier letter circumflex
    {0x02DC, 0x02DC, "~"},          // small tilde
    {0x0300, 0x036F, ""},           // combining marks: the letter before stays
    {0x1E9E, 0x1E9E, "SS"},         // capital sharp s
    {0x2000, 0x200A, " "},          // en quad .. hair space
    {0x200B, 0x200D, ""},           // zero-width space, non-joiner, joiner
    {0x2010, 0x2015, "-"},          // hyphen .. horizontal bar
    {0x2018, 0x201B, "'"},          // single quotation marks
    {0x201C, 0x201F, "\""},         // double quotation marks
    {0x2020, 0x2021, "+"},          // daggers
    {0x2022, 0x2022, "*"},          // bullet
    {0x2026, 0x2026, "..."},        // horizontal ellipsis
    {0x202F, 0x202F, " "},          // narrow no-break space
    {0x2030, 0x2030, "%"},          // per mille sign
    {0x2032, 0x2032, "'"},          // prime
    {0x2033, 0x2033, "\""},         // double prime
    {0x2039, 0x2039, "<"},          // single left angle quotation mark
    {0x203A, 0x203A, ">"},          // single right angle quotation mark
    {0x205F, 0x205F, " "},          // medium mathematical space
    {0x2060, 0x2060, ""},           // word joiner
    {0x20AC, 0x20AC, "EUR"},        // euro sign
    {0x2116, 0x2116, "No"},         // numero sign
    {0x2122, 0x2122, "TM"},         // trade mark sign
    {0x2212, 0x2212, "-"},          // minus sign
    {0x3000, 0x3000, " "},          // ideographic space
    {0xFEFF, 0xFEFF, ""},           // a byte order mark inside the text
};

// The stand-in text for cp, or null when there is none.
const char* standIn(uint32_t cp, std::size_t& length) {
  for (const StandIn& s : kStandIns) {
    if (cp < s.first || cp > s.last) continue;
    const std::size_t n = std::char_traits<char>::length(s.plain);
    if (n == s.last - s.first + 1) {  // one letter per code point
      length = 1;
      return s.plain + (cp - s.first);
    }
    length = n;
    return s.plain;
  }
  return nullptr;
}

// Decodes one UTF-8 sequence at s[i]; false (and `used` 1) when it is not
// well-formed.
bool decodeUtf8(std::string_view s, std::size_t i, uint32_t& cp, std::size_t& used) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  used = 1;
  if (b < 0x80) {
    cp = b;
    return true;
  }
  std::size_t n;
  uint32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 1, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 2, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 3, cp = b & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (i + n >= s.size()) return false;  // cut off at the end
  for (std::size_t k = 1; k <= n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  used = n + 1;
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  uint32_t cp;
  std::size_t used;
  for (std::size_t i = 0; i < bytes.size(); i += used) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      used = 1;
      continue;
    }
    if (!decodeUtf8(bytes, i, cp, used)) return false;
  }
  return true;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      const uint16_t cp = kWindows1252High[b - 0x80];
      appendUtf8(out, cp != 0 ? cp : kReplacement);
    } else {
      appendUtf8(out, b);  // 0xA0-0xFF are Latin-1
    }
  }
  return out;
}

std::string fileTextToUtf8(std::string_view bytes, int* badBytes) {
  if (badBytes) *badBytes = 0;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const bool le = bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE";
  const bool be = bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF";
  if (le || be) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) -> uint32_t {
      const unsigned char a = static_cast<unsigned char>(bytes[i]);
      const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
      return le ? (uint32_t{b} << 8 | a) : (uint32_t{a} << 8 | b);
    };
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      uint32_t cp = unit(i);
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
        const uint32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;  // a lone half
      appendUtf8(out, cp);
    }
    if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);  // a cut-off last unit
    return out;
  }
  const std::string wide = utf16WithoutMark(bytes);
  if (!wide.empty()) {
    std::string out;
    int bad = 0;
    if (convertToUtf8(bytes, wide, out, &bad)) {
      if (badBytes) *badBytes = bad;
      return out;
    }
  }
  // UTF-8 or Windows-1252, told by content: a 1252 file almost never holds
  // a well-formed multi-byte sequence, while a UTF-8 file with a stray byte
  // or two still has many. Each stray byte then becomes U+FFFD, which the
  // code page conversion writes as '?' and counts.
  std::size_t multiByte = 0, bad = 0;
  uint32_t cp;
  std::size_t used;
  for (std::size_t i = 0; i < bytes.size(); i += used) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      used = 1;
    } else if (decodeUtf8(bytes, i, cp, used)) {
      ++multiByte;
    } else {
      ++bad;
    }
  }
  if (badBytes) *badBytes = static_cast<int>(std::min<std::size_t>(bad, INT_MAX));
  if (bad == 0) return std::string(bytes);
  if (multiByte == 0 || bad > multiByte) {
    // Not UTF-8: Windows-1252, or one of the East Asian sets, by content.
    const std::string charset = guessLegacyCharset(bytes);
    std::string out;
    if (charset != "WINDOWS-1252" && convertToUtf8(bytes, charset, out)) return out;
    return windows1252ToUtf8(bytes);
  }
  std::string out;
  out.reserve(bytes.size() + 2 * bad);
  for (std::size_t i = 0; i < bytes.size(); i += used) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      used = 1;
      out += bytes[i];
    } else if (decodeUtf8(bytes, i, cp, used)) {
      out.append(bytes, i, used);
    } else {
      appendUtf8(out, kReplacement);
    }
  }
  return out;
}

std::string utf8ToCp437(std::string_view utf8, int& changed) {
  std::string out;
  out.reserve(utf8.size());
  uint32_t cp;
  std::size_t used;
  for (std::size_t i = 0; i < utf8.size(); i += used) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0x20 && b < 0x7F) {  // the common case
      out += static_cast<char>(b);
      used = 1;
      continue;
    }
    if (!decodeUtf8(utf8, i, cp, used)) {
      out += '?';
      ++changed;
      continue;
    }
    if (cp == '\t' || cp == '\r' || cp == '\n') {
      out += ' ';
      continue;
    }
    if (cp < 0x20 || cp == 0x7F) {
      ++changed;
      continue;
    }
    // Code page 437 symbols at 0x01-0x1F and 0x7F would read as control
    // codes in a list file, so they are not kept.
    const int c = cp == 0xA0 ? -1 : unicodeToCp437(cp);
    if (c > 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    ++changed;
    std::size_t length = 0;
    if (const char* plain = standIn(cp, length))
      out.append(plain, length);
    else
      out += '?';
  }
  return out;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else
      appendUtf8(out, cp437ToUnicode[b]);
  }
  return out;
}

}  // namespace addr
