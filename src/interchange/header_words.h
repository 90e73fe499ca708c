// header_words.h - what a CSV column holds, read from the words of its
// header: the address part (name, street, city, postal code, ...) and whose
// address it is (home, business, shipping, billing), in English, German,
// French, Spanish, Italian, Dutch and Portuguese. Separators, word order,
// case and accents do not matter: "Straße privat", "Rue (domicile)",
// "ship-postal-code", "Zip/Postal Code - Home" and "ShipCity" all read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/address_import.h"

namespace addr {

// What the words of one header say.
struct HeaderReading {
  Role role = Role::Ignore;
  Group group = Group::Plain;
  bool groupNamed = false;    // the words say whose address it is
  bool notAddress = false;    // words of something else: e-mail, telephone, date, item, ...
  bool geolocation = false;   // where a subscriber signed up: latitude, time zone, CC
  bool open = false;          // the words leave the part open ("Code", "St", unknown words): values decide
  bool joinedStreet = false;  // a street without a line number ("Billing Street"): numbered lines win
  bool code = false;          // a state's or country's code ("Province Code", "Country Code")
  bool bareName = false;      // "Name", "Nom", "Nombre" alone: the family or given name beside the other
  bool onlyRegion = false;    // the word "Region" alone
};

// The header's words: lower case, accents folded (ß as ss), split at
// anything that is not a letter or digit, at a change from small letters
// to capitals and from letters to digits, and compounds of known words
// taken apart ("zipcode", "lieferadresse").
std::vector<std::string> headerWords(std::string_view header);

HeaderReading readHeader(std::string_view header);

}  // namespace addr
