// file_selector_list.cpp - the file selector's list: scanning a directory,
// the shortened unique texts of long names, masks, prefixes and paths.
//
// [SECTION] names, [SECTION] scanning, [SECTION] paths
#include "ui/file_selector_list.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "resources/cp437.h"

namespace fsel {

FileList file_list;

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_ascii(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

// Files and directories are listed in the order of their names in capitals,
// as the DOS listing gave them; names equal but for case by their bytes.
bool name_before(const std::string& a, const std::string& b) {
  const std::string ua = upper_ascii(a), ub = upper_ascii(b);
  return ua != ub ? ua < ub : a < b;
}

// One UTF-8 sequence at s[i]; -1 when it is not one (i then moves one byte).
int32_t decode_utf8(const std::string& s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return s[i++] & 0x7F;
  const int extra = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return -1;
  }
  int32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// [SECTION] names ---------------------------------------------------------------

// A shortened text of at most limit characters: the start of the name, "~"
// and a number, and the name's extension when it is a short one (".pcx"),
// so that "a_thirty_character_file_na.pcx" shows as "a_thir~1.pcx".
std::string shortened(const std::string& label, int number, size_t limit) {
  const std::string mark = "~" + std::to_string(number);
  std::string ext;
  const size_t dot = label.rfind('.');
  if (dot != std::string::npos && dot > 0 && label.size() - dot <= 4) ext = label.substr(dot);
  const size_t room = limit > mark.size() + ext.size() ? limit - mark.size() - ext.size() : 1;
  const std::string base = label.substr(0, label.size() - ext.size());
  return base.substr(0, room) + mark + ext;
}

// The grid text when the name fits as it is. A directory carries a '/'
// unless its name has the full 12 characters, which leave no room for it.
bool natural_text(const Slot& s, std::string& text) {
  if (s.kind == SlotKind::Parent) {
    text = "../";
    return true;
  }
  const size_t n = s.label.size();
  if (s.kind == SlotKind::Directory) {
    if (n > static_cast<size_t>(kShownChars)) return false;
    text = n == static_cast<size_t>(kShownChars) ? s.label : s.label + "/";
    return true;
  }
  if (n > static_cast<size_t>(kShownChars)) return false;
  text = s.label;
  return true;
}

void set_text(Slot& s, const std::string& text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(kShownChars));
  text.copy(s.text, n);
  s.text[n] = 0;
}

// Every slot gets a text no other slot shows: names that fit keep theirs
// (the first of two that show alike wins), then the others are numbered
// past every text already taken.
void assign_texts(FileList& list) {
  std::set<std::string> used;
  std::vector<int> pending;
  for (int i = 0; i < list.end; ++i) {
    Slot& s = list.slots[i];
    std::string text;
    if (natural_text(s, text) && used.insert(text).second) {
      set_text(s, text);
    } else {
      pending.push_back(i);
    }
  }
  for (int i : pending) {
    Slot& s = list.slots[i];
    const bool dir = s.kind == SlotKind::Directory;
    const size_t limit = dir ? kShownChars - 1 : kShownChars;
    for (int number = 1;; ++number) {
      std::string text = shortened(s.label, number, limit) + (dir ? "/" : "");
      if (used.insert(text).second) {
        set_text(s, text);
        break;
      }
    }
  }
}

}  // namespace

std::string to_cp437(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const int32_t cp = decode_utf8(text, i);
    const int c = cp < 0 ? -1 : unicodeToCp437(static_cast<uint32_t>(cp));
    // Control codes would draw as the PC's symbols; '?' says plainly that
    // the character cannot be shown.
    out += (c < 0x20 || c == 0x7F || c > 0xFF) ? '?' : static_cast<char>(c);
  }
  return out;
}

bool mask_matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  // Iterative '*' matching with one backtrack point: linear in practice and
  // never recursive, whatever the pattern.
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool prefix_matches(const Slot& slot, const std::string& prefix) {
  if (prefix.size() > slot.label.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upper(slot.label[i]) != upper(prefix[i])) return false;
  return true;
}

std::string status_text(const Slot& slot) {
  switch (slot.kind) {
    case SlotKind::Parent:
      return " SHOW FILES IN THE PARENT DIRECTORY";
    case SlotKind::Directory:
      return " SHOW FILES IN SUB-DIRECTORY " + slot.label + "/";
    case SlotKind::File:
      break;
  }
  return " SELECT THIS FILE: ---> " + slot.label + " ";
}

// [SECTION] scanning ------------------------------------------------------------

bool scan_directory(FileList& list, const std::string& directory, const std::string& pattern,
                    bool files_only) {
  for (Slot& s : list.slots) s = Slot{};
  list.end = 0;
  std::vector<plat::DirEntry> entries;
  const bool complete = plat::list_directory(directory, entries);

  std::vector<const plat::DirEntry*> dirs, files;
  for (const plat::DirEntry& e : entries) {
    if (e.name.empty() || e.name[0] == '.') continue;  // hidden, and "." and ".."
    if (e.is_directory) {
      dirs.push_back(&e);
    } else if (mask_matches(pattern, e.name)) {
      files.push_back(&e);
    }
  }
  auto by_name = [](const plat::DirEntry* a, const plat::DirEntry* b) {
    return name_before(a->name, b->name);
  };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);

  auto add = [&list](const std::string& name, SlotKind kind) {
    if (list.end >= kSlotCount) return;  // the rest are not shown
    Slot& s = list.slots[list.end++];
    s.name = name;
    s.label = to_cp437(name);
    s.kind = kind;
  };
  if (!files_only) {
    // The parent comes first and is there even when the directory cannot be
    // read, so that the user can always go back up.
    if (directory != "/") add("..", SlotKind::Parent);
    for (const plat::DirEntry* e : dirs) add(e->name, SlotKind::Directory);
  }
  list.first_file = list.end;
  for (const plat::DirEntry* e : files) add(e->name, SlotKind::File);
  assign_texts(list);
  return complete;
}

// [SECTION] paths ---------------------------------------------------------------

std::string normalise_path(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char buf[PATH_MAX];
    // Without a current directory (it was removed) the root stands in.
    const std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    full = cwd + "/" + full;
  }
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= full.size()) {
    size_t slash = full.find('/', pos);
    if (slash == std::string::npos) slash = full.size();
    const std::string part = full.substr(pos, slash - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string parent_directory(const std::string& directory) {
  return normalise_path(join_path(directory, ".."));
}

std::string join_path(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void split_mask(const std::string& mask, std::string& directory, std::string& pattern) {
  const size_t slash = mask.rfind('/');
  std::string dir;
  if (slash == std::string::npos) {
    pattern = mask;
  } else {
    dir = slash == 0 ? "/" : mask.substr(0, slash);
    pattern = mask.substr(slash + 1);
  }
  if (pattern.empty()) pattern = "*";
  directory = normalise_path(plat::resolve_path(normalise_path(dir)));
}

}  // namespace fsel
