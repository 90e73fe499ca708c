// barcode_font.cpp - downloads the built-in POSTNET barcode font as font 205,
// expanding its compressed block byte by byte into the printer channel.
#include "barcode/barcode_font.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "barcode/lzw.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "resources/barcode_font_block.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

namespace {

// The code stream after the count word. The count word (the expanded size)
// is also an upper bound on the code bytes; the array's own end is the
// tighter one.
struct BlockReader {
  const uint8_t* codes;
  std::size_t size;
  std::size_t pos;
};

int nextCode(void* context) {
  auto* r = static_cast<BlockReader*>(context);
  return r->pos < r->size ? r->codes[r->pos++] : -1;
}

void toPrinter(void*, int byte) { sendByte(static_cast<uint8_t>(byte)); }

// White on red, centred on row 10, for ms milliseconds.
void timedError(const char* text, unsigned ms) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, 10, 0, text, 1);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  plat::delay_ms(ms);
  msg_box_close();
}

}  // namespace

void downloadBarcodeFont() {
  msg_box(0, 10, 0, "DOWNLOADING BARCODE FONT  4129 bytes", 1);
  sendCommand("*c205D");
  {
    LzwSession codec;
    if (!codec.ok()) {
      timedError(" NOT ENOUGH MEMORY ", 3000);
    } else {
      const std::size_t count = barcodeFontBlock[0] | (barcodeFontBlock[1] << 8);
      std::size_t codes = barcodeFontBlockSize - 2;
      if (codes > count) codes = count;
      BlockReader reader{barcodeFontBlock + 2, codes, 0};
      if (lzwExpand(nextCode, &reader, toPrinter, nullptr) != kLzwDone)
        timedError(" ERROR: BARCODE FONT IS DAMAGED ", 3000);
    }
  }
  // Sent even when nothing was expanded: the printer then holds an empty
  // font 205 for this job.
  sendCommand("*c205D");
  sendCommand("*c4F");
  msg_box_close();
}
