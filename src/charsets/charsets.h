// charsets.h - the character sets of address files that are not UTF-8:
// converting through iconv, recognising Shift_JIS, GB18030, Big5, EUC-KR and
// Windows-1252 by their content, UTF-16 without a byte order mark, and the
// character set a vCard declares.
#pragma once

#include <string>
#include <string_view>

namespace addr {

// bytes in charset (any name iconv knows: SHIFT_JIS, GBK, BIG5, EUC-KR,
// ISO-8859-2, ...) as UTF-8. A byte sequence the set does not have becomes
// U+FFFD and is counted in bad. False when iconv does not know the charset.
bool convertToUtf8(std::string_view bytes, const std::string& charset, std::string& out, int* bad = nullptr);

// The likeliest of Windows-1252, Shift_JIS, EUC-KR, GB18030 and Big5 for
// text that is not UTF-8: the one that decodes without a fault and gives
// the most of its script's common characters (kana, Hangul, simplified or
// traditional ideographs; Latin accented letters beside plain ones).
std::string guessLegacyCharset(std::string_view bytes);

// "UTF-16LE" or "UTF-16BE" for UTF-16 text without a byte order mark (most
// of its characters ASCII, so every second byte zero); "" otherwise.
std::string utf16WithoutMark(std::string_view bytes);

// The first CHARSET= parameter of a vCard file, upper case, "" when none.
std::string declaredCharset(std::string_view bytes);

}  // namespace addr
