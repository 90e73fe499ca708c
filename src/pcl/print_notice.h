// print_notice.h - the print side's timed failure notice.
#pragma once

// White on red at the given row, centred and saved, for ms milliseconds;
// then the setup's own text colours again.
void printNotice(int row, const char* text, unsigned ms);
