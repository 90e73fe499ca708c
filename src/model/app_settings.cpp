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

// A value of the file echoed in a message is cut to this many characters.
constexpr size_t kEchoLimit = 200;
// No value of ours is longer: a longer one is damage, not a setting (the
// longest path Linux takes is 4096 bytes).
constexpr size_t kLongestValue = 4096;
// What is kept of a line as the file is read; the rest is only counted.
constexpr size_t kKeptLine = kLongestValue + 256;
// No settings file of ours is this long: the rest is not read.
constexpr size_t kLongestFile = size_t{64} << 20;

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

// [SECTION] values checked as the file is read ------------------------------------
// A bad value is named with its line, set aside (the reader sees its default)
// and written back as it was, as an unknown key is.

// digits only, no leading zero, low to high.
bool wholeNumberIn(std::string_view v, long low, long high) {
  if (v.empty() || v.size() > 6 || (v.size() > 1 && v[0] == '0')) return false;
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= low && n <= high;
}

// Each returns what the value should be, or nullptr when it is that.
const char* slotNumber(std::string_view v) { return wholeNumberIn(v, 1, 20) ? nullptr : "a slot number from 1 to 20"; }
const char* stallSeconds(std::string_view v) {
  return wholeNumberIn(v, 1, 3600) ? nullptr : "a whole number of seconds from 1 to 3600";
}
const char* windowScale(std::string_view v) { return wholeNumberIn(v, 1, 99) ? nullptr : "a whole number from 1 to 99"; }
const char* zeroOrOne(std::string_view v) { return v == "0" || v == "1" ? nullptr : "0 or 1"; }
const char* yesOrNo(std::string_view v) { return v == "yes" || v == "no" ? nullptr : "yes or no"; }
const char* quarterTurn(std::string_view v) {
  return v == "0" || v == "90" || v == "180" || v == "270" ? nullptr : "0, 90, 180 or 270";
}

struct ValueRule {
  std::string_view pattern;  // as in kKnownSettings
  const char* (*check)(std::string_view value);
  const char* fallback;  // what is used instead
};

static constexpr ValueRule kValueRules[] = {
    {"start.slot", slotNumber, "the setup file's start slot"},       // 1-20
    {"printer.stall_seconds", stallSeconds, "30 seconds"},           // 1-3600
    {"window.scale", windowScale, "the largest scale the screen holds"},  // 1-99
    {"window.fullscreen", zeroOrOne, "0 (a window)"},                // 0, 1
    {"lpt#.rotation", quarterTurn, "0 (the envelopes are not turned)"},  // degrees
    {"lpt#.one_document", yesOrNo, "no (a file each job)"},          // yes, no
};

// The number in a key that names a port or a slot.
struct NumberRule {
  std::string_view prefix;  // the key's start, the number after it
  long low, high;
  const char* what;  // "there is no WHAT N"
  const char* range;
};

static constexpr NumberRule kNumberRules[] = {
    {"lpt", 1, 3, "port LPT", "LPT1 to LPT3"},      // lpt#.destination, .rotation, .one_document
    {"slot.", 1, 20, "setup slot ", "1 to 20"},     // slot.#.label_sheet
};

// Checks of the layers above (a country, a destination), added before the
// file is first read.
struct AddedCheck {
  std::string key;
  SettingCheck check;
  std::string fallback;
};

std::vector<AddedCheck>& addedChecks() {
  static std::vector<AddedCheck> checks;
  return checks;
}

// The value as a message shows it: cut, its length said, when long.
// lost: characters of it past what was kept as the file was read.
std::string echoed(std::string_view value, size_t lost = 0) {
  if (value.size() <= kEchoLimit && lost == 0) return std::string(value);
  return std::string(value.substr(0, kEchoLimit)) + "... (" + std::to_string(value.size() + lost) + " characters)";
}

