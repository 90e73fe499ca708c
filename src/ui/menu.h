// menu.h - the pop-up menu engine and the global keys every menu serves.
#pragma once

#include <cstdint>

// The id of the menu being shown.
extern int16_t current_menu;

// Set by the help viewer and the display information box; null = nothing.
// The menus call help_hook on F1 and display_info_hook on F3; the line
// editor calls help_hook on F1.
extern void (*help_hook)(int topic);
extern void (*display_info_hook)();

// Chosen item 1..n; 27 for ESC or the right button; 62-65 for F4-F7 in
// menu 0 only. A bad id or an empty menu gives 27.
int menu_choose(int id, int first);
// Normal when colour equals text_color, highlighted otherwise.
void draw_menu_item(int column, int row, const char* text, int colour);
// A BIOS key code, -1 left button, -2 right button, or the idle hook's value.
int wait_menu_input();
// Both buttons from a single look at the mouse (nothing without a driver),
// so that a short click is seen whichever button made it; two separate polls
// could see the press in the first and the release in the second.
void read_buttons(int& left, int& right);
// Free memory in bytes for the F2 box: MemAvailable of /proc/meminfo, or 0
// when it cannot be read.
unsigned long free_memory_bytes();
