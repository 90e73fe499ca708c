// user_home.h - HOME and XDG_CONFIG_HOME pointed at scratch directories for
// one test, with the documents folder named in user-dirs.dirs, and put back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

class UserHome {
 public:
  // documentsLine: the XDG_DOCUMENTS_DIR line of user-dirs.dirs; none when empty.
  explicit UserHome(const std::string& documentsLine = "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"") {
    keep("HOME", home_);
    keep("XDG_CONFIG_HOME", config_);
    setenv("HOME", dir_.file("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    std::filesystem::create_directories(dir_.file("home/Documents"));
    std::filesystem::create_directories(dir_.file("config"));
    std::ofstream dirs(dir_.file("config/user-dirs.dirs"));
    dirs << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    if (!documentsLine.empty()) dirs << documentsLine << "\n";
  }
  ~UserHome() {
    put("HOME", home_);
    put("XDG_CONFIG_HOME", config_);
  }
  UserHome(const UserHome&) = delete;
  UserHome& operator=(const UserHome&) = delete;
  std::string home() const { return dir_.file("home"); }
  std::string documents() const { return dir_.file("home/Documents"); }
  std::string config() const { return dir_.file("config"); }

 private:
  static void keep(const char* name, std::optional<std::string>& out) {
    if (const char* v = std::getenv(name)) out = v;
  }
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  TempDir dir_;
  std::optional<std::string> home_, config_;
};
