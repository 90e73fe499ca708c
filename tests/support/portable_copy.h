// portable_copy.h - the built program and its data files copied into a
// scratch directory, so that the lists it uses are the files there (a
// portable copy keeps its lists beside itself). The build's own setup,
// settings and sample list are left behind.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

inline std::string portableBrevix(const TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(BREVIX_BINARY_DIR)) {
    const std::string name = entry.path().filename().string();
    const bool data = name.rfind("BRX.", 0) == 0 || name.rfind("USPS", 0) == 0 ||
                      entry.path().extension() == ".SFL";
    const bool ours = name == "BRX.OVL" || name == "BRX.CFG" || name == "BRX.ML";
    if ((data && entry.is_regular_file() && !ours) || name == "brevix")
      fs::copy_file(entry.path(), dir.file(name), fs::copy_options::overwrite_existing);
  }
  return dir.file("brevix");
}
