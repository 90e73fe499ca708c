// destination_room.cpp - the destination block's room on the envelope and
// its fonts' advances, measured with the page renderer.
#include "envelope/destination_room.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "barcode/imb_print.h"
#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/safe_file.h"
#include "render/render.h"
#include "softfonts/soft_font.h"

namespace {

constexpr int kMeasureFontId = 200;  // the first soft font ID of a job
// Dots the bars stand above their baseline: the taller of the two codes
// (POSTNET's full bar is 0.125 in).
constexpr int kBarcodeRise = kImbFullBar;
constexpr int kBarcodeGap = 12;      // the job's gap below the block (placement 3)

// Puts the envelope job's line metrics back however measuring ends.
struct KeptJobValues {
  SlotMetric metrics[5];
  int16_t height = fontHeightDots, ascent = fontAscentDots;
  KeptJobValues() { std::memcpy(metrics, slotMetrics, sizeof metrics); }
  ~KeptJobValues() {
    std::memcpy(slotMetrics, metrics, sizeof metrics);
    fontHeightDots = height;
    fontAscentDots = ascent;
  }
};

std::string fieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

void feed(render::RenderState& r, std::string_view bytes) {
  render::renderBytes(r, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The font selection of slot, as the job sends it, after the job's own
// set-up; a soft font goes in first as the job downloads it.
bool selectSlot(render::RenderState& r, int slot, std::string& why) {
  feed(r, "\x1B" "E\x1B*c1F\x1B&l1o8d0E\x1B&a0l0M");
  if (setup.fontIsSoft[slot] == 1) {
    const std::string name = fieldText(setup.fontFile[slot], sizeof setup.fontFile[slot]);
    std::string content, unread;
    if (!plat::read_data_file(programPath(name.c_str()), content, unread)) content.clear();
    const std::vector<uint8_t> bytes(content.begin(), content.end());
    SoftFontSummary summary;
    if (bytes.empty() || bytes.size() > kSoftFontMaxFile ||
        checkSoftFont(bytes.data(), bytes.size(), &summary) != SoftFontError::none) {
      why = "the font " + name + " cannot be read";
      return false;
    }
    char command[32];
    std::snprintf(command, sizeof command, "\x1B*c%dD", kMeasureFontId);
    feed(r, command);
    render::renderBytes(r, bytes.data() + summary.fontBegin, summary.fontEnd - summary.fontBegin);
    feed(r, command);
    feed(r, "\x1B*c4F");
    std::snprintf(command, sizeof command, "\x1B(%dX", kMeasureFontId);
    feed(r, command);
  } else {
    feed(r, fieldText(setup.fontCommand[slot], sizeof setup.fontCommand[slot]));
  }
  return true;
}

bool measureAdvances(int slot, double (&advance)[256], std::string& why) {
  auto r = std::make_unique<render::RenderState>();
  render::renderInit(*r, [](const render::Page&) {});
  if (!selectSlot(*r, slot, why)) return false;
  for (int code = 32; code < 256; ++code) {
    feed(*r, "\x1B*p0x1000Y");
    const char c = static_cast<char>(code);
    feed(*r, std::string_view(&c, 1));
    advance[code] = r->x;
  }
  for (int code = 0; code < 32; ++code) advance[code] = advance[static_cast<unsigned char>(' ')];
  return true;
}

}  // namespace

bool measureDestinationRoom(DestinationRoom& room, std::string& why) {
  KeptJobValues kept;
  room = DestinationRoom{};
  computeGeometry();
  computeSlotMetrics();
  if (!measureAdvances(kDestTop, room.advance[0], why) || !measureAdvances(kDestNext, room.advance[1], why))
    return false;

  // Across: to the envelope's edge less the margin no printer marks, and
  // never past the logical page's right edge, where the printer stops
  // marking: a tray's page, or a letter sheet in landscape.
  const int right = std::min<int>(geometry.originX + geometry.width - kUnprintableMargin, logicalPageRight());
  room.width = std::max(0, right - geometry.destPos.x);

  // Down: to the envelope's lower edge less the margin; above a barcode
  // printed in the lower right corner, and leaving room for one printed
  // below the block.
  int bottom = std::min<int>(geometry.originY + geometry.height, 2550) - kUnprintableMargin;
  const bool destinationBars = recipientBlock() == Recipient::Destination;
  const int placement = effectiveBarcodePlacement();
  if (placement == 1 && geometry.barcodePos.x < geometry.destPos.x + room.width)
    bottom = std::min(bottom, geometry.barcodePos.y - kBarcodeRise);
  if (placement == 3 && destinationBars) bottom = std::min<int>(bottom, geometry.barcodeMaxY - kBarcodeGap);
  int y = geometry.destPos.y;
  for (int line = 0; line < 6; ++line) {
    y += slotMetrics[line == 0 ? kDestTop : kDestNext].lineHeight;
    if (y > bottom) break;
    ++room.lines;
  }
  return true;
}

double printedWidth(const DestinationRoom& room, int line, std::string_view text) {
  const double(&advance)[256] = room.advance[line == 0 ? 0 : 1];
  double w = 0;
  for (const char c : text) w += advance[static_cast<unsigned char>(c)];
  return w;
}
