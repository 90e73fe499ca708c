// text_cp437.h - text of outside address files: file bytes to UTF-8 (byte
// order marks, UTF-16, Windows-1252), UTF-8 to the code page 437 that mail
// lists hold (with plain-letter stand-ins for what it lacks), and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addr {

// True when every byte sequence is well-formed UTF-8 (no overlongs, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Appends code point cp as UTF-8.
void appendUtf8(std::string& out, uint32_t cp);

// Windows-1252 bytes as UTF-8; its five unassigned bytes become U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

// The whole of a text file as UTF-8: a UTF-8 byte order mark is dropped,
// UTF-16 with a byte order mark, or without one (told by its zero bytes),
// is converted. A file that is not UTF-8 is read in the legacy set its
// content suggests (charsets.h: Windows-1252, Shift_JIS, EUC-KR, GB18030,
// Big5). A file with invalid UTF-8 is
// read as Windows-1252, which older spreadsheets write, when it has no
// well-formed multi-byte sequence or more invalid bytes than those; else it
// stays UTF-8 and each invalid byte becomes U+FFFD (which utf8ToCp437
// writes as '?' and counts). badBytes, when given, gets the invalid bytes.
std::string fileTextToUtf8(std::string_view bytes, int* badBytes = nullptr);

// UTF-8 text as code page 437. Characters the code page has are kept;
// others become their closest plain letters (l for l-stroke, " for curly
// quotes) or '?'. Tab, CR and LF become blanks; other control characters
// are dropped. `changed` grows by one for every character not kept as it
// was, an invalid UTF-8 byte (written as '?') included.
std::string utf8ToCp437(std::string_view utf8, int& changed);

// Code page 437 text as UTF-8 (for export).
std::string cp437ToUtf8(std::string_view cp437);

}  // namespace addr
