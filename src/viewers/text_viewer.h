// text_viewer.h - any text file full-screen, one numbered line per row.
#pragma once

// Shows the file until the user leaves; a null name returns at once. The
// caller redraws the main screen afterwards.
void viewTextFile(const char* path);
