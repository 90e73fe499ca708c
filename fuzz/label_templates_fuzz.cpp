// label_templates_fuzz.cpp - the label template reader on arbitrary bytes:
// the input is a template file in a directory of its own, read as the
// program reads the installed data. Every product it lists must be sound,
// and lookup and search must take it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "labels/label_products.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/brevix-label-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern);
  }();
  const std::string file = dir + "/fuzz-templates.xml";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const LabelCatalogue catalogue = loadLabelCatalogue(dir);
  if (catalogue.products.empty() || !catalogue.products.front().builtIn) std::abort();
  for (const LabelProduct& p : catalogue.products) {
    if (p.labels.empty() || p.labels.size() > 2000) std::abort();
    if (!p.outlines.empty() && p.outlines.size() != p.labels.size()) std::abort();
    if (p.printable() != (p.paper != nullptr && p.unprintable.empty())) std::abort();
    // Labels at most 3 mm off the sheet (35 dots, and a dot of rounding), text inside its label.
    const int width = p.paper ? p.paper->width : p.sheetWidth, height = p.paper ? p.paper->height : p.sheetHeight;
    for (int i = 0; i < p.count(); ++i) {
      const LabelRect& r = p.labels[static_cast<size_t>(i)];
      const LabelRect o = labelOutline(p, i);
      if (r.w <= 0 || r.h <= 0 || r.x < o.x - 1 || r.y < o.y - 1 || r.x + r.w > o.x + o.w + 1 ||
          r.y + r.h > o.y + o.h + 1)
        std::abort();
      if (width > 0 && (o.x < -36 || o.y < -36 || o.x + o.w > width + 36 || o.y + o.h > height + 36)) std::abort();
    }
    (void)labelProductLine(p);
    (void)labelProductMatches(p, "2 5/8 x 1 in address");
  }
  std::string why;
  for (const char* typed : {"100", "Testco 100", "testco-100"}) (void)labelProductForJob(catalogue, typed, why);
  return 0;
}
