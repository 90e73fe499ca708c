// file_selector_list.h - the file selector's list: one directory's parent
// entry, sub-directories and the files that match a mask, each with the
// short text shown in the grid and the real name on disk; and the path
// helpers the selector works with.
//
// Names on disk may be longer than the grid's 12 characters and may hold
// characters outside the PC character set: the list keeps the real name for
// the result and shows a unique, shortened code page 437 text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fsel {

constexpr int kSlotCount = 600;  // the most entries one scan keeps
constexpr int kShownChars = 12;  // characters of a name the grid shows

enum class SlotKind : uint8_t { Parent, Directory, File };

struct Slot {
  char text[kShownChars + 1];  // as shown in the grid, NUL-terminated
  std::string name;            // the real name on disk ("..": the parent)
  std::string label;           // the real name in code page 437, unshortened
  SlotKind kind;
};

struct FileList {
  std::array<Slot, kSlotCount> slots;
  int end = 0;         // one past the last used slot
  int first_file = 0;  // the first file slot
};

// The list of the last scan; it lives for the whole run.
extern FileList file_list;

// Clears the list and fills it from directory: unless files_only, the parent
// entry (not at the root) and the sub-directories; then the files whose names
// match pattern. Names with a leading '.' are left out. False when the
// directory could not be read completely; what was read is kept.
bool scan_directory(FileList& list, const std::string& directory, const std::string& pattern,
                    bool files_only);

// A file pattern with '*' and '?', letters compared ignoring case; "*.*"
// matches every name, as it did on DOS.
bool mask_matches(const std::string& pattern, const std::string& name);

// A name or path in code page 437 for the screen: UTF-8 sequences become
// their code page 437 character, anything without one (or not UTF-8) '?'.
std::string to_cp437(const std::string& text);

// Whether the slot's real name begins with prefix (code page 437, letters
// ignoring case).
bool prefix_matches(const Slot& slot, const std::string& prefix);

// Paths use '/'. split_mask splits at the last '/': the part before it (or
// the current directory) made absolute, normalised and resolved ignoring
// case; the rest is the pattern ("*" when empty).
void split_mask(const std::string& mask, std::string& directory, std::string& pattern);
// "/" for "/", otherwise without a trailing '/'; ".." and "." removed by name.
std::string normalise_path(const std::string& path);
std::string parent_directory(const std::string& directory);
// A single '/' between them, also at the root.
std::string join_path(const std::string& directory, const std::string& name);

// The first status line's text for a slot.
std::string status_text(const Slot& slot);

}  // namespace fsel
