// window_table.cpp - the toolkit's windows: rectangle in character cells,
// help topic, text cursor, saved background and title. Users change entries
// at run time (prompt_line retitles and widens, the file selector and the
// text viewer place window 1, the font chooser sizes window 16, the help
// viewer moves window 0), so the table is mutable.
#include "ui/tables.h"

// The interior spans columns left..right-1 and rows top..bottom-2.
WindowDef window_table[kWindowCount] = {
    //  left top right bottom help  cursor  saved  title
    {5, 3, 75, 20, 0, 0, 0, {}, "   HELP   "},                           //  0 help; also alerts
    {14, 5, 66, 21, 0, 0, 0, {}, " SELECT FILE "},                       //  1 file selector, viewer
    {15, 4, 65, 21, 0, 0, 0, {}, " WELCOME "},                           //  2
    {10, 1, 70, 3, 0, 0, 0, {}, " "},                                    //  3
    {20, 10, 60, 12, 20, 0, 0, {}, " ENTER RETURN ADDRESS: LINE # n "},  //  4 prompt lines
    {4, 19, 43, 26, 0, 0, 0, {}, " RETURN ADDRESS "},                    //  5 main screen
    {48, 19, 88, 26, 0, 0, 0, {}, " DESTINATION ADDRESS "},              //  6 main screen
    {49, 4, 78, 12, 0, 0, 0, {}, " CURRENT SETTINGS "},                  //  7
    {20, 10, 60, 12, 21, 0, 0, {}, " ENTER NUMBER OF COPIES (DIGITS ONLY) "},  //  8
    {10, 10, 70, 12, 22, 0, 0, {}, " "},                                       //  9
    {15, 8, 65, 19, 0, 0, 0, {}, " THIS IS WHAT WILL PRINT "},                 // 10
    {15, 8, 65, 19, 0, 0, 0, {}, " CURRENTLY PRINTING "},                      // 11
    {0, 0, 0, 0, 0, 0, 0, {}, ""},                                             // 12 not used
    {20, 10, 60, 12, 23, 0, 0, {}, " NEW MAIL LIST NAME "},                    // 13
    {15, 6, 65, 18, 24, 0, 0, {}, " SELECT YOUR NEW SPACING "},                // 14
    {33, 13, 57, 15, 25, 0, 0, {}, " SETUP DESCRIPTON "},  // 15 (title as shipped)
    {3, 3, 16, 28, 26, 0, 0, {}, " FONT NAME "},           // 16 font chooser
};