// What is wrong with key = value, "" when nothing.
std::string badSetting(std::string_view key, std::string_view value, size_t lost) {
  for (const NumberRule& rule : kNumberRules) {
    if (key.substr(0, rule.prefix.size()) != rule.prefix) continue;
    const std::string_view rest = key.substr(rule.prefix.size());
    const std::string_view number = rest.substr(0, rest.find('.'));
    if (!wholeNumberIn(number, rule.low, rule.high))
      return echoed(key) + ": there is no " + rule.what + echoed(number) + " (" + rule.range + "); ignored";
  }
  // An empty value stands for the default, as a missing line does.
  if (value.empty()) return "";
  const std::string shown = std::string(key) + " = " + echoed(value, lost);
  if (value.size() + lost > kLongestValue) return shown + " is too long; ignored";
  for (const ValueRule& rule : kValueRules)
    if (matchesPattern(key, rule.pattern))
      if (const char* should = rule.check(value))
        return shown + " is not " + should + "; " + rule.fallback + " is used";
  for (const AddedCheck& added : addedChecks())
    if (key == added.key)
      if (const char* should = added.check(value))
        return shown + " is not " + should + "; " + added.fallback + " is used";
  return "";
}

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
  std::map<std::string, std::string> setAside;  // bad values: written back, never read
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
  s.setAside.clear();
  s.problems.clear();
  s.directory = directory;
  s.path = appSettingsPath();
  std::string why;
  const int fd = plat::open_data_file(s.path, why);
  if (fd < 0) return s;  // no file yet: every setting at its default
  struct stat st{};
  const bool trusted = ::fstat(fd, &st) == 0 && onlyTheUsers(st);
  // One line at a time, each kept up to kKeptLine characters and its
  // length counted: a damaged file of any size costs little memory, and a
  // huge line is named by its length, not echoed.
  int number = 0;
  const auto take = [&](const std::string& raw, size_t lost) {
    ++number;
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') return;
    const size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? "" : trimmed(line.substr(0, eq));
    if (key.empty()) {
      s.problems += s.path + ": line " + std::to_string(number) + " is not \"key = value\"; ignored\n";
      return;
    }
    const std::string where = s.path + ": line " + std::to_string(number) + ": ";
    if (!knownKey(key)) s.problems += where + "unknown setting " + echoed(key) + "; ignored\n";
    const std::string value = trimmed(line.substr(eq + 1));
    if (!trusted && matchesPattern(key, "lpt#.destination") && runsOrReaches(value)) {
      s.problems += where + key + " starts a program or reaches the network, and the file is " +
                    (st.st_uid != ::geteuid() ? "not yours" : "writable by others") +
                    "; ignored (the port writes its own file)\n";
      return;
    }
    if (knownKey(key)) {
      if (const std::string bad = badSetting(key, value, lost); !bad.empty()) {
        s.problems += where + bad + "\n";
        s.values.erase(key);
        // A value cut as it was read is damage: it is not written back.
        if (lost == 0) s.setAside[key] = value;
        return;
      }
    }
    s.setAside.erase(key);
    s.values[key] = value;
  };
  std::string line;
  size_t lost = 0;  // characters of the line past kKeptLine
  size_t total = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        take(line, lost);
        line.clear();
        lost = 0;
      } else if (line.size() < kKeptLine) {
        line += buffer[i];
      } else {
        ++lost;
      }
    }
    total += static_cast<size_t>(got);
    if (total > kLongestFile) {
      s.problems += s.path + ": longer than " + std::to_string(kLongestFile >> 20) + " MB; read to line " +
                    std::to_string(number) + "\n";
      line.clear();
      lost = 0;
      break;
    }
  }
  ::close(fd);
  if (!line.empty() || lost != 0) take(line, lost);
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
  if (s.setAside.erase(key) != 0) s.changed = true;
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == clean) return;
  s.values[key] = clean;
  s.changed = true;
}

void clearAppSetting(const std::string& key) {
  Store& s = loaded();
  if (s.values.erase(key) + s.setAside.erase(key) != 0) s.changed = true;
}

bool saveAppSettings(std::string* why) {
  Store& s = loaded();
  if (!s.changed) return true;
  std::string text = std::string(kHeader) + "\n";
  std::map<std::string, std::string> lines = s.values;
  lines.insert(s.setAside.begin(), s.setAside.end());  // a value set since wins
  for (const auto& [key, value] : lines) text += key + " = " + value + "\n";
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

void addSettingCheck(const std::string& key, SettingCheck check, const std::string& fallback) {
  addedChecks().push_back({key, check, fallback});
}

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
