// cp437_fold.h - Unicode text into code page 437 as a person would write it
// on a PC: characters the code page has are kept, others become their plain
// stand-ins (an em dash '-', curly quotes straight, l for l-stroke, "..." for
// the ellipsis), and what has none is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace res {

// Decodes one UTF-8 sequence at s[i]; false (and `used` 1) when it is not
// well-formed (overlongs, surrogates and code points above U+10FFFF are not).
bool decodeUtf8(std::string_view s, std::size_t i, uint32_t& cp, std::size_t& used);

// The stand-in text for a code point code page 437 lacks (length bytes; ""
// for marks that are simply left out), or null when there is none.
const char* cp437StandIn(uint32_t cp, std::size_t& length);

// Appends the code page 437 text for cp, a character that is no control
// code: its own byte, else its stand-in (folded set). False, with nothing
// appended, when the code page has neither.
bool appendCp437(uint32_t cp, std::string& out, bool* folded = nullptr);

// Typed or pasted UTF-8 text as code page 437: line breaks (LF, CR LF, CR)
// become '\n', a tab a blank, other control codes nothing; `refused` grows
// by one for each character with no stand-in and each invalid byte.
std::string foldTypedText(std::string_view utf8, int& refused);

}  // namespace res
