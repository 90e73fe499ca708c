// tables.h - the toolkit's tables: windows, menus and mouse zones.
#pragma once

#include <cstdint>
#include <memory>

// The two halves of a saved background (one capture never exceeds 64 KiB).
struct SavedArea {
  std::unique_ptr<uint8_t[]> top, bottom;
  bool held() const { return top != nullptr; }
};

struct WindowDef {
  int16_t left, top;      // interior's top-left cell
  int16_t right, bottom;  // columns left..right-1, rows top..bottom-2
  int16_t help_topic;
  int16_t cursor_row, cursor_col;
  SavedArea saved;
  const char* title;
};

struct MenuDef {
  int16_t left, top;      // cell of the first item
  int16_t right, bottom;  // computed at the first display, 0 until then
  int16_t item_count;
  int16_t split;          // 0 one column; k: items 1..k first column
  int16_t help_topic;
  SavedArea saved;
  const char** strings;   // [0] title, [1] hot keys, [2..n+1] items
};

constexpr int kWindowCount = 17;
constexpr int kMenuCount = 22;
constexpr int kHelpWindow = 0;

extern WindowDef window_table[kWindowCount];
extern MenuDef menu_table[kMenuCount];

// The setup list menu is rewritten at run time: its title and items live in
// these buffers (29 characters and a NUL each; items keep their length).
constexpr int kSetupListMenu = 17;
constexpr int kSetupListItems = 20;
constexpr int kSetupListTextSize = 30;
extern char setup_list_title[kSetupListTextSize];
extern char setup_list_items[kSetupListItems][kSetupListTextSize];

// The print menu's label item names the setup slot's sheet; it is rewritten
// before each display at its length. The built-in sheet's text stays in
// kStandardLabelsItem.
constexpr int kPrintLabelsItemSize = 66;
extern const char kStandardLabelsItem[kPrintLabelsItemSize];
extern char print_labels_item[kPrintLabelsItemSize];

// Mouse zones: x1, x2, y1, y2 in pixels, in that order.
struct MouseZone {
  int16_t x1, x2, y1, y2;
};
constexpr int kZoneCount = 16;
extern MouseZone zone_table[kZoneCount];
