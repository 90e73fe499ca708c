// program_dir.cpp - where the program's data files live, and the full names
// of those files.
//
// A build tree or a portable copy keeps its data beside the executable (the
// help file marks it). An installed program keeps pristine copies under
// <prefix>/share/brevix/ and works in the user's data directory, which gets
// a copy of every installed file it does not have yet, so that nothing the
// user changed there is ever overwritten.
#include "model/program_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/job_values.h"
#include "platform/platform.h"

namespace {

std::string g_dir;
bool g_have_dir = false;
std::string g_path;

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The user's data directory: XDG_DATA_HOME when set to an absolute path,
// otherwise ~/.local/share.
std::string user_data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.local/share";
}

// Copies into dir each file of the installed data that dir lacks (in any
// letter case).
void seed(const std::string& dir, const std::string& installed) {
  std::vector<plat::DirEntry> files;
  plat::list_directory(installed, files);
  for (const plat::DirEntry& f : files) {
    if (f.is_directory) continue;
    if (exists(plat::resolve_path(dir + f.name))) continue;
    std::error_code ec;
    std::filesystem::copy_file(installed + f.name, dir + f.name, ec);
  }
}

}  // namespace

std::string findProgramDir(const std::string& exeDir) {
  if (exists(plat::resolve_path(exeDir + "BRX.HLP"))) return exeDir;
  std::string base = user_data_home();
  if (base.empty()) return exeDir;
  std::string dir = base + "/brevix/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return exeDir;  // nowhere better to look
  std::string installed = plat::resolve_path(exeDir + "../share/brevix");
  if (std::filesystem::is_directory(installed, ec)) seed(dir, installed + "/");
  return dir;
}

const std::string& programDir() {
  if (!g_have_dir) {
    g_dir = findProgramDir(plat::executable_directory());
    g_have_dir = true;
  }
  return g_dir;
}

void setProgramDir(const std::string& dir) {
  g_dir = dir;
  if (!g_dir.empty() && g_dir.back() != '/') g_dir += '/';
  g_have_dir = true;
}

const char* programPath(const char* name) {
  std::string n = name != nullptr ? name : "";
  if (userMode && n == "BRX.OVL")
    g_path = plat::resolve_path(n);  // the current directory's setup file
  else if (!n.empty() && n[0] == '/')
    g_path = plat::resolve_path(n);  // already a full name
  else
    g_path = plat::resolve_path(programDir() + n);
  return g_path.c_str();
}
