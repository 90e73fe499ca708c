// text_lines.cpp - bounded line reading for the viewers.
#include "viewers/text_lines.h"

int readTextLine(std::FILE* f, char* buffer, int max_chars, int* first) {
  if (first) *first = -1;
  int length = 0;
  bool any = false;
  bool pending_cr = false;  // a CR is kept only when no LF follows it
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) break;
    if (!any && first) *first = c;
    any = true;
    if (c == '\n') break;
    if (pending_cr && length < max_chars) buffer[length++] = '\r';
    pending_cr = false;
    if (c == '\r') {
      pending_cr = true;
      continue;
    }
    if (length < max_chars) buffer[length++] = c == 0 ? ' ' : static_cast<char>(c);
  }
  // A lone CR at the very end of the file is a line end as well.
  buffer[length] = 0;
  return any ? length : -1;
}
