// sheet_picture.h - a small picture of a label sheet beside the prompt for
// the label to start at: the paper, its labels, and the chosen one filled
// in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SheetLabel {
  int x = 0, y = 0, w = 0, h = 0;  // on the paper, in any unit the paper's size is in
};

// Drawn in the screen's lower right corner while it lives; what it covered
// is put back when it goes. Does nothing without a display.
class SheetPicture {
 public:
  SheetPicture(int paperWidth, int paperHeight, std::vector<SheetLabel> labels, int marked);
  ~SheetPicture();
  SheetPicture(const SheetPicture&) = delete;
  SheetPicture& operator=(const SheetPicture&) = delete;
  // Label `marked` (1 the first) filled, the others outlined.
  void mark(int marked);

 private:
  void draw();
  int paperWidth_, paperHeight_;
  std::vector<SheetLabel> labels_;
  int marked_;
  std::unique_ptr<uint8_t[]> under_;
};
