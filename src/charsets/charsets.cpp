// charsets.cpp - iconv conversion and the recognition of legacy character
// sets by the characters they give.
#include "charsets/charsets.h"

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <string>

#include "charsets/text_cp437.h"

namespace addr {

namespace {

constexpr std::size_t kSample = 64 * 1024;  // enough text to tell a set by

// Common characters of each script in addresses and names, UTF-8: a text
// decoded with the wrong set rarely gives them.
struct Candidate {
  const char* charset;
  const char* common;
};
static constexpr Candidate kCandidates[] = {
    {"SHIFT_JIS",                                                          // Japanese
     "のにはをたがでてとしれさあいうえおかきくけこ日本東京都大阪府市区町村丁目番地号様株式会社"},
    {"EUC-KR",                                                             // Korean
     "이의가에는을를로시구동길번지대한민국서울특별광역도아파트호층주식회사"},
    {"GB18030",                                                            // simplified Chinese
     "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年市区省县路街号楼室镇村东西南北京海广州深圳公司"},
    {"BIG5",                                                               // traditional Chinese
     "的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年市區縣路街號樓室鎮村東西南北京台臺灣高雄公司"},
};

bool decodeOne(std::string_view s, std::size_t& i, uint32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (n < 0 || (n > 0 && i + static_cast<std::size_t>(n) >= s.size())) {
    ++i;
    cp = 0xFFFD;
    return false;
  }
  cp = n == 0 ? b : b & (0x3F >> n);
  for (int k = 1; k <= n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<std::size_t>(n) + 1;
  return true;
}

bool contains(std::string_view list, std::string_view character) {
  return list.find(character) != std::string_view::npos;
}

bool latinLetter(uint32_t cp) { return cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7; }
bool asciiLetter(uint32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }

// Points per character beyond ASCII, for a text decoded as charset.
double score(const std::string& utf8, const char* common) {
  double points = 0;
  std::size_t others = 0;
  uint32_t before = 0, cp = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    decodeOne(utf8, i, cp);
    if (cp < 0x80) {
      before = cp;
      continue;
    }
    ++others;
    const std::string_view character(utf8.data() + at, i - at);
    if (common == nullptr) {
      // Western text: an accented letter stands beside plain ones.
      std::size_t j = i;
      uint32_t after = 0;
      if (j < utf8.size()) decodeOne(utf8, j, after);
      if (latinLetter(cp) && (asciiLetter(before) || asciiLetter(after))) points += 1;
      // Curly quotes, dashes, the euro sign and Latin-1's signs beside plain text.
      const bool sign = (cp >= 0xA0 && cp <= 0xBF) || (cp >= 0x2013 && cp <= 0x201E) || cp == 0x20AC ||
                        cp == 0x2026;
      if (sign && (before < 0x80 || after < 0x80)) points += 1;
    } else if (contains(common, character)) {
      points += 3;
    } else if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
               (cp >= 0xAC00 && cp <= 0xD7A3)) {
      points += 0.5;  // kana, ideographs, Hangul: plausible, not telling
    }
    before = cp;
  }
  return others == 0 ? 0 : points / static_cast<double>(others);
}

}  // namespace

bool convertToUtf8(std::string_view bytes, const std::string& charset, std::string& out, int* bad) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  out.reserve(bytes.size() * 3 / 2 + 16);
  int faults = 0;
  char buffer[16384];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence: one byte becomes U+FFFD.
    ++faults;
    appendUtf8(out, 0xFFFD);
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &o, &oLeft);
  out.append(buffer, static_cast<std::size_t>(o - buffer));
  iconv_close(cd);
  if (bad != nullptr) *bad = faults;
  return true;
}

std::string guessLegacyCharset(std::string_view bytes) {
  std::string_view sample = bytes.substr(0, kSample);
  if (sample.size() < bytes.size()) {
    const std::size_t end = sample.rfind('\n');  // whole lines only: no character cut
    if (end != std::string_view::npos) sample = sample.substr(0, end + 1);
  }
  std::string best = "WINDOWS-1252";
  double bestScore = score(windows1252ToUtf8(sample), nullptr);
  for (const Candidate& c : kCandidates) {
    std::string text;
    int bad = 0;
    if (!convertToUtf8(sample, c.charset, text, &bad) || bad > 0) continue;
    const double s = score(text, c.common);
    if (s > bestScore) {
      best = c.charset;
      bestScore = s;
    }
  }
  return best;
}

std::string utf16WithoutMark(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
  if (n < 8) return "";
  std::size_t evenZero = 0, oddZero = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    evenZero += bytes[i] == '\0';
    oddZero += bytes[i + 1] == '\0';
  }
  const std::size_t units = n / 2;
  if (oddZero * 10 >= units * 6 && evenZero * 20 <= units) return "UTF-16LE";  // "A\0B\0"
  if (evenZero * 10 >= units * 6 && oddZero * 20 <= units) return "UTF-16BE";  // "\0A\0B"
  return "";
}

std::string declaredCharset(std::string_view bytes) {
  for (std::size_t at = 0; (at = bytes.find('=', at)) != std::string_view::npos; ++at) {
    if (at < 7) continue;
    std::string key(bytes.substr(at - 7, 7));
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (key != "CHARSET" || (at > 7 && bytes[at - 8] != ';')) continue;
    std::string value;
    for (std::size_t i = at + 1; i < bytes.size() && bytes[i] != ';' && bytes[i] != ':' && bytes[i] != '\r' &&
                                 bytes[i] != '\n' && value.size() < 40;
         ++i)
      if (bytes[i] != '"') value += static_cast<char>(bytes[i] >= 'a' && bytes[i] <= 'z' ? bytes[i] - 32 : bytes[i]);
    return value;
  }
  return "";
}

}  // namespace addr
