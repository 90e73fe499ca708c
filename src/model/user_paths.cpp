// user_paths.cpp - "~" and "$HOME" in typed file names, and the documents
// folder (the XDG user directory DOCUMENTS).
#include "model/user_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of one user-dirs.dirs line, XDG_DOCUMENTS_DIR="$HOME/Documents",
// or "" when the line sets something else or cannot be read. The file is
// shell syntax, but its writer only ever puts "$HOME/..." or an absolute
// path in double quotes, backslash escaping.
std::string documentsLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  line.remove_prefix(start);
  if (line.substr(0, kKey.size()) != kKey) return "";
  line.remove_prefix(kKey.size());
  if (line.empty() || line.front() != '"') return "";
  std::string value;
  size_t i = 1;
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  if (i >= line.size()) return "";  // no closing quote
  if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home + value.substr(5);
  return !value.empty() && value.front() == '/' ? value : "";
}

}  // namespace

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return withoutTrailingSlash(home);
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return withoutTrailingSlash(pw->pw_dir);
  return "/";
}

std::string expandHome(const std::string& name) {
  // The two spellings of the home directory a user types; "$HOME" only as a
  // whole word, so that "$HOMEWORK" stays a name.
  for (std::string_view lead : {std::string_view("~"), std::string_view("$HOME")}) {
    if (name.compare(0, lead.size(), lead) != 0) continue;
    if (name.size() == lead.size()) return homeDirectory();
    if (name[lead.size()] != '/') continue;
    const std::string home = homeDirectory();
    return (home == "/" ? "" : home) + name.substr(lead.size());
  }
  return name;
}

std::string documentsDirectory() {
  const std::string home = homeDirectory();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dir = config != nullptr && config[0] != '\0' ? std::string(config) : home + "/.config";
  std::ifstream in(dir + "/user-dirs.dirs");
  std::string found;
  std::string line;
  while (std::getline(in, line)) {  // the last setting holds, as in the shell
    const std::string value = documentsLine(line, home);
    if (!value.empty()) found = value;
  }
  return found.empty() ? home : withoutTrailingSlash(found);
}

std::string typedInWindow(const std::string& name) {
  if (name.empty()) return name;
  const std::string path = expandHome(name);
  if (path.find('/') != std::string::npos) return path;
  const std::string documents = documentsDirectory();
  return (documents == "/" ? "" : documents) + "/" + path;
}

std::string shownForTyping(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  const std::string documents = documentsDirectory();
  if (path.substr(0, slash) == documents) return path.substr(slash + 1);
  const std::string home = homeDirectory();
  if (home != "/" && path.compare(0, home.size() + 1, home + "/") == 0) return "~" + path.substr(home.size());
  return path;
}

bool makeDirectories(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}
