// browser_buttons.h - the six button pictures of the mail list browser, drawn
// as text art and packed into the 16-colour image layout that plat::put_image
// takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace res {

constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 32;
constexpr int kButtonCount = 6;
// 4-byte head, then per row four colour planes of (70 + 7) / 8 bytes.
constexpr size_t kButtonImageBytes = 4 + size_t(kButtonHeight) * 4 * ((kButtonWidth + 7) / 8);

// Buttons in screen order, left to right.
enum class BrowserButton {
  DeleteRecord,  // green: (DELETE) RECORD
  GotoStart,     // dark grey: <- GOTO START
  UpOne,         // dark grey: ^ UP ONE
  DownOne,       // dark grey: v DOWN ONE
  GotoEnd,       // dark grey: GOTO -> END
  TagRecord,     // black: (TAB) TAG RECORD
};

// The picture in put_image layout (kButtonImageBytes bytes); null for a
// number outside 0-5.
const uint8_t* button_image(int button);
// The colour (0-15) of one pixel of a button; -1 outside it.
int button_pixel(int button, int x, int y);

}  // namespace res
