// printer_type.cpp - the printer type screen: six tiles, one per way the
// printer's manual feed takes an envelope (left, centre or right of the slot,
// stamp end first or last). Picking a tile sets setup.feedPosition; nothing
// else changes until the next geometry computation reads it.
#include "layout/printer_type.h"

#include <cstdint>

#include "model/setup.h"
#include "platform/platform.h"
#include "resources/envelope_pictures.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"

namespace {

using res::EnvelopePicture;

constexpr int kTileSize = 100;
constexpr int kTileCount = 6;
constexpr int kPrinterHelpTopic = 8;
constexpr unsigned kShowChoiceMs = 200;

struct FeedTile {
  int16_t left, top;     // tile's upper left corner in pixels
  const char* upper;     // feed side
  const char* lower;     // stamp end
  int16_t feed_offset;   // where the envelope picture below runs along the slot
  int16_t above_offset;  // upper row only: the stamp-last envelope above
};
// One row per feedPosition; key and shown number are feedPosition + 1. The
// tile is mouse zone feedPosition + 1.
static constexpr FeedTile kFeedTiles[kTileCount] = {
    {130, 50, "LEFT FEED", "STAMP FIRST", 10, 58},    // 0 left, stamp first
    {270, 50, "CENTER FEED", "STAMP FIRST", 34, 34},  // 1 centre, stamp first
    {410, 50, "RIGHT FEED", "STAMP FIRST", 58, 10},   // 2 right, stamp first
    {130, 210, "LEFT FEED", "STAMP LAST", 10, 0},     // 3 left, stamp last
    {270, 210, "CENTER FEED", "STAMP LAST", 34, 0},   // 4 centre, stamp last
    {410, 210, "RIGHT FEED", "STAMP LAST", 58, 0},    // 5 right, stamp last
};
constexpr int kUpperRowTiles = 3;

constexpr int kLampRadius = 15;

// The number lamp: concentric filled ellipses, outer rings black then white,
// the glass red for the current choice and blue otherwise.
void draw_lamp(int cx, int cy, bool current) {
  for (int r = kLampRadius; r >= 1; --r) {
    int rim;
    if (r >= 14)
      rim = 0;
    else if (r >= 12)
      rim = 15;
    else
      rim = current ? 4 : 1;
    plat::set_fill_style(plat::SOLID_FILL, 0);
    plat::set_color(rim);
    plat::fill_ellipse(cx, cy, r + 4, r);
  }
}

void centred_label(int left, int y, const char* text) {
  plat::out_text_xy(left + kTileSize / 2 - plat::text_width(text) / 2, y, text);
}

void put_picture(int x, int y, EnvelopePicture picture) {
  plat::put_image(x, y, res::envelope_image(picture), plat::COPY_PUT);
}

// Puts the toolkit's colours back from the setup however the screen is left
// (a Ctrl-Break included).
struct RestoreColours {
  RestoreColours() = default;
  RestoreColours(const RestoreColours&) = delete;
  RestoreColours& operator=(const RestoreColours&) = delete;
  ~RestoreColours() {
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
  }
};

// The tile under the pointer, or -1.
int tile_under_pointer() {
  mouse_poll();
  for (int n = 0; n < kTileCount; ++n)
    if (mouse_in_zone(n + 1)) return n;
  return -1;
}

void choose(int n) {
  setup.feedPosition = static_cast<int16_t>(n);
  drawFeedTiles();
  plat::delay_ms(kShowChoiceMs);
}

}  // namespace

void drawFeedTiles() {
  mouse_hide();
  for (int n = 0; n < kTileCount; ++n) {
    const FeedTile& t = kFeedTiles[n];
    const int x = t.left, y = t.top;
    const bool current = n == setup.feedPosition;
    const bool upper_row = n < kUpperRowTiles;
    zone_table[n + 1] = {static_cast<int16_t>(x), static_cast<int16_t>(x + kTileSize),
                         static_cast<int16_t>(y), static_cast<int16_t>(y + kTileSize)};

    plat::set_fill_style(plat::SOLID_FILL, current ? 15 : 7);
    plat::bar(x, y, x + kTileSize, y + kTileSize);
    plat::set_color(current ? 4 : 0);
    for (int out = 0; out < 3; ++out)
      plat::rectangle(x - out, y - out, x + kTileSize + out, y + kTileSize + out);

    put_picture(x + t.feed_offset, y + 103,
                upper_row ? EnvelopePicture::StampFirst : EnvelopePicture::StampLast);
    if (upper_row) put_picture(x + t.above_offset, y - 38, EnvelopePicture::StampLast);
    if (n == 0) put_picture(x + 58, y + 103, EnvelopePicture::Crossed);

    plat::set_color(0);
    centred_label(x, y + 10, t.upper);
    centred_label(x, y + 24, t.lower);

    draw_lamp(x + 50, y + 67, current);
    const char digit[2] = {static_cast<char>('1' + n), '\0'};
    plat::set_color(15);
    plat::out_text_xy(x + 47, y + 61, digit);
  }
  plat::present();
  mouse_show();
}

void printerTypeScreen() {
  RestoreColours restore;
  paint_desktop();
  drawFeedTiles();
  msg_box(0, 21, 0, "PLEASE SELECT YOUR LASER PRINTER TYPE", 0);
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, 23, 0, " PRESS F1 [help] FOR A PRINTER LIST ", 0);

  for (;;) {
    const uint16_t key = wait_key_or_click();
    if (key == plat::kKeyF1) {
      if (help_hook) help_hook(kPrinterHelpTopic);
      continue;
    }
    if (key == plat::kKeyEsc) break;
    if (key != 0) {
      const char c = static_cast<char>(key & 0xFF);
      if (c >= '1' && c < '1' + kTileCount) {
        choose(c - '1');
        break;
      }
      continue;  // any other key
    }
    if (right_button()) break;
    const int n = tile_under_pointer();
    if (n >= 0) {
      choose(n);
      break;
    }
    // A click beside the tiles: let the button go before looking again, or
    // the wait would return at once for as long as it is held.
    wait_buttons_up();
  }
  wait_buttons_up();
}
