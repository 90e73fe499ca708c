// layout_editor.cpp - the envelope layout editor. The envelope is drawn to
// scale with a hatched, labelled box for each item the setup prints; a box
// is dragged with the left button while a dashed outline, drawn and erased
// by exclusive-or, follows the pointer. Leaving turns each box's
// displacement back into dots and adds it to the item's offset.
#include "layout/layout_editor.h"

#include <cstring>
#include <memory>
#include <new>

#include "envelope/compose.h"
#include "model/setup.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"

namespace {

// [SECTION] items and scale ----------------------------------------------------

enum Item { kReturnItem, kDestItem, kAttentionItem, kFirstPictureItem };

// One row per item, in drawing order; the index is also the box's mouse zone.
static constexpr const char* kItemLabels[kLayoutItemCount] = {
    "RETURN ADDRESS",       // 0 returnOffset
    "DESTINATION ADDRESS",  // 1 destOffset
    "ATTENTION LINE",       // 2 attentionOffset
    "PCX 1",                // 3 pictureOffset[0]
    "PCX 2",                // 4 pictureOffset[1]
    "PCX 3",                // 5 pictureOffset[2]
    "PCX 4",                // 6 pictureOffset[3]
};

constexpr int kMinDivisor = 2, kMaxDivisor = 110, kNoFitDivisor = 111;
constexpr unsigned kMaxScreenWidth = 600, kMaxScreenHeight = 300;
constexpr int kEnvelopeTop = 60;
constexpr int kMinBoxHeight = 14;  // boxes under 15 pixels are drawn this high
constexpr int kLabelMargin = 10;   // a box is at least its label plus this wide
constexpr int kLabelDrop = 3;      // label below the top edge (not the attention line's)
constexpr int kMouseRow = 20, kBarcodeRow = 22, kLeaveRow = 24;
// A new picture's place: searched in steps of 1/12 inch from 1/6 inch in.
constexpr int kPlacementMargin = 50, kPlacementStep = 25;
// The POSTNET/IMb clear zone at the lower right, around the barcode's place.
constexpr int kBarcodeClearAbove = 20, kBarcodeClearBelow = 120;
constexpr int16_t kBarcodeClearWidth = 1300;
constexpr int kInputWaitMs = 10;
constexpr unsigned kMissHz = 100, kMissMs = 100;     // a press beside every box
constexpr unsigned kRefuseHz = 440, kRefuseMs = 30;  // a drag held at an edge
constexpr int kDragCursor = 1, kArrowCursor = 0;

Point16* itemOffset(int item) {
  switch (item) {
    case kReturnItem:
      return &setup.returnOffset;
    case kDestItem:
      return &setup.destOffset;
    case kAttentionItem:
      return &setup.attentionOffset;
    default:
      return &setup.pictureOffset[item - kFirstPictureItem];
  }
}

// Dots to pixels. Signed, so that an offset left or above the corner (from
// a setup file) stays left or above instead of wrapping far away.
int16_t toPixels(int dots, int divisor) {
  return static_cast<int16_t>(static_cast<int64_t>(dots) * 10 / divisor);
}

// [SECTION] work images --------------------------------------------------------
// The outline's edges are put with exclusive-or from two images kept ready
// while the editor runs, so that following the pointer costs four puts.

constexpr unsigned kImageHead = 4;
constexpr unsigned kVerticalRows = 300;  // one pixel wide, four plane bytes a row
constexpr unsigned kHorizontalPixels = 640;
constexpr unsigned kVerticalBytes = kImageHead + kVerticalRows * 4;            // 1204
constexpr unsigned kHorizontalBytes = kImageHead + kHorizontalPixels / 8 * 4;  // 324
constexpr unsigned kDashRows = 3;  // vertical dashes: three rows lit, three dark

struct WorkImages {
  std::unique_ptr<uint8_t[]> vertical, horizontal;
};

bool obtainImages(WorkImages& w) {
  w.vertical.reset(new (std::nothrow) uint8_t[kVerticalBytes]());
  w.horizontal.reset(new (std::nothrow) uint8_t[kHorizontalBytes]());
  if (!w.vertical || !w.horizontal) {
    w = WorkImages{};
    return false;
  }
  for (unsigned at = kImageHead; at < kVerticalBytes; at += 2 * kDashRows * 4)
    std::memset(w.vertical.get() + at, 0xFF, kDashRows * 4);
  std::memset(w.horizontal.get(), 0xF0, kHorizontalBytes);
  return true;
}

void setHead(uint8_t* image, int width, int height) {
  image[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<uint8_t>((width - 1) >> 8);
  image[2] = static_cast<uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<uint8_t>((height - 1) >> 8);
}

// The dashed rectangle (x1, y1)-(x2, y2) on screen; a second call erases it.
void xorOutline(WorkImages& w, int x1, int y1, int x2, int y2) {
  const int tall = y2 - y1 + 1;
  if (tall >= 1 && tall <= static_cast<int>(kVerticalRows)) {
    setHead(w.vertical.get(), 1, tall);
    plat::put_image(x1, y1, w.vertical.get(), plat::XOR_PUT);
    plat::put_image(x2, y1, w.vertical.get(), plat::XOR_PUT);
  }
  // The corners belong to the vertical edges.
  const int wide = x2 - x1 - 1;
  if (wide >= 1 && wide <= static_cast<int>(kHorizontalPixels)) {
    setHead(w.horizontal.get(), wide, 1);
    plat::put_image(x1 + 1, y1, w.horizontal.get(), plat::XOR_PUT);
    plat::put_image(x1 + 1, y2, w.horizontal.get(), plat::XOR_PUT);
  }
  plat::present();
}

// [SECTION] the editor's state -------------------------------------------------

struct Editor {
  LayoutScale scale;
  LayoutBox dots[kLayoutItemCount];     // offsets and sizes in dots
  LayoutBox start[kLayoutItemCount];    // scaled as the editor opened
  LayoutBox current[kLayoutItemCount];  // moved by the drags
  WorkImages images;
};

bool hasSize(const LayoutBox& b) { return b.height + b.width != 0; }

void fillDotBoxes(Editor& e) {
  const int16_t returnHeight = static_cast<int16_t>(slotMetrics[kReturnTop].lineHeight +
                                                    5 * slotMetrics[kReturnNext].lineHeight);
  const int16_t destHeight = static_cast<int16_t>(slotMetrics[kDestTop].lineHeight +
                                                  5 * slotMetrics[kDestNext].lineHeight);
  e.dots[kReturnItem] = {0, 0, returnHeight, static_cast<int16_t>(3 * returnHeight)};
  e.dots[kDestItem] = {0, 0, destHeight, static_cast<int16_t>(3 * destHeight)};
  if (setup.attentionLine[0] != '\0') {
    const int16_t h = slotMetrics[kAttention].lineHeight;
    e.dots[kAttentionItem] = {0, 0, h, static_cast<int16_t>(25 * h)};
  }
  for (int pic = 0; pic < 4; ++pic)
    e.dots[kFirstPictureItem + pic] = {0, 0, pictureSize[pic].rows, pictureSize[pic].dots};
  for (int item = 0; item < kLayoutItemCount; ++item) {
    e.dots[item].x = itemOffset(item)->x;
    e.dots[item].y = itemOffset(item)->y;
  }
}

void fillStartBoxes(Editor& e) {
  const int d = e.scale.divisor, W = e.scale.width, H = e.scale.height;
  for (int item = 0; item < kLayoutItemCount; ++item) {
    const LayoutBox& dot = e.dots[item];
    LayoutBox& b = e.start[item];
    b = LayoutBox{};
    if (!hasSize(dot)) continue;
    b.x = toPixels(dot.x, d);
    b.y = toPixels(dot.y, d);
    b.height = toPixels(dot.height, d);
    if (b.height < kMinBoxHeight + 1) b.height = kMinBoxHeight;
    if (b.y + b.height >= H - 1) b.y = static_cast<int16_t>(H - 1 - b.height);  // lifted to fit
    b.width = toPixels(dot.width, d);
    const int labelWidth = plat::text_width(kItemLabels[item]);
    if (labelWidth >= b.width) b.width = static_cast<int16_t>(labelWidth + kLabelMargin);
    if (b.x + b.width > W) b.width = static_cast<int16_t>(W - b.x - 1);  // narrowed to fit
  }
}

// [SECTION] drawing ------------------------------------------------------------

void drawLabel(int x, int y, const char* label) {
  static constexpr struct {
    int8_t dx, dy;
    int8_t colour;
  } kStrokes[] = {
      {0, 0, 0},   // black shadow
      {0, 1, 0},   // black shadow
      {2, 0, 0},   // black shadow
      {2, 1, 0},   // black shadow
      {1, 1, 14},  // yellow face
  };
  for (const auto& s : kStrokes) {
    plat::set_color(s.colour);
    plat::out_text_xy(x + s.dx, y + s.dy, label);
  }
}

void drawBox(const Editor& e, int item) {
  const LayoutBox& b = e.current[item];
  const int left = e.scale.left + b.x, top = e.scale.top + b.y;
  const int right = left + b.width, bottom = top + b.height;
  plat::set_fill_style(plat::XHATCH_FILL, 1);
  plat::bar(left, top, right, bottom);
  plat::set_color(0);
  plat::rectangle(left + 1, top + 1, right - 1, bottom - 1);
  plat::set_color(15);
  plat::rectangle(left, top, right, bottom);
  const char* label = kItemLabels[item];
  const int labelX = left + (b.width - plat::text_width(label)) / 2;
  drawLabel(labelX, item == kAttentionItem ? top : top + kLabelDrop, label);
  zone_table[item] = {static_cast<int16_t>(left), static_cast<int16_t>(right),
                      static_cast<int16_t>(top), static_cast<int16_t>(bottom)};
}

void showLine(int row, const char* text) {
  screen_style.text_color = 15;
  screen_style.back_color = 2;
  msg_box(0, row, 0, text, 0);
}

void drawScreen(const Editor& e) {
  mouse_hide();
  const LayoutScale& s = e.scale;
  plat::set_fill_style(plat::SOLID_FILL, 15);
  plat::bar(s.left, s.top, s.left + s.width, s.top + s.height);
  plat::set_color(0);
  plat::rectangle(s.left, s.top, s.left + s.width, s.top + s.height);
  for (int item = 0; item < kLayoutItemCount; ++item) {
    zone_table[item] = MouseZone{};
    if (hasSize(e.current[item])) drawBox(e, item);
  }
  showLine(kMouseRow, mouse_present ? " USE THE MOUSE TO MOVE THESE ITEMS "
                                    : " A MOUSE IS REQUIRED TO MOVE THESE ITEMS ");
  if (setup.barcodePlacement != 0) {
    const bool fromReturn = e.current[kReturnItem].x > e.current[kDestItem].x;
    showLine(kBarcodeRow, fromReturn ? " BARCODE WILL CALCULATE FROM THE  RETURN ADDRESS "
                                     : " BARCODE WILL CALCULATE FROM DESTINATION ADDRESS ");
  }
  // How to leave, which the screen never said.
  showLine(kLeaveRow, " PRESS ESC (OR THE RIGHT BUTTON) WHEN DONE - THE NEW PLACES ARE KEPT ");
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  plat::present();
  mouse_show();
}

// [SECTION] dragging -----------------------------------------------------------

// The drag cursor for the length of a drag, the arrow again however it ends.
struct DragCursor {
  DragCursor() { set_mouse_cursor(kDragCursor); }
  ~DragCursor() { set_mouse_cursor(kArrowCursor); }
  DragCursor(const DragCursor&) = delete;
  DragCursor& operator=(const DragCursor&) = delete;
};

// A move that would bring the box within one pixel of an edge is refused
// as a whole. Only the edges the move heads for count, so a box that starts
// against an edge (lifted to fit, or at a zero offset) can still be moved
// along it or away from it.
bool moveAllowed(const LayoutBox& b, int dx, int dy, const LayoutScale& s) {
  if (dx < 0 && b.x + dx <= 1) return false;
  if (dx > 0 && b.x + b.width + dx >= s.width - 1) return false;
  if (dy < 0 && b.y + dy <= 1) return false;
  if (dy > 0 && b.y + b.height + dy >= s.height - 1) return false;
  return true;
}

void outlineOf(Editor& e, const LayoutBox& b) {
  const int left = e.scale.left + b.x, top = e.scale.top + b.y;
  mouse_hide();
  xorOutline(e.images, left, top, left + b.width, top + b.height);
  mouse_show();
}

void drag(Editor& e, int item) {
  DragCursor cursor;
  mouse_poll();
  int lastX = mouse_x, lastY = mouse_y;
  bool outlined = false;
  bool refusing = false;
  LayoutBox& b = e.current[item];
  for (;;) {
    // The button before the position: the position read after the release
    // was seen is the last one, so no move made before it is lost.
    const bool held = left_button() != 0;
    mouse_poll();
    const int dx = mouse_x - lastX, dy = mouse_y - lastY;
    bool moved = false;
    if (dx != 0 || dy != 0) {
      if (!moveAllowed(b, dx, dy, e.scale)) {
        mouse_move(lastX, lastY);  // the pointer back at the last good place
        if (!refusing) plat::tone(kRefuseHz, kRefuseMs);
        refusing = true;
      } else {
        refusing = false;
        if (outlined) outlineOf(e, b);
        b.x = static_cast<int16_t>(b.x + dx);
        b.y = static_cast<int16_t>(b.y + dy);
        outlineOf(e, b);
        outlined = true;
        lastX = mouse_x;
        lastY = mouse_y;
        moved = true;
      }
    }
    if (!held) break;
    if (!moved) plat::wait_for_input(kInputWaitMs);
  }
  // The redraw of the whole screen takes the outline away.
}

// [SECTION] leaving ------------------------------------------------------------

void storeOffsets(const Editor& e) {
  const int d = e.scale.divisor;
  for (int item = 0; item < kLayoutItemCount; ++item) {
    if (!hasSize(e.dots[item])) continue;
    Point16& offset = *itemOffset(item);
    const int moveX = e.current[item].x - e.start[item].x;
    const int moveY = e.current[item].y - e.start[item].y;
    // Signed division truncates toward zero: one pixel left is 4 dots at 4.8.
    if (moveX != 0) offset.x = static_cast<int16_t>(e.dots[item].x + moveX * d / 10);
    if (moveY != 0) offset.y = static_cast<int16_t>(e.dots[item].y + moveY * d / 10);
  }
}

void runLoop(Editor& e) {
  for (;;) {
    if (plat::key_waiting()) {
      if (plat::read_key() == plat::kKeyEsc) return;
      continue;
    }
    if (right_button()) return;
    if (!left_button()) {
      plat::wait_for_input(kInputWaitMs);
      continue;
    }
    mouse_poll();
    if (mouse_x < 10 || mouse_y < 10) {
      plat::wait_for_input(kInputWaitMs);
      continue;
    }
    int found = -1;
    for (int item = kLayoutItemCount - 1; item >= 0 && found < 0; --item)
      if (hasSize(e.current[item]) && mouse_in_zone(item)) found = item;
    if (found < 0) {
      plat::tone(kMissHz, kMissMs);
      wait_left_up();
      continue;
    }
    drag(e, found);
    drawScreen(e);
  }
}

}  // namespace

LayoutScale layoutScale(int envelopeWidth, int envelopeHeight) {
  LayoutScale s;
  s.divisor = kNoFitDivisor;
  const unsigned w = static_cast<unsigned>(envelopeWidth),
                 h = static_cast<unsigned>(envelopeHeight);
  for (int d = kMinDivisor; d <= kMaxDivisor; ++d) {
    if (w * 10 / static_cast<unsigned>(d) <= kMaxScreenWidth &&
        h * 10 / static_cast<unsigned>(d) <= kMaxScreenHeight) {
      s.divisor = d;
      break;
    }
  }
  s.width = static_cast<int>(w * 10 / static_cast<unsigned>(s.divisor));
  s.height = static_cast<int>(h * 10 / static_cast<unsigned>(s.divisor));
  s.left = (640 - s.width) / 2;
  s.top = kEnvelopeTop;
  return s;
}

namespace {

bool overlaps(const LayoutBox& a, const LayoutBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

bool placeNewPicture(int slot) {
  if (slot < 0 || slot >= 4) return false;
  computeGeometry();
  computeSlotMetrics();
  for (int pic = 0; pic < 4; ++pic) measurePicture(pic);
  auto e = std::make_unique<Editor>();
  fillDotBoxes(*e);
  const int item = kFirstPictureItem + slot;
  LayoutBox picture = e->dots[item];
  if (!hasSize(picture)) return false;
  // The barcode's clear zone at the lower right is kept free too.
  LayoutBox barcode{};
  if (effectiveBarcodePlacement() == 1)
    barcode = {static_cast<int16_t>(geometry.barcodePos.x - geometry.originX),
               static_cast<int16_t>(geometry.barcodePos.y - geometry.originY - kBarcodeClearAbove),
               static_cast<int16_t>(kBarcodeClearAbove + kBarcodeClearBelow), kBarcodeClearWidth};
  // Row by row from the top left, the first place that covers nothing and
  // stays on the envelope inside its unprintable margin.
  for (int y = kPlacementMargin; y + picture.height <= geometry.height - kPlacementMargin; y += kPlacementStep) {
    for (int x = kPlacementMargin; x + picture.width <= geometry.width - kPlacementMargin; x += kPlacementStep) {
      picture.x = static_cast<int16_t>(x);
      picture.y = static_cast<int16_t>(y);
      bool clear = !(hasSize(barcode) && overlaps(picture, barcode));
      for (int other = 0; other < kLayoutItemCount && clear; ++other)
        clear = other == item || !hasSize(e->dots[other]) || !overlaps(picture, e->dots[other]);
      if (!clear) continue;
      *itemOffset(item) = Point16{picture.x, picture.y};
      computeGeometry();
      return true;
    }
  }
  return false;
}

void layoutEditor() {
  mouse_hide();
  paint_desktop();
  auto e = std::make_unique<Editor>();

  computeGeometry();
  computeSlotMetrics();
  for (int pic = 0; pic < 4; ++pic) measurePicture(pic);
  fillDotBoxes(*e);
  e->scale = layoutScale(geometry.width, geometry.height);
  fillStartBoxes(*e);
  std::memcpy(e->current, e->start, sizeof e->current);
  drawScreen(*e);

  if (!obtainImages(e->images)) {
    msg_box(0, 10, 0, "NOT ENOUGH MEMORY: NEED 1528 MORE BYTES", 1);
    plat::delay_ms(3000);
    msg_box_close();
    return;
  }

  runLoop(*e);
  storeOffsets(*e);
  wait_buttons_up();
}
