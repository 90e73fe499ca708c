// files.cpp - file names resolved case-insensitively, directory listings and
// the program's own directory.
//
// The program names its files in capitals (BRX.OVL, BRX.HLP) as it did on a
// file system that ignored case; here each component of a path is looked up
// in its directory, the exact name first, then any name equal ignoring case.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace plat {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string lower(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A directory's names by their lower case, kept while the directory stays as
// it was when read: a list job asks for the same missing names at every
// envelope, and a directory of thousands of files must be read once, not at
// every question.
struct DirNames {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec readAt{};
  std::vector<std::pair<std::string, std::string>> byLower;  // sorted: lower case, then the name
};

constexpr size_t kMaxCachedDirs = 32;

std::mutex dirCacheLock;
// By device and inode: "/data/", "." and "./" may all name one directory.
std::map<std::pair<dev_t, ino_t>, DirNames> dirCache;

long long nanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// A change made in the same clock tick as the change before it leaves the
// directory's time as it was: a listing is trusted only when it was read
// well after that time (file systems with whole-second times wait longer).
bool stillCurrent(const DirNames& names, const struct stat& st) {
  if (names.device != st.st_dev || names.inode != st.st_ino || nanos(names.modified) != nanos(st.st_mtim))
    return false;
  const long long margin = st.st_mtim.tv_nsec == 0 ? 2000000000LL : 100000000LL;
  return nanos(names.readAt) >= nanos(st.st_mtim) + margin;
}

bool readNames(const std::string& dir, DirNames& names) {
  clock_gettime(CLOCK_REALTIME, &names.readAt);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  names.byLower.clear();
  while (dirent* e = readdir(d)) names.byLower.emplace_back(lower(e->d_name), e->d_name);
  closedir(d);
  std::sort(names.byLower.begin(), names.byLower.end());
  return true;
}

// The name in dir equal to name ignoring case; the smallest such name when
// several differ only in case, so that the answer never depends on the order
// the directory happens to list them in.
// The cached listing of dir, read again when the directory changed; calls
// use(names) under the cache's lock. False when dir cannot be read.
template <typename Use>
bool withNames(const std::string& directory, Use use) {
  const std::string dir = directory.empty() ? "." : directory;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::lock_guard<std::mutex> hold(dirCacheLock);
  const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
  auto it = dirCache.find(key);
  if (it == dirCache.end() || !stillCurrent(it->second, st)) {
    if (it == dirCache.end() && dirCache.size() >= kMaxCachedDirs) dirCache.clear();
    DirNames fresh;
    fresh.device = st.st_dev;
    fresh.inode = st.st_ino;
    fresh.modified = st.st_mtim;
    if (!readNames(dir, fresh)) return false;
    it = dirCache.insert_or_assign(key, std::move(fresh)).first;
  }
  use(it->second.byLower);
  return true;
}

// The name in dir equal to name ignoring case; the smallest such name when
// several differ only in case, so that the answer never depends on the order
// the directory happens to list them in.
bool find_nocase(const std::string& directory, const std::string& name, std::string& found) {
  bool hit = false;
  withNames(directory, [&](const std::vector<std::pair<std::string, std::string>>& names) {
    const std::string key = lower(name);
    // The first entry with this lower case holds the smallest of its names.
    auto at = std::lower_bound(names.begin(), names.end(), std::make_pair(key, std::string()));
    if (at == names.end() || at->first != key) return;
    found = at->second;
    hit = true;
  });
  return hit;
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

bool directory_names(const std::string& directory, std::vector<std::string>& out) {
  out.clear();
  return withNames(directory, [&](const std::vector<std::pair<std::string, std::string>>& names) {
    out.reserve(names.size());
    for (const auto& entry : names) out.push_back(entry.second);
  });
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
