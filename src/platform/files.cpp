// files.cpp - file names resolved case-insensitively, directory listings and
// the program's own directory.
//
// The program names its files in capitals (BRX.OVL, BRX.HLP) as it did on a
// file system that ignored case; here each component of a path is looked up
// in its directory, the exact name first, then any name equal ignoring case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/platform.h"

namespace plat {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The name in dir equal to name ignoring case; the smallest such name when
// several differ only in case, so that the answer never depends on the order
// the directory happens to list them in.
bool find_nocase(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (!any || found > e->d_name) found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

}  // namespace

std::string resolve_path(const std::string& path) {
  std::string out;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    out = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    size_t end = slash == std::string::npos ? path.size() : slash;
    std::string part = path.substr(pos, end - pos);
    if (!part.empty() && part != "." && part != "..") {
      std::string found;
      if (!exists(out + part)) {
        // Nothing further down can exist without it: the rest goes back as given.
        if (!find_nocase(out, part, found)) return out + path.substr(pos);
        part = found;
      }
    }
    out += part;
    if (slash == std::string::npos) break;
    out += '/';
    pos = slash + 1;
  }
  return out;
}

bool list_directory(const std::string& directory, std::vector<DirEntry>& out) {
  std::string dir = directory.empty() ? "./" : directory;
  if (dir.back() != '/') dir += '/';
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  std::vector<DirEntry> found;
  bool complete = true;
  errno = 0;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    // ".." stays, as a DOS listing has it, so a selector can go up; not at
    // the root, which has no parent.
    if (name == "." || (name == ".." && dir == "/")) continue;
    std::string full = dir + e->d_name;
    struct stat st;
    if (stat(full.c_str(), &st) != 0) continue;  // a dangling link lists as nothing
    DirEntry entry;
    entry.name = e->d_name;
    entry.is_directory = S_ISDIR(st.st_mode);
    // The owner's write bit, as the DOS attribute would be: the answer
    // must not depend on who runs the program.
    entry.read_only = (st.st_mode & S_IWUSR) == 0;
    entry.size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                             : static_cast<uint32_t>(st.st_size);
    found.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) complete = false;
  closedir(d);
  std::sort(found.begin(), found.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  out.insert(out.end(), found.begin(), found.end());
  return complete;
}

std::string executable_directory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

}  // namespace plat
