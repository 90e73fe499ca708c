// windows.h - save-under windows on a grid of character cells: geometry,
// frames, the per-window text cursor, scrolling and the one-line alert.
//
// Ids outside the tables are refused: the call does nothing (geometry
// functions return false).
#pragma once

#include <cstdint>

#include "ui/tables.h"

// Geometry of a window or menu entry into win_inner and win_outer. Menu
// geometry also stores a first-time right/bottom in the entry.
bool window_geometry(int id);
bool menu_geometry(int id);
// Cell of menu item i (1-based) of an entry whose geometry is computed.
void menu_item_cell(int id, int item, int& column, int& row);

// is_menu 0: window_table, 1: menu_table.
void save_under(int id, int is_menu);
void restore_under(int id, int is_menu);

// What a window (is_menu 0) or a menu (1) covers, saved when made and put
// back when the scope ends, a Ctrl-Break included; close() puts it back
// sooner.
struct SavedUnder {
  int id, is_menu;
  SavedUnder(int window_or_menu, int menu) : id(window_or_menu), is_menu(menu) { save_under(id, is_menu); }
  ~SavedUnder() { close(); }
  SavedUnder(const SavedUnder&) = delete;
  SavedUnder& operator=(const SavedUnder&) = delete;
  void close() { restore_under(id, is_menu); }
};

void window_open(int id);
void window_clear(int id);
void window_goto(int id, int column, int row);
void window_putc(int id, int ch);
void window_puts(int id, const char* text);
void window_put_line(int id, const char* text);
int window_printf(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
void window_text_at(int id, int column, int row, int clear_width, const char* text);
void window_scroll(int id, int up);
void window_tag(int id, const char* text, int at_right);
// (x1, y1)-(x2, y2) is the interior in pixels; an empty or null title draws
// no title bar.
void draw_frame(int x1, int y1, int x2, int y2, const char* title);
void alert(const char* text);
