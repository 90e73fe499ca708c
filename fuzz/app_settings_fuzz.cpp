// app_settings_fuzz.cpp - BRX.CFG on arbitrary bytes: every value read is
// trimmed and on one line, a file others may write never gives a port a
// destination that starts a program or reaches the network, and a save
// reads back as the same settings.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/app_settings.h"
#include "model/program_dir.h"

namespace {

const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/brevix-cfg-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made) + "/";
  }();
  return dir;
}

// The keys a program run asks for, as it asks.
const char* const kKeys[] = {
    "lpt1.destination", "lpt2.destination", "lpt3.destination", "lpt1.rotation", "lpt2.one_document",
    "start.slot",       "slot.1.label_sheet", "slot.20.label_sheet", "sender.country",
    "printer.stall_seconds", "import.map.12345", "window.scale", "window.fullscreen",
};

bool runsOrReaches(const std::string& d) {
  if (d.empty()) return false;
  if (d[0] == '|') return true;
  const size_t colon = d.find(':');
  if (colon != std::string::npos && colon + 1 < d.size() && d[colon + 1] == '|') return true;
  return d.rfind("tcp:", 0) == 0 || d.rfind("ipp://", 0) == 0 || d.rfind("ipps://", 0) == 0;
}

void checkValue(const std::string& v) {
  if (v.find('\n') != std::string::npos) std::abort();
  if (!v.empty()) {
    for (char edge : {v.front(), v.back()})
      if (edge == ' ' || edge == '\t' || edge == '\r') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    setProgramDir(scratchDir());
    return true;
  }();
  (void)ready;
  const std::string path = scratchDir() + "BRX.CFG";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  // The first byte's low bit: a file of the user's own, or one others may write.
  const bool shared = size > 0 && (data[0] & 1) != 0;
  if (::chmod(path.c_str(), shared ? 0666 : 0600) != 0) std::abort();

  reloadAppSettings();
  std::string before[sizeof kKeys / sizeof kKeys[0]];
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    before[i] = appSetting(kKeys[i], "\n");  // a fallback no value can be
    if (before[i] != "\n") {
      checkValue(before[i]);
      if (!hasAppSetting(kKeys[i])) std::abort();
    } else if (hasAppSetting(kKeys[i])) {
      std::abort();
    }
    if (shared && std::string(kKeys[i]).find(".destination") != std::string::npos && runsOrReaches(before[i]))
      std::abort();
  }
  // An unknown key is never answered, however the file spells it.
  if (hasAppSetting("no.such.key") || appSetting("no.such.key", "x") != "x") std::abort();
  const std::string problems = appSettingsProblems();
  if (!problems.empty() && problems.back() != '\n') std::abort();

  // A change saved reads back, and so does everything that was read.
  setAppSetting("window.scale", "3");
  std::string why;
  if (!saveAppSettings(&why)) std::abort();
  reloadAppSettings();
  if (appSetting("window.scale") != "3") std::abort();
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    if (std::string(kKeys[i]) == "window.scale") continue;
    if (appSetting(kKeys[i], "\n") != before[i]) std::abort();
  }
  return 0;
}
