// file_selector.cpp - the file selector's screen: window 1 with the grid of
// names and the two status lines, the keys, typed search and mouse picks.
//
// [SECTION] drawing, [SECTION] keys, [SECTION] select_file
#include "ui/file_selector.h"

#include <string>

#include "platform/platform.h"
#include "ui/file_selector_list.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

int16_t floppy_error = 0;
int16_t files_only = 0;

namespace {

using fsel::file_list;
using fsel::Slot;
using fsel::SlotKind;

constexpr int kWindow = 1;
constexpr int kZone = 1;
constexpr int kRows = 13, kCols = 4, kPageSlots = kRows * kCols;
constexpr int kCellWidth = 13;    // cells per grid column
constexpr int kStatusWidth = 52;  // cells of each status line
constexpr int kStatusRow = 13, kDirectoryRow = 14;
// The directory line black on green: red on green is hard to read.
constexpr int kStatusText = 15, kStatusBack = 2, kDirectoryText = 0;
constexpr int kNoticeText = 15, kNoticeBack = 4, kNoticeMs = 2000;
constexpr int kDirectoryChars = 49;  // of the listed directory on the second line
constexpr size_t kMaxPrefix = 255;   // the longest name a directory holds
constexpr int kPollMs = 10;
constexpr int kNone = -1;  // no slot: leave without a choice

constexpr int kScanF1 = 0x3B;  // help
constexpr int kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
              kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51;

// The returned name or path; valid until the next call.
std::string result_text;

struct Browser {
  std::string directory;  // the directory listed
  std::string pattern;
  std::string prefix;  // typed so far
  int page = 0;        // slot in the grid's top-left cell, a multiple of 4
  int current = 0;
  int cell() const { return current - page; }
};

// Puts the toolkit's text and background colours back when it goes.
struct ColourScope {
  int16_t text = screen_style.text_color, back = screen_style.back_color;
  ColourScope(int new_text, int new_back) {
    screen_style.text_color = static_cast<int16_t>(new_text);
    screen_style.back_color = static_cast<int16_t>(new_back);
  }
  ~ColourScope() {
    screen_style.text_color = text;
    screen_style.back_color = back;
  }
  ColourScope(const ColourScope&) = delete;
  ColourScope& operator=(const ColourScope&) = delete;
};

// A saved message box, taken down however the scope is left.
struct OpenBox {
  ~OpenBox() { msg_box_close(); }
};

// [SECTION] drawing ---------------------------------------------------------------

void draw_cell(const Browser& b, int cell, bool highlighted) {
  const int slot = b.page + cell;
  const char* text = slot < file_list.end ? file_list.slots[slot].text : "";
  const int column = kCellWidth * (cell % kCols), row = cell / kCols;
  if (highlighted) {
    const ColourScope swap(screen_style.back_color, screen_style.text_color);
    window_text_at(kWindow, column, row, kCellWidth, text);
  } else {
    window_text_at(kWindow, column, row, kCellWidth, text);
  }
}

void draw_page(const Browser& b) {
  for (int cell = 0; cell < kPageSlots; ++cell) draw_cell(b, cell, false);
}

// Text cut to what a status line shows (it starts half a cell in); a cut
// text ends in '~'.
std::string fit_line(std::string text) {
  const int room = kStatusWidth * screen_style.cell_width - screen_style.cell_width / 2;
  if (plat::text_width(text.c_str()) <= room) return text;
  while (!text.empty() && plat::text_width((text + "~").c_str()) > room) text.pop_back();
  return text + "~";
}

// The end of a long directory is the part that tells where one is.
std::string directory_line(const std::string& directory) {
  std::string shown = fsel::to_cp437(directory);
  if (shown.size() <= static_cast<size_t>(kDirectoryChars)) return shown;
  return "..." + shown.substr(shown.size() - (kDirectoryChars - 3));
}

void draw_status(const Browser& b) {
  const std::string line =
      b.current < file_list.end ? fsel::status_text(file_list.slots[b.current]) : "";
  {
    const ColourScope colours(kStatusText, kStatusBack);
    window_text_at(kWindow, 0, kStatusRow, kStatusWidth, fit_line(line).c_str());
  }
  const std::string where =
      floppy_error ? " == CAN'T READ THE FLOPPY == " : directory_line(b.directory);
  const ColourScope colours(kDirectoryText, kStatusBack);
  window_text_at(kWindow, 0, kDirectoryRow, kStatusWidth, fit_line(where).c_str());
}

// The notice of a directory that could not be read, as the floppy's was.
void read_failure_notice() {
  {
    const ColourScope colours(kNoticeText, kNoticeBack);
    msg_box(0, 10, 0, " CANNOT READ FLOPPY ", 1);
  }
  const OpenBox box;
  plat::delay_ms(kNoticeMs);
}

void scan(Browser& b) {
  floppy_error = 0;
  const bool read = fsel::scan_directory(file_list, b.directory, b.pattern, files_only != 0);
  if (!read) {
    read_failure_notice();
    floppy_error = 1;
  }
  b.page = b.current = 0;
  b.prefix.clear();
}

// Pages scroll down by grid rows until the current slot is on the page.
void bring_into_page(Browser& b) {
  while (b.current >= b.page + kPageSlots) b.page += kCols;
}

// [SECTION] keys --------------------------------------------------------------------

// Characters a typed search takes: everything a name can hold but the blank,
// which (like other keys) starts the search afresh.
bool search_char(int c) { return c > ' ' && c != 0x7F && c != 0xFF; }

// A typed character of a search. Returns the slot when the typed text is a
// whole file name, else kNone (and the browser has moved).
int type_char(Browser& b, int c) {
  if (b.prefix.size() < kMaxPrefix) b.prefix += static_cast<char>(c);
  for (int s = b.current; s < file_list.end; ++s) {
    const Slot& slot = file_list.slots[s];
    if (!fsel::prefix_matches(slot, b.prefix)) continue;
    b.current = s;
    bring_into_page(b);
    // Typing a complete file name chooses it.
    if (slot.kind == SlotKind::File && slot.label.size() == b.prefix.size()) return s;
    return kNone;
  }
  b.prefix.clear();
  b.current = b.page = 0;
  return kNone;
}

// ENTER: true when a file is chosen; a directory (or the parent) is listed.
bool enter(Browser& b) {
  if (b.current >= file_list.end) return false;  // an empty list has nothing
  const Slot& slot = file_list.slots[b.current];
  if (slot.kind == SlotKind::File) return true;
  b.directory = slot.kind == SlotKind::Parent ? fsel::parent_directory(b.directory)
                                              : fsel::join_path(b.directory, slot.name);
  scan(b);
  draw_page(b);
  return false;
}

void scan_key(Browser& b, int scan_code) {
  const int end = file_list.end;
  const int row = b.cell() / kCols, col = b.cell() % kCols;
  switch (scan_code) {
    case kScanHome:
      b.page = b.current = 0;
      draw_page(b);
      break;
    case kScanEnd:
      // The first slot of the last page, not the last entry.
      while (b.page + kPageSlots < end) b.page += kPageSlots;
      b.current = b.page;
      draw_page(b);
      break;
    case kScanPgUp:
      b.page = b.page >= kPageSlots ? b.page - kPageSlots : 0;
      b.current = b.page;
      draw_page(b);
      break;
    case kScanPgDn:
      if (b.page + kPageSlots < end) {
        b.page += kPageSlots;
        b.current = b.page;
        draw_page(b);
      }
      break;
    case kScanUp:
      if (row > 0) {
        b.current -= kCols;
      } else if (b.page > 0) {
        b.page -= kCols;
        b.current -= kCols;
        draw_page(b);
      }
      break;
    case kScanDown:
      if (row < kRows - 1) {
        if (b.current + kCols < end) b.current += kCols;
      } else if (b.page + kPageSlots < end) {
        b.page += kCols;
        b.current += kCols;
        while (b.current >= end) --b.current;  // back along the last row
        draw_page(b);
      }
      break;
    case kScanLeft:
      if (col > 0) --b.current;
      break;
    case kScanRight:
      if (col < kCols - 1 && b.current + 1 < end) ++b.current;
      break;
    default:
      break;
  }
}

// A key's code, or 0 for a left click on a slot, which becomes the current
// slot; kNone for the right button.
int read_input(Browser& b) {
  for (;;) {
    const uint16_t key = wait_key_or_click();
    if (key != 0) return key;
    int left, right;
    read_buttons(left, right);
    if (right) {
      while (right_button()) plat::wait_for_input(kPollMs);
      return kNone;
    }
    if (!left) continue;
    wait_left_up();
    if (!mouse_in_zone(kZone)) continue;  // clicks beside the grid do nothing
    mouse_zone_cell(kRows, kCols, kZone);
    if (zone_row < 0 || zone_row >= kRows || zone_col < 0 || zone_col >= kCols) continue;
    const int slot = b.page + zone_row * kCols + zone_col;
    if (slot >= file_list.end) continue;
    b.current = slot;
    return 0;
  }
}

// The slot chosen, or kNone.
int browse(Browser& b) {
  scan(b);
  draw_page(b);
  // The highlight starts on the first named entry, past the parent.
  while (b.current < file_list.end && file_list.slots[b.current].name[0] == '.') ++b.current;
  if (b.current >= file_list.end) b.current = 0;
  bring_into_page(b);
  for (;;) {
    draw_cell(b, b.cell(), true);
    draw_status(b);
    const int old_cell = b.cell();
    int key = read_input(b);
    draw_cell(b, old_cell, false);
    if (key == kNone) return kNone;
    if (key == 0) {  // a click on a slot counts as ENTER on it
      draw_cell(b, b.cell(), true);
      key = plat::kKeyEnter;
    }
    const int c = key & 0xFF;
    if (c == 0 && ((key >> 8) & 0xFF) == kScanF1) {
      // The help viewer restores what it covers; the selector goes on.
      if (help_hook) help_hook(window_table[kWindow].help_topic);
      continue;
    }
    if (c == 0) {
      scan_key(b, (key >> 8) & 0xFF);
      continue;
    }
    const int old_current = b.current, old_page = b.page;
    if (search_char(c)) {
      const int chosen = type_char(b, c);
      if (chosen != kNone) return chosen;
    } else {
      b.prefix.clear();
      if (c == 27) return kNone;
      if (c == 13) {
        if (enter(b)) return b.current;
        continue;
      }
    }
    if (b.current != old_current || b.page != old_page) draw_page(b);
  }
}

// Whatever way the selector ends, window 1's background, its title and the
// colours go back as they were.
struct Session {
  const char* title = window_table[kWindow].title;
  ColourScope colours{screen_style.text_color, screen_style.back_color};
  explicit Session(const char* new_title) {
    if (new_title) window_table[kWindow].title = new_title;
  }
  ~Session() {
    restore_under(kWindow, 0);
    window_table[kWindow].title = title;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

}  // namespace

// [SECTION] select_file ------------------------------------------------------------

const char* select_file(const char* title, const char* mask, int want_path) {
  const Session session(title);
  floppy_error = 0;
  WindowDef& w = window_table[kWindow];
  w.left = 14;
  w.top = 5;
  w.right = 66;
  w.bottom = 21;
  save_under(kWindow, 0);
  window_open(kWindow);
  const PixelRect in = win_inner;
  zone_table[kZone] = {in.x1, in.x2, in.y1,
                       static_cast<int16_t>(in.y1 + kRows * screen_style.line_height - 1)};

  Browser b;
  fsel::split_mask(mask ? mask : "*", b.directory, b.pattern);
  const int slot = browse(b);
  if (slot == kNone) return nullptr;
  const std::string& name = file_list.slots[slot].name;
  result_text = want_path ? fsel::join_path(b.directory, name) : name;
  return result_text.c_str();
}
