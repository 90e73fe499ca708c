// letter_index.cpp - key letters of records and the browser's letter search.
//
// The key letter is the first letter of the first name (after a title word)
// or of the last word of line 1, by the setup's search mode.
#include <cstring>

#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "model/setup.h"

using namespace maillist_detail;

namespace {

// Title words in front of a first name, each with its trailing blank.
static constexpr const char* kTitleWords[] = {
    "Dr. ",      // doctor
    "Mr. ",      // mister
    "Mrs. ",     // missus
    "Ms. ",      // miz
    "M.D. ",     // doctor of medicine
    "D.D.S. ",   // dentist
    "D.V.M. ",   // veterinarian
    "Inc. ",     // a company
};

int fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

bool startsWithIgnoringCase(const char* line, const char* word) {
  for (; *word; ++word, ++line)
    if (fold(static_cast<unsigned char>(*line)) != fold(static_cast<unsigned char>(*word)))
      return false;
  return true;
}

char keyOfRecord(uint16_t n) {
  const OpenList& o = openList;
  if (n == 0 || n > o.places.size()) return 0;
  if (o.keyMode == setup.searchMode) return o.places[n - 1].key;
  // The mode changed since counting: look at the record itself, without
  // touching the address on screen.
  const AddressBlock saved = setup.destAddress;
  const uint32_t first = mailList.firstSeparatorLine, last = mailList.lastRecordLine;
  char key = readRecord(n) ? keyLetter() : 0;
  setup.destAddress = saved;
  mailList.firstSeparatorLine = first;
  mailList.lastRecordLine = last;
  return key;
}

}  // namespace

namespace maillist_detail {

int keyPositionOf(const char* line, int searchMode) {
  if (searchMode == 0) {
    const int first = fold(static_cast<unsigned char>(line[0]));
    if (first != 'D' && first != 'M' && first != 'I') return 0;  // no title word starts otherwise
    for (const char* word : kTitleWords) {
      if (!startsWithIgnoringCase(line, word)) continue;
      for (int i = 1; line[i] != '\0'; ++i)
        if (line[i] == ' ') return i + 1;
      return 0;
    }
    return 0;
  }
  // Last name: the last blank (not the first character) with something
  // visible after it.
  const int length = static_cast<int>(std::strlen(line));
  for (int i = length - 1; i >= 1; --i)
    if (line[i] == ' ' && static_cast<unsigned char>(line[i + 1]) > 32) return i + 1;
  return 0;
}

char keyLetterOf(const char* line, int searchMode) {
  const unsigned char c = static_cast<unsigned char>(line[keyPositionOf(line, searchMode)]);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
  return 0;
}

}  // namespace maillist_detail

int keyPosition() { return keyPositionOf(setup.destAddress.line[0], setup.searchMode); }

char keyLetter() { return keyLetterOf(setup.destAddress.line[0], setup.searchMode); }

void resetLetterCursors() { std::memset(LetterCursor, 0, sizeof LetterCursor); }

uint16_t letterSearch(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  const int l = letter - 'A';
  if (LetterIndex[l] == 0) return 0;
  if (LetterCursor[l] == 0) {
    LetterCursor[l] = static_cast<uint16_t>(LetterIndex[l] + 1);
    return LetterIndex[l];
  }
  for (unsigned n = LetterCursor[l]; n <= mailList.recordCount; ++n) {
    if (keyOfRecord(static_cast<uint16_t>(n)) == letter) {
      LetterCursor[l] = static_cast<uint16_t>(n + 1);
      return static_cast<uint16_t>(n);
    }
  }
  // Past the last one: every search starts over, this one at its first.
  resetLetterCursors();
  return LetterIndex[l];
}
