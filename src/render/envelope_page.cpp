// envelope_page.cpp - an envelope job's sheet cut down to its envelope.
#include "render/envelope_page.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Eight dots of a row from dot `at` on (blank outside the row).
uint8_t bitsAt(const uint8_t* row, int stride, int at) {
  const int shift = at & 7, first = at >> 3;
  if (at >= 0 && first + 1 < stride) {
    return shift == 0 ? row[first]
                      : static_cast<uint8_t>(row[first] << shift | row[first + 1] >> (8 - shift));
  }
  uint8_t out = 0;
  for (int k = 0; k < 8; ++k) {
    const int x = at + k;
    if (x >= 0 && (x >> 3) < stride && (row[x >> 3] & (0x80 >> (x & 7)))) out |= static_cast<uint8_t>(0x80 >> k);
  }
  return out;
}

}  // namespace

Page envelopePage(const Page& sheet, const plat::PrinterJobPage& job) {
  Page page;
  page.number = sheet.number;
  page.pageSizeCode = sheet.pageSizeCode;
  page.orientation = 1;
  page.paperSource = sheet.paperSource;
  page.copies = sheet.copies;
  page.width = std::max(1, job.width);
  page.height = std::max(1, job.height);
  page.widthPoints = job.widthPoints > 0 ? job.widthPoints : page.width * 72.0 / 300.0;
  page.heightPoints = job.heightPoints > 0 ? job.heightPoints : page.height * 72.0 / 300.0;
  page.stride = (page.width + 7) / 8;
  page.bits.assign(static_cast<size_t>(page.stride) * page.height, 0);
  page.itemsTruncated = sheet.itemsTruncated;

  // The envelope's corner on the sheet: the job gives it on the logical page.
  const int cornerX = sheet.logicalLeft + job.x;
  const int cornerY = sheet.logicalTop + job.y;

  // The logical page, moved with the envelope and kept inside it.
  const int left = std::max(0, sheet.logicalLeft - cornerX);
  const int top = std::max(0, sheet.logicalTop - cornerY);
  const int right = std::min(page.width, sheet.logicalLeft + sheet.logicalWidth - cornerX);
  const int bottom = std::min(page.height, sheet.logicalTop + sheet.logicalHeight - cornerY);
  page.logicalLeft = left;
  page.logicalTop = top;
  page.logicalWidth = std::max(0, right - left);
  page.logicalHeight = std::max(0, bottom - top);

  for (int y = 0; y < page.height; ++y) {
    const int sy = y + cornerY;
    if (sy < 0 || sy >= sheet.height) continue;
    const uint8_t* from = sheet.bits.data() + static_cast<size_t>(sy) * sheet.stride;
    uint8_t* to = page.bits.data() + static_cast<size_t>(y) * page.stride;
    for (int byte = 0; byte < page.stride; ++byte) to[byte] = bitsAt(from, sheet.stride, 8 * byte + cornerX);
    if (page.width & 7) to[page.stride - 1] &= static_cast<uint8_t>(0xFF << (8 - (page.width & 7)));
  }

  // Items move with the corner; those wholly off the envelope are dropped
  // (text by its baseline, which carries its height with it).
  page.items.reserve(sheet.items.size());
  for (const PageItem& item : sheet.items) {
    PageItem moved = item;
    moved.x -= cornerX;
    moved.y -= cornerY;
    const bool text = item.kind == ItemKind::text || item.kind == ItemKind::softText;
    const int reach = text ? static_cast<int>(std::ceil(item.points * 300.0 / 72.0)) : 0;
    const int x0 = moved.x, x1 = moved.x + std::max(1, moved.width);
    const int y0 = text ? moved.y - reach : moved.y;
    const int y1 = text ? moved.y + reach : moved.y + std::max(1, moved.height);
    if (x1 <= 0 || y1 <= 0 || x0 >= page.width || y0 >= page.height) continue;
    page.items.push_back(std::move(moved));
  }
  return page;
}

}  // namespace render
