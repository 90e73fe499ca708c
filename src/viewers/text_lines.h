// text_lines.h - bounded line reading for the viewers: one line of a text
// file into a fixed buffer, whatever the file holds.
#pragma once

#include <cstdio>

// Reads the next line of f into buffer (room for max_chars characters and a
// NUL). The line end (LF, or CR LF) is not stored; characters past max_chars
// are read and dropped, so an over-long line stays one line. A NUL byte
// becomes a blank so the text stays one C string. Returns the stored length,
// or -1 when the file has ended before any character of a line. first, when
// given, receives the line's first byte as read (its line end for an empty
// line), or -1 at the end of the file.
int readTextLine(std::FILE* f, char* buffer, int max_chars, int* first = nullptr);
