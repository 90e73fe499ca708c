// text_viewer.h - any text file full-screen, one numbered line per row.
#pragma once

#include <cstdint>

// Shows the file until the user leaves; a null name returns at once. The
// caller redraws the main screen afterwards.
void viewTextFile(const char* path);

// Draws one numbered row of window 1 in the viewer's look.
void showViewerLine(int line, int row, int columns, const char* text);

// [SECTION] pieces the viewer is made of --------------------------------------

constexpr int kViewerMaxLines = 9999;   // lines that can be reached
constexpr int kViewerLineChars = 344;   // kept of each line as read
constexpr int kViewerShownChars = 88;   // characters of a line on screen
constexpr int kViewerDisplaySize = 150;
constexpr int kViewerColumns = 100;

// The display text of a line: cut after 88 characters; a tab becomes blanks
// up to the next multiple of 8, a form feed is followed by "[PAGE BREAK]";
// at most 88 characters. out holds kViewerDisplaySize bytes. Returns the
// length.
int viewerDisplayText(const char* line, char* out);

// Sets the viewer's look: the small interface font, 10-pixel rows, the title
// colours, window 1's rectangle (and title, when given).
void applyViewerLook(const char* title);

// The new top line after a key, for N (one more than the lines read) and R
// rows; leave is set for a key that ends the viewer.
int viewerScroll(int top, int total, int rows, uint16_t key, bool& leave);
