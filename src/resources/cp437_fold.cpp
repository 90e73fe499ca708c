// cp437_fold.cpp - the plain stand-ins for characters code page 437 lacks,
// shared by what is typed, what is pasted and what is imported, so that an
// em dash or a curly quote becomes the same plain character everywhere.
#include "resources/cp437_fold.h"

#include <string>

#include "resources/cp437.h"

namespace res {

namespace {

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

}  // namespace

const char* cp437StandIn(uint32_t cp, std::size_t& length) {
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


bool appendCp437(uint32_t cp, std::string& out, bool* folded) {
  if (folded) *folded = false;
  if (cp >= 0x20 && cp < 0x7F) {
    out += static_cast<char>(cp);
    return true;
  }
  // Code page 437 symbols at 0x01-0x1F and 0x7F would read as control
  // codes in a file or a printer command, so they are not taken.
  const int c = cp == 0xA0 ? -1 : unicodeToCp437(cp);
  if (c > 0x20 && c != 0x7F) {
    out += static_cast<char>(c);
    return true;
  }
  std::size_t length = 0;
  const char* plain = cp437StandIn(cp, length);
  if (!plain) return false;
  out.append(plain, length);
  if (folded) *folded = true;
  return true;
}

std::string foldTypedText(std::string_view utf8, int& refused) {
  std::string out;
  out.reserve(utf8.size());
  uint32_t cp;
  std::size_t used;
  for (std::size_t i = 0; i < utf8.size(); i += used) {
    if (!decodeUtf8(utf8, i, cp, used)) {
      ++refused;
      continue;
    }
    if (cp == '\r') {
      // CR LF and a lone CR both end a line.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++used;
      out += '\n';
      continue;
    }
    if (cp == '\n') {
      out += '\n';
      continue;
    }
    if (cp == '\t') {
      out += ' ';
      continue;
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;  // controls type nothing
    if (!appendCp437(cp, out)) ++refused;
  }
  return out;
}

}  // namespace res
