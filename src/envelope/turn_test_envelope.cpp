// turn_test_envelope.cpp - the envelope that shows its stamp end and flap.
#include "envelope/turn_test_envelope.h"

#include <algorithm>
#include <cstring>

#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "ui/message_box.h"

namespace {

constexpr int kInset = 60;        // dots in from the envelope's edges
constexpr int kCharDots = 30;     // Courier at 10 characters an inch
constexpr int kLineDots = 60;     // between two lines
constexpr int kStampDots = 300;   // the stamp's square, an inch
constexpr int kLogicalShort = 60; // a landscape logical page is this much shorter than the paper

struct Mark {
  enum Where { topLeft, topMiddle, middle, belowMiddle, bottomMiddle } where;
  const char* text;  // "" for the turn, given by the caller
};
static constexpr Mark kMarks[] = {
    {Mark::topLeft, "RETURN ADDRESS CORNER"},
    {Mark::topMiddle, "^ FLAP EDGE (ON THE BACK) ^"},
    {Mark::middle, "ADDRESS SIDE, THIS WAY UP"},
    {Mark::belowMiddle, ""},
    {Mark::bottomMiddle, "BOTTOM EDGE"},
};

int textDots(const char* text) { return static_cast<int>(std::strlen(text)) * kCharDots; }

}  // namespace

bool printTurnTestEnvelope(const std::string& turn) {
  if (!printerReady()) return false;
  fontsLoaded = 0;  // the reset clears whatever the printer held
  sendCommand("E");
  computeGeometry();
  sendPageSetup();
  sendCommand("&l1X");
  sendCommand("&l1o8d0E");
  sendCommand("&a0l0M");
  sendCommand("(8U");
  sendCommand("(s0p10.00h12.0v0s3b3T");

  const int left = std::max<int>(geometry.originX, 0) + kInset;
  const int right = geometry.originX + geometry.width - kLogicalShort - kInset;
  const int top = geometry.originY + kInset;
  const int bottom = geometry.originY + geometry.height - kInset;
  const int centre = (left + right) / 2;
  const int middle = (top + bottom) / 2;

  msg_box(0, 10, 0, " PRINTING THE TEST ENVELOPE ", 1);
  drawBox(right - kStampDots, top, kStampDots, kStampDots, 6);
  printAt(right - kStampDots / 2 - textDots("STAMP") / 2, top + kStampDots / 2 - 10, "STAMP");
  printAt(right - kStampDots / 2 - textDots("END") / 2, top + kStampDots / 2 + 50, "END");
  for (const Mark& mark : kMarks) {
    const char* text = mark.text[0] != '\0' ? mark.text : turn.c_str();
    const int half = textDots(text) / 2;
    switch (mark.where) {
      case Mark::topLeft: printAt(left, top + 40, text); break;
      case Mark::topMiddle: printAt(centre - half, top + 40 + kLineDots, text); break;
      case Mark::middle: printAt(centre - half, middle, text); break;
      case Mark::belowMiddle: printAt(centre - half, middle + kLineDots, text); break;
      case Mark::bottomMiddle: printAt(centre - half, bottom - 10, text); break;
    }
  }
  formFeed();
  const bool ok = finishPrinterJob();
  msg_box_close();
  return ok;
}
