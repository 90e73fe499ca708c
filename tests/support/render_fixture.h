// render_fixture.h - render tests: PCL written as text ("\e" for ESC),
// downloaded fonts made byte by byte, and ink found on a page.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/printer_capture.h"

namespace rt {

// PCL as written in the tests: "\e" stands for the ESC byte.
using ::pcl;

inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

inline void put16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

// A font header of format 0 sent for font ID id.
inline std::string fontHeader(int id, int orientation, int spacing, int pitchQuarterDots = 80) {
  std::string h(64, '\0');
  put16(h, 0, 64);
  h[3] = 2;  // codes 0-255
  put16(h, 6, 30);   // baseline
  put16(h, 8, 40);   // cell width
  put16(h, 10, 42);  // cell height
  h[12] = static_cast<char>(orientation);
  h[13] = static_cast<char>(spacing);
  put16(h, 14, 341);  // 10U
  put16(h, 16, pitchQuarterDots);
  put16(h, 18, 200);  // 12 points
  std::string name = "Test Font";
  for (size_t i = 0; i < name.size(); ++i) h[48 + i] = name[i];
  return pcl("\\e*c" + std::to_string(id) + "D\\e)s64W") + h;
}

// One character of format 4: descriptor and bitmap rows.
inline std::string character(int code, int orientation, int left, int top, int width, int height,
                             int deltaX, const std::vector<uint8_t>& rows) {
  std::string d(16, '\0');
  d[0] = 4;
  d[2] = 14;
  d[3] = 1;
  d[4] = static_cast<char>(orientation);
  put16(d, 6, left);
  put16(d, 8, top);
  put16(d, 10, width);
  put16(d, 12, height);
  put16(d, 14, deltaX);
  std::string data = d + std::string(rows.begin(), rows.end());
  return pcl("\\e*c" + std::to_string(code) + "E\\e(s" + std::to_string(data.size()) + "W") + data;
}

struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  bool empty() const { return x1 < x0; }
};

// The smallest rectangle holding all ink inside the given area.
inline Box inkBox(const render::Page& page, int x, int y, int w, int h) {
  Box b;
  for (int yy = std::max(0, y); yy < std::min(page.height, y + h); ++yy) {
    const uint8_t* row = page.bits.data() + static_cast<size_t>(yy) * page.stride;
    for (int xx = std::max(0, x); xx < std::min(page.width, x + w); ++xx) {
      if (row[xx >> 3] == 0) {
        xx |= 7;  // a blank byte: on to the next
        continue;
      }
      if (!render::dotSet(page, xx, yy)) continue;
      if (b.empty()) {
        b = {xx, yy, xx, yy};
      } else {
        b.x0 = std::min(b.x0, xx);
        b.y0 = std::min(b.y0, yy);
        b.x1 = std::max(b.x1, xx);
        b.y1 = std::max(b.y1, yy);
      }
    }
  }
  return b;
}

inline Box inkBox(const render::Page& page) { return inkBox(page, 0, 0, page.width, page.height); }

inline long totalInk(const render::Page& page) { return render::inkCount(page, 0, 0, page.width, page.height); }

// A test of the program's jobs through the real port 0: the batch platform,
// the build's data files, a fresh setup, a printer that holds nothing.
inline void startJobTest() {
  startBatchPlatform();
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
  resetSetup();
  fontsLoaded = 0;
  copies = 1;
  setup.printerPort = 0;
}

// The only page the input makes.
inline render::Page onePage(const std::string& input) {
  std::vector<render::Page> pages = render::renderAll(input);
  EXPECT_EQ(pages.size(), 1u);
  return pages.empty() ? render::Page{} : pages.front();
}

}  // namespace rt
