// text_cp437.cpp - decoding of address files and the code page 437 stand-in
// table.
#include "charsets/text_cp437.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "charsets/charsets.h"
#include "resources/cp437.h"
#include "resources/cp437_fold.h"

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

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  uint32_t cp;
  std::size_t used;
  for (std::size_t i = 0; i < bytes.size(); i += used) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      used = 1;
      continue;
    }
    if (!res::decodeUtf8(bytes, i, cp, used)) return false;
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
    } else if (res::decodeUtf8(bytes, i, cp, used)) {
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
    } else if (res::decodeUtf8(bytes, i, cp, used)) {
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
    if (!res::decodeUtf8(utf8, i, cp, used)) {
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
    bool folded = false;
    if (res::appendCp437(cp, out, &folded)) {
      if (folded) ++changed;
      continue;
    }
    ++changed;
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
