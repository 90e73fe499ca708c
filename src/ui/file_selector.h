// file_selector.h - the file selector: a window with a grid of 13 rows of 4
// names (the parent entry, sub-directories, the files that match a mask) and
// two status lines, worked with the arrow and page keys, typed first letters
// or the mouse.
//
// There is one file tree, so no drive slots are listed. A directory that
// cannot be read gives the " CANNOT READ FLOPPY " notice, sets floppy_error
// and lists what could be read; the parent entry is always there to go back.
#pragma once

#include <cstdint>

// Set by a scan that could not read its directory; cleared when a selection
// starts and by the next scan that reads its directory.
extern int16_t floppy_error;
// Set by the caller: the selector then lists only the matching files (no
// parent, no sub-directories). It stays as the caller leaves it.
extern int16_t files_only;

// title: window 1's title for this call, or null to keep " SELECT FILE ".
// mask: a pattern ("*.PCX"), optionally after a directory ("/data/*.ML");
// the directory is resolved ignoring case and listed first.
// want_path: 0 returns the chosen file's real name, 1 the full path (the
// listed directory, '/', the name; a single '/' at the root).
// Returns null when the user leaves with ESC or the right button; the text
// stays valid until the next call. Window 1's background, its title and the
// text and background colours are put back whatever way it ends (a
// Ctrl-Break passes through). The process's current directory is never
// changed: the selector keeps the directory it lists to itself.
const char* select_file(const char* title, const char* mask, int want_path);
