// colors.cpp - the colour selection screen (main menu item C): the text
// colour and background as one pair picked from a 16 x 15 grid, the desktop
// colour from a column of 16 and the desktop fill pattern from a column of
// 11, by arrow keys or mouse, each change drawn at once.
//
// Only the VGA layout is kept: the platform has no EGA mode.
#include "app/colors.h"

#include "app/main_loop.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/menu.h"
#include "ui/tables.h"

namespace {

// [SECTION] layout ----------------------------------------------------------------

struct Panel {
  int16_t left, top;
  int16_t cell_height, cell_width;
  int16_t rows;
};
// One row per panel, in zone order: the panel of section n is mouse zone n.
static constexpr Panel kPanels[] = {
    {271, 60, 20, 16, 16},  // 1 text pairs: rows are backgrounds, 15 text colours each
    {151, 60, 19, 75, 16},  // 2 desktop colours 0-15
    {47, 61, 25, 75, 11},   // 3 desktop patterns, fill styles 1-11
};
constexpr const Panel& kPairPanel = kPanels[0];
constexpr const Panel& kColourPanel = kPanels[1];
constexpr const Panel& kPatternPanel = kPanels[2];
constexpr int kPairColumns = 15;
constexpr int kColourCount = 16;
constexpr int kPatternCount = 11;

struct SectionTitle {
  int16_t column;
  const char* text;
};
// One row per section, over its panel.
static constexpr SectionTitle kTitles[] = {
    {35, "SELECTING TEXT COLORS"},        // 1 text pairs
    {20, "SELECTING BACKGROUND COLOR"},   // 2 desktop colour
    {7, "SELECTING BACKGROUND PATTERN"},  // 3 desktop pattern
};

constexpr const char* kCurrentPairText = " ---- THIS IS THE CURRENT TEXT COLOR ---- ";
constexpr int kTitleRow = 1;
constexpr int kCurrentPairRow = 23;
constexpr int kInputWaitMs = 10;
constexpr int kColourHelpTopic = 38;  // the screen colours

ScreenStyle& st() { return screen_style; }

// [SECTION] drawing ---------------------------------------------------------------

struct Pair {
  int16_t back, text;
};

// Three nested frames: dark grey, the mark (black when chosen, else white),
// dark grey.
void cell_frames(int x1, int y1, int x2, int y2, bool marked) {
  plat::set_color(8);
  plat::rectangle(x1, y1, x2, y2);
  plat::set_color(marked ? 0 : 15);
  plat::rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  plat::set_color(8);
  plat::rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void draw_pair_cell(int b, int f) {
  if (f == b) return;  // a colour on itself has no cell
  const Panel& p = kPairPanel;
  const int column = f < b ? f : f - 1;
  const int x = p.left + column * (p.cell_width + 1);
  const int y = p.top + b * p.cell_height;
  plat::set_fill_style(plat::SOLID_FILL, b);
  plat::bar(x, y, x + p.cell_width, y + p.cell_height);
  plat::set_color(8);
  plat::rectangle(x, y, x + p.cell_width, y + p.cell_height);
  plat::set_color(b == st().back_color && f == st().text_color ? 0 : 15);
  plat::rectangle(x + 1, y + 1, x + p.cell_width - 1, y + p.cell_height - 1);
  plat::set_color(8);
  plat::rectangle(x + 2, y + 2, x + p.cell_width - 2, y + p.cell_height - 2);
  plat::set_color(f);
  plat::out_text_xy(x + 5, y + 5, "E");
}

void set_zone(int zone, const Panel& p, int x2, int y2) {
  zone_table[zone] = {p.left, static_cast<int16_t>(x2), p.top, static_cast<int16_t>(y2)};
}

void draw_pair_panel() {
  const Panel& p = kPairPanel;
  set_zone(1, p, p.left + kPairColumns * p.cell_width + 14, p.top + p.rows * p.cell_height);
  for (int b = 0; b < kColourCount; ++b)
    for (int f = 0; f < kColourCount; ++f) draw_pair_cell(b, f);
}

// A desktop colour or pattern cell: frames, then the inside from three
// pixels in.
void draw_swatch(const Panel& p, int index, bool marked, int style, int colour) {
  const int x = p.left, y = p.top + index * p.cell_height;
  cell_frames(x, y, x + p.cell_width, y + p.cell_height, marked);
  plat::set_fill_style(style, colour);
  plat::bar(x + 3, y + 3, x + p.cell_width - 3, y + p.cell_height - 3);
}

void draw_colour_panel() {
  const Panel& p = kColourPanel;
  set_zone(2, p, p.left + p.cell_width, p.top + p.rows * p.cell_height - 1);
  for (int i = 0; i < kColourCount; ++i)
    draw_swatch(p, i, i == st().desktop_color, plat::SOLID_FILL, i);
}

void draw_pattern_panel() {
  const Panel& p = kPatternPanel;
  set_zone(3, p, p.left + p.cell_width, p.top + p.rows * p.cell_height - 1);
  for (int k = 1; k <= kPatternCount; ++k)
    draw_swatch(p, k - 1, k == st().desktop_pattern, k, st().desktop_color);
}

// The desktop, the white frame round the screen and the three panels.
void draw_whole_screen() {
  paint_desktop();
  mouse_hide();
  plat::set_color(15);
  plat::rectangle(0, 0, screen_max_x, screen_max_y);
  draw_pair_panel();
  draw_colour_panel();
  draw_pattern_panel();
  plat::present();
}

void show_current_pair() { msg_box(0, kCurrentPairRow, 0, kCurrentPairText, 0); }

// The strip over the panels cleared to the desktop, the section's title in
// black on white, and the sample box in the current pair.
void draw_titles(int section) {
  mouse_hide();
  plat::set_fill_style(st().desktop_pattern, st().desktop_color);
  plat::bar(1, 1, 638, kPairPanel.top - 1);
  const Pair pair{st().back_color, st().text_color};
  st().text_color = 0;
  st().back_color = 15;
  const SectionTitle& t = kTitles[section - 1];
  msg_box(t.column, kTitleRow, 1, t.text, 0);
  st().back_color = pair.back;
  st().text_color = pair.text;
  show_current_pair();
}

// Keeps mouse_show from drawing the cursor while the whole screen is
// repainted; cleared however the repaint ends.
struct MouseLock {
  MouseLock() {
    mouse_hide();
    mouse_locked = 1;
  }
  MouseLock(const MouseLock&) = delete;
  MouseLock& operator=(const MouseLock&) = delete;
  ~MouseLock() { mouse_locked = 0; }
};

// [SECTION] input -------------------------------------------------------------------

int16_t step_colour(int16_t c, int delta) {
  if (delta < 0) return (c <= 0 || c >= kColourCount) ? kColourCount - 1 : c - 1;
  return (c < 0 || c >= kColourCount - 1) ? 0 : c + 1;
}

int16_t step_pattern(int16_t k, int delta) {
  if (delta < 0) return (k <= 1 || k > kPatternCount) ? kPatternCount : k - 1;
  return (k < 1 || k >= kPatternCount) ? 1 : k + 1;
}

// Up and Down in the text section move the background; the text colour
// steps aside when the two would meet.
int pair_vertical(int delta) {
  ScreenStyle& s = st();
  if (delta < 0 ? s.back_color <= 0 : s.back_color >= kColourCount - 1) return kRedrawNone;
  s.back_color = static_cast<int16_t>(s.back_color + delta);
  if (s.back_color == s.text_color) s.text_color = static_cast<int16_t>(s.text_color - delta);
  return kRedrawPair;
}

// Left and Right in the text section move the text colour over the row,
// skipping the background; past the row's end they leave for a neighbour.
int pair_horizontal(int delta, int16_t& section) {
  ScreenStyle& s = st();
  const int16_t end = delta < 0 ? 0 : kColourCount - 1;
  const int16_t beside_end = static_cast<int16_t>(end - delta);
  if (s.text_color == end || (s.back_color == end && s.text_color == beside_end)) {
    section = delta < 0 ? kBackgroundSection : kPatternSection;
    return kRedrawTitles;
  }
  int16_t t = static_cast<int16_t>(s.text_color + delta);
  if (t == s.back_color) t = static_cast<int16_t>(t + delta);
  if (t < 0 || t >= kColourCount) return kRedrawNone;  // only for a pair out of range
  s.text_color = t;
  return kRedrawPair;
}

// [SECTION] mouse -----------------------------------------------------------------

// A left click on a panel: that panel's section and the cell under the
// pointer. The toolkit's cell arithmetic can give one past the last cell on
// a panel's last pixel row; such a click picks nothing.
int colour_click(int16_t& section) {
  ScreenStyle& s = st();
  if (mouse_in_zone(1)) {
    mouse_zone_cell(kPairPanel.rows, kPairColumns, 1);
    if (zone_row < 0 || zone_row >= kColourCount || zone_col < 0 || zone_col >= kPairColumns)
      return kRedrawNone;
    section = kTextSection;
    s.back_color = zone_row;
    s.text_color = static_cast<int16_t>(zone_col + (zone_col >= zone_row ? 1 : 0));
    return kRedrawPair;
  }
  if (mouse_in_zone(2)) {
    mouse_zone_cell(kColourPanel.rows, 1, 2);
    if (zone_row < 0 || zone_row >= kColourCount) return kRedrawNone;
    section = kBackgroundSection;
    s.desktop_color = zone_row;
    return kRedrawAll;
  }
  if (mouse_in_zone(3)) {
    mouse_zone_cell(kPatternPanel.rows, 1, 3);
    if (zone_row < 0 || zone_row >= kPatternCount) return kRedrawNone;
    section = kPatternSection;
    s.desktop_pattern = static_cast<int16_t>(zone_row + 1);
    return kRedrawAll;
  }
  return kRedrawNone;
}

void wait_right_released() {
  while (right_button()) plat::wait_for_input(kInputWaitMs);
}

// Shape 3 while the screen runs, the arrow again after it, and the colours
// kept in the setup, however the screen is left (a Ctrl-Break included).
struct ColourSelectionScope {
  ColourSelectionScope() { set_mouse_cursor(3); }
  ColourSelectionScope(const ColourSelectionScope&) = delete;
  ColourSelectionScope& operator=(const ColourSelectionScope&) = delete;
  ~ColourSelectionScope() {
    set_mouse_cursor(0);
    setup.textColor = screen_style.text_color;
    setup.backColor = screen_style.back_color;
    setup.desktopColor = screen_style.desktop_color;
    setup.desktopPattern = screen_style.desktop_pattern;
  }
};

}  // namespace

// [SECTION] screen ----------------------------------------------------------------

int colorKey(uint16_t key, int16_t& section) {
  ScreenStyle& s = st();
  switch (key) {
    case plat::kKeyUp:
    case plat::kKeyDown: {
      const int delta = key == plat::kKeyUp ? -1 : 1;
      if (section == kTextSection) return pair_vertical(delta);
      if (section == kBackgroundSection)
        s.desktop_color = step_colour(s.desktop_color, delta);
      else
        s.desktop_pattern = step_pattern(s.desktop_pattern, delta);
      return kRedrawAll;
    }
    case plat::kKeyLeft:
      if (section == kTextSection) return pair_horizontal(-1, section);
      section = section == kBackgroundSection ? kPatternSection : kTextSection;
      return kRedrawTitles;
    case plat::kKeyRight:
      if (section == kTextSection) return pair_horizontal(1, section);
      section = section == kPatternSection ? kBackgroundSection : kTextSection;
      return kRedrawTitles;
    case plat::kKeyEsc:
    case plat::kKeyEnter:
      return kColorKeyLeaves;
    default:
      return kRedrawNone;
  }
}

void chooseColors() {
  Pair marked{st().back_color, st().text_color};
  draw_whole_screen();
  show_current_pair();
  if (plat::key_waiting()) plat::read_key();  // a key typed ahead is dropped

  int16_t section = kTextSection;
  int pending = kRedrawTitles;
  for (;;) {
    if (plat::key_waiting()) {
      const uint16_t key = plat::read_key();
      // The help viewer puts back what it covers; the screen goes on.
      if (key == plat::kKeyF1) {
        if (help_hook) help_hook(kColourHelpTopic);
        continue;
      }
      const int r = colorKey(key, section);
      if (r == kColorKeyLeaves) break;
      pending = r;
    } else if (right_button()) {
      wait_right_released();
      break;
    } else if (left_button()) {
      pending = colour_click(section);
      wait_left_up();
    } else if (pending == kRedrawNone) {
      plat::wait_for_input(kInputWaitMs);
    }

    if (pending == kRedrawPair) {
      mouse_hide();
      draw_pair_cell(marked.back, marked.text);
      draw_pair_cell(st().back_color, st().text_color);
      marked = {st().back_color, st().text_color};
      pending = kRedrawTitles;
    }
    if (pending == kRedrawAll) {
      MouseLock lock;
      draw_whole_screen();
      pending = kRedrawTitles;
    }
    if (pending == kRedrawTitles) {
      draw_titles(section);
      pending = kRedrawNone;
      mouse_show();
    }
  }
}

void colorSelection() {
  {
    ColourSelectionScope scope;
    chooseColors();
  }
  redrawMainScreen();
}
