// sheet_picture.cpp - the label sheet drawn beside the start prompt.
#include "ui/sheet_picture.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/mouse.h"

namespace {

// The picture's place: the lower right corner, clear of the prompts above.
constexpr int kLeft = 462, kTop = 236, kRight = 634, kBottom = 474;
constexpr int kPaper = 15, kEdge = 8, kLabel = 1, kMarked = 12;  // white paper, dark grey edge, blue labels, red mark

}  // namespace

SheetPicture::SheetPicture(int paperWidth, int paperHeight, std::vector<SheetLabel> labels, int marked)
    : paperWidth_(std::max(paperWidth, 1)), paperHeight_(std::max(paperHeight, 1)), labels_(std::move(labels)),
      marked_(marked) {
  if (!plat::has_display()) return;
  const unsigned size = plat::image_size(kLeft, kTop, kRight, kBottom);
  if (size == 0 || size == 0xFFFF) return;
  under_ = std::make_unique<uint8_t[]>(size);
  mouse_hide();
  plat::get_image(kLeft, kTop, kRight, kBottom, under_.get());
  mouse_show();
  draw();
}

SheetPicture::~SheetPicture() {
  if (!under_) return;
  mouse_hide();
  plat::put_image(kLeft, kTop, under_.get(), plat::COPY_PUT);
  mouse_show();
  plat::present();
}

void SheetPicture::mark(int marked) {
  marked_ = marked;
  if (under_) draw();
}

void SheetPicture::draw() {
  mouse_hide();
  const int colour = plat::get_color();
  // The paper at the largest scale that fits, centred.
  const double scale = std::min((kRight - kLeft - 4.0) / paperWidth_, (kBottom - kTop - 4.0) / paperHeight_);
  const int w = static_cast<int>(paperWidth_ * scale), h = static_cast<int>(paperHeight_ * scale);
  const int x0 = kLeft + (kRight - kLeft - w) / 2, y0 = kTop + (kBottom - kTop - h) / 2;
  plat::set_fill_style(plat::SOLID_FILL, 0);
  plat::bar(kLeft, kTop, kRight, kBottom);
  plat::set_fill_style(plat::SOLID_FILL, kPaper);
  plat::bar(x0, y0, x0 + w, y0 + h);
  plat::set_color(kEdge);
  plat::rectangle(x0, y0, x0 + w, y0 + h);
  for (size_t k = 0; k < labels_.size(); ++k) {
    const SheetLabel& l = labels_[k];
    const int x1 = x0 + static_cast<int>(l.x * scale), y1 = y0 + static_cast<int>(l.y * scale);
    const int x2 = std::max(x1 + 1, x0 + static_cast<int>((l.x + l.w) * scale) - 1);
    const int y2 = std::max(y1 + 1, y0 + static_cast<int>((l.y + l.h) * scale) - 1);
    const bool chosen = static_cast<int>(k) + 1 == marked_;
    if (chosen) {
      plat::set_fill_style(plat::SOLID_FILL, kMarked);
      plat::bar(x1, y1, x2, y2);
    }
    plat::set_color(chosen ? kMarked : kLabel);
    plat::rectangle(x1, y1, x2, y2);
  }
  plat::set_color(colour);
  mouse_show();
  plat::present();
}
