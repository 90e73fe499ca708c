// vcard_reader.h - contacts from vCard files (3.0 and 4.0, and the 2.1 forms
// older phones write): folded lines, QUOTED-PRINTABLE values with soft line
// breaks and CHARSET=, the FN, N, ORG and ADR properties, several addresses
// per card with the preferred one taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/address_import.h"

namespace addr {

// A property of our own export: the record's lines exactly (text escapes,
// lines apart by \n), for records that FN and ADR cannot carry (empty
// lines, blanks at the ends). A card that has it gives those lines.
inline constexpr char kOwnLinesProperty[] = "X-BREVIX-LINES";

// The cards of text (UTF-8), one contact each, empty cards included. False
// with a message when there is no card.
bool readVCards(std::string_view text, std::vector<Contact>& out, std::string& error);

// The file's bytes with every fold that splits a UTF-8 character (a line
// break and a blank between a multi-byte character's bytes, as some phones
// fold by bytes) taken out, so the character decodes whole. Other folds
// stay for the reader.
std::string joinFoldsInsideCharacters(std::string_view bytes);

// Quoted-printable decoding (=XX, and a '=' that is not followed by two hex
// digits kept as it is).
std::string decodeQuotedPrintable(std::string_view s);

}  // namespace addr
