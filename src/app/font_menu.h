// font_menu.h - the font menu: a soft font file or an internal font command
// for each of the five text items, the default font sets, the spacing of
// the address lines and the font sample sheet.
#pragma once

// Main menu F (start item 1) and the status panel's font lines (slot + 1).
void fontMenu(int startItem);
// The escape code entry of one slot's internal font. The point size it
// reported when the typed command was taken (the slot then prints with it),
// or -1 when nothing changed.
int enterFontCommand(int slot);
// Font menu item 9 and the status panel's interline lines.
void spacingMenu();
