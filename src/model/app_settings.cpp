// app_settings.cpp - BRX.CFG, our own settings beside the setup file.

#include "model/app_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "platform/platform.h"
#include "platform/safe_file.h"

namespace {

// The keys a line may hold; '#' stands for a number (a port or a slot).
static constexpr std::string_view kKnownSettings[] = {
    "lpt#.destination",    // where LPTn's output goes (a destination as --lpt1= takes it)
    "lpt#.rotation",       // how that print queue turns envelope pages: 0, 90, 180, 270 degrees
    "lpt#.one_document",   // yes: a PDF or PNG destination chosen in the program is one document a run
    "start.slot",          // the setup slot in use at quit
    "slot.#.label_sheet",  // the label product chosen for a setup slot
    "sender.country",      // the sender's country (code or name): no country line for it; US
    "printer.stall_seconds",  // how long a destination may take no bytes before the job fails (1-3600)
    "import.map.#",        // the columns' roles chosen for an import file's header (its fingerprint)
    "window.scale",        // the window's whole-number scale of 640 x 480 (capped by the screen)
    "window.fullscreen",   // 1: the window opens full screen
};

constexpr char kHeader[] = "# Brevix settings: one \"key = value\" a line.";

bool matchesPattern(std::string_view key, std::string_view pattern) {
  size_t k = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '#') {
      const size_t start = k;
      while (k < key.size() && key[k] >= '0' && key[k] <= '9') ++k;
      if (k == start) return false;
    } else {
      if (k >= key.size() || key[k] != pattern[p]) return false;
      ++k;
    }
  }
  return k == key.size();
}

bool knownKey(std::string_view key) {
  for (std::string_view pattern : kKnownSettings)
    if (matchesPattern(key, pattern)) return true;
  return false;
}

// A port destination that starts a program (|PROGRAM, pdf:|PROGRAM, ...)
// or sends to the network (tcp:, ipp://, ipps://).
bool runsOrReaches(const std::string& destination) {
  if (destination.empty()) return false;
  if (destination[0] == '|') return true;
  const size_t colon = destination.find(':');
  if (colon != std::string::npos && colon + 1 < destination.size() && destination[colon + 1] == '|') return true;
  for (const char* network : {"tcp:", "ipp://", "ipps://"})
    if (destination.rfind(network, 0) == 0) return true;
  return false;
}

// Settings that start a program or reach the network are taken only from a
// file of the user's own that nobody else may write, as ssh and git take
// their configuration: a BRX.CFG planted in a shared or unpacked folder
// must not run anything.
bool onlyTheUsers(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

struct Store {
  bool loaded = false;
  bool changed = false;
  std::string directory;  // of the setup file, when the file was read
  std::string path;
  std::map<std::string, std::string> values;  // written in key order
  std::string problems;
};

Store& store() {
  static Store s;
  return s;
}

Store& loaded() {
  Store& s = store();
  // A change of program directory (USER mode, tests) means another file.
  // Compared without touching the file system: settings are asked for per
  // address and per envelope.
  const std::string directory = userMode ? std::string() : programDir();
  if (s.loaded && s.directory == directory) return s;
  s.loaded = true;
  s.changed = false;
  s.values.clear();
  s.problems.clear();
  s.directory = directory;
  s.path = appSettingsPath();
  std::string why;
  const int fd = plat::open_data_file(s.path, why);
  if (fd < 0) return s;  // no file yet: every setting at its default
  struct stat st{};
  const bool trusted = ::fstat(fd, &st) == 0 && onlyTheUsers(st);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > (1u << 20)) break;  // no settings file of ours is this long
  }
  ::close(fd);
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? "" : trimmed(line.substr(0, eq));
    if (key.empty()) {
      s.problems += s.path + ": line " + std::to_string(number) + " is not \"key = value\"; ignored\n";
      continue;
    }
    if (!knownKey(key)) s.problems += s.path + ": line " + std::to_string(number) + ": unknown setting " + key + "; ignored\n";
    const std::string value = trimmed(line.substr(eq + 1));
    if (!trusted && matchesPattern(key, "lpt#.destination") && runsOrReaches(value)) {
      s.problems += s.path + ": line " + std::to_string(number) + ": " + key +
                    " starts a program or reaches the network, and the file is " +
                    (st.st_uid != ::geteuid() ? "not yours" : "writable by others") +
                    "; ignored (the port writes its own file)\n";
      continue;
    }
    s.values[key] = value;
  }
  if (!s.problems.empty()) std::fputs(s.problems.c_str(), stderr);
  return s;
}

}  // namespace

std::string appSettingsPath() {
  // programPath's result lasts until its next call: copy it at once.
  const std::string setupFile = programPath("BRX.OVL");
  return plat::resolve_path(plat::directory_of(setupFile) + "BRX.CFG");
}

std::string appSetting(const std::string& key, const std::string& fallback) {
  const Store& s = loaded();
  const auto it = s.values.find(key);
  return it == s.values.end() || !knownKey(key) ? fallback : it->second;
}

bool hasAppSetting(const std::string& key) {
  const Store& s = loaded();
  return knownKey(key) && s.values.count(key) != 0;
}

void setAppSetting(const std::string& key, const std::string& value) {
  Store& s = loaded();
  // A value is one line: a line break would split it into two settings.
  std::string clean;
  for (char c : value) clean += (c == '\n' || c == '\r') ? ' ' : c;
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == clean) return;
  s.values[key] = clean;
  s.changed = true;
}

void clearAppSetting(const std::string& key) {
  Store& s = loaded();
  if (s.values.erase(key) != 0) s.changed = true;
}

bool saveAppSettings(std::string* why) {
  Store& s = loaded();
  if (!s.changed) return true;
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : s.values) text += key + " = " + value + "\n";
  std::string reason;
  if (!plat::write_file_atomic(s.path, text, reason)) {
    if (why != nullptr) *why = reason;
    return false;
  }
  s.changed = false;
  return true;
}

void reloadAppSettings() { store().loaded = false; }

const std::string& appSettingsProblems() { return loaded().problems; }

// [SECTION] the window's size -------------------------------------------------
// The window asks for its size as it opens and reports the user's changes;
// they are written at once, as a size is changed seldom and a run may end
// any way.
namespace {

plat::WindowSize storedWindowSize() {
  plat::WindowSize size;
  // Anything but a whole number from 1 to 99 is as if nothing were stored.
  const std::string scale = appSetting("window.scale");
  int value = 0;
  for (char c : scale) value = c >= '0' && c <= '9' && value < 100 ? value * 10 + (c - '0') : 100;
  if (value >= 1 && value <= 99) size.scale = value;
  size.full_screen = appSetting("window.fullscreen") == "1";
  return size;
}

void storeWindowSize(const plat::WindowSize& size) {
  if (size.scale >= 1 && size.scale <= 99) setAppSetting("window.scale", std::to_string(size.scale));
  setAppSetting("window.fullscreen", size.full_screen ? "1" : "0");
  saveAppSettings();
}

const bool windowSizeStored = (plat::set_window_size_store(storedWindowSize, storeWindowSize), true);

}  // namespace
