// test_sheet_outline.h - the outline the full-size test sheet draws round
// the default setup's #10 envelope, and the form feed after it.
#pragma once

#include <string>

#include "support/printer_capture.h"

// The envelope at (390, 656), 2850 x 1237, its right edge drawn at the
// logical page's edge, 3180.
inline std::string defaultTestSheetOutline() {
  return pcl(
      "\\e*p390x656Y\\e*c2790a1b100g2P\\e*p390x656Y\\e*c1237b1a100g2P"
      "\\e*p3179x656Y\\e*c1237b1a100g2P\\e*p390x1892Y\\e*c2790a1b100g2P\f");
}
