// data_file_check.cpp - refusing a command-line job whose data files are
// FIFOs or devices, before it sends a byte.
#include "pcl/data_file_check.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "model/imb_settings.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"

bool isSpecialFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool refuseSpecialFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!isSpecialFile(path)) continue;
    std::fprintf(stderr, "brevix: %s is not a regular file; nothing was printed\n", path.c_str());
    return true;
  }
  return false;
}

std::vector<std::string> envelopeJobFiles() {
  std::vector<std::string> files;
  if (setup.barcodePlacement != 0) files.push_back(imbSettingsPath());
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    if (setup.fontIsSoft[slot] == 0) continue;
    const std::string name(setup.fontFile[slot], strnlen(setup.fontFile[slot], sizeof setup.fontFile[slot]));
    // Only a plain name is looked up in the program's directory.
    if (!name.empty() && name.find('/') == std::string::npos) files.push_back(programPath(name.c_str()));
  }
  for (const auto& picture : setup.pictureFile) {
    const std::string name(picture, strnlen(picture, sizeof picture));
    if (!name.empty()) files.push_back(plat::resolve_path(name));
  }
  return files;
}
