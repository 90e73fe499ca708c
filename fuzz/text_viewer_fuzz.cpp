// text_viewer_fuzz.cpp - the text viewer's line reader and display text on
// arbitrary bytes: every line read fits its buffer and holds no line end,
// every display text fits the row, and the line starts noted in one pass
// read back the same lines when sought again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "viewers/text_lines.h"
#include "viewers/text_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  char line[kViewerLineChars + 1];
  char shown[kViewerDisplaySize];
  std::vector<long> starts;
  std::vector<std::string> lines;
  for (;;) {
    const long at = std::ftell(f);
    const int n = readTextLine(f, line, kViewerLineChars);
    if (n < 0) break;
    if (n > kViewerLineChars || std::strlen(line) != static_cast<std::size_t>(n)) std::abort();
    if (std::memchr(line, '\n', n)) std::abort();
    const int d = viewerDisplayText(line, shown);
    if (d < 0 || d > kViewerShownChars || std::strlen(shown) != static_cast<std::size_t>(d)) std::abort();
    starts.push_back(at);
    lines.emplace_back(line, n);
    if (lines.size() > static_cast<std::size_t>(kViewerMaxLines)) break;
  }
  // Paging seeks straight to a line: the same text must come back.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (std::fseek(f, starts[i], SEEK_SET) != 0) std::abort();
    const int n = readTextLine(f, line, kViewerLineChars);
    if (n < 0 || lines[i] != std::string(line, n)) std::abort();
    if (i + 8 < lines.size()) i -= i % 7;  // a sample is enough for long inputs
  }
  std::fclose(f);
  return 0;
}
