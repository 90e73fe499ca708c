// label_templates_fuzz.cpp - the label template reader on arbitrary bytes:
// the input is a template file in a directory of its own, read as the
// program reads the installed data. Every product it offers must be sound.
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
    if (p.paper == nullptr || p.labels.empty() || p.labels.size() > 2000) std::abort();
    for (const LabelRect& r : p.labels)
      if (r.w <= 0 || r.h <= 0 || r.x < -20 || r.y < -20 || r.x + r.w > p.paper->width + 20 ||
          r.y + r.h > p.paper->height + 20)
        std::abort();
    (void)labelProductLine(p);
  }
  return 0;
}
