// file_selector_test.cpp - the file selector on the headless screen over real
// directories: the listing and its short texts, typed search, complete names,
// paging and the ends of the grid, the parent entry and the status lines,
// long names, unreadable directories, ESC and the mouse.
#include "ui/file_selector.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../support/shot_reader.h"
#include "../support/temp_dir.h"
#include "platform/platform.h"
#include "ui/file_selector_list.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "uicore_fixture.h"

namespace {

using fsel::file_list;
using fsel::SlotKind;
using uitest::screen_copy;

void touch(const std::string& path) { std::ofstream(path) << "x"; }
void make_dir(const std::string& path) { std::filesystem::create_directories(path); }

// Window 1 at 14, 5 in 7 x 18 cells: the grid's cell (row, col) is 91 pixels
// wide and 18 high from (98, 90).
int cell_x(int col) { return 98 + col * 91 + 45; }
int cell_y(int row) { return 90 + row * 18 + 9; }

class FileSelectorTest : public uitest::ScreenTest {
 protected:
  void TearDown() override {
    files_only = 0;
    uitest::ScreenTest::TearDown();
  }

  // Runs the selector on keys; "" for no choice.
  std::string run(const std::string& keys, const std::string& mask, int want_path = 0) {
    script(keys);
    const char* r = select_file(nullptr, mask.c_str(), want_path);
    return r ? r : "";
  }

  std::string mask(const std::string& pattern) const { return dir_.file(pattern); }

  TempDir dir_;
};

// [SECTION] the listing --------------------------------------------------------

TEST(FileSelectorList, OrderTextsHiddenAndMask) {
  TempDir dir;
  for (const char* d : {"Zeta", "alpha", ".hid", "ABCDEFGHIJKL", "a_very_long_directory_name"})
    make_dir(dir.file(d));
  for (const char* f : {"b.pcx", "A.PCX", "c.PCX", ".h.pcx", "notes.txt", "d.pcx.bak"})
    touch(dir.file(f));

  struct Expected {
    const char* text;
    const char* name;
    SlotKind kind;
  };
  const Expected all[] = {
      {"../", "..", SlotKind::Parent},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL", SlotKind::Directory},  // 12 characters: no '/'
      {"alpha/", "alpha", SlotKind::Directory},
      {"a_very_lo~1/", "a_very_long_directory_name", SlotKind::Directory},
      {"Zeta/", "Zeta", SlotKind::Directory},
      {"A.PCX", "A.PCX", SlotKind::File},
      {"b.pcx", "b.pcx", SlotKind::File},
      {"c.PCX", "c.PCX", SlotKind::File},
  };
  EXPECT_TRUE(fsel::scan_directory(file_list, dir.path(), "*.PCX", false));
  ASSERT_EQ(file_list.end, 8);
  EXPECT_EQ(file_list.first_file, 5);
  for (int i = 0; i < file_list.end; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(file_list.slots[i].text, all[i].text);
    EXPECT_EQ(file_list.slots[i].name, all[i].name);
    EXPECT_EQ(file_list.slots[i].kind, all[i].kind);
  }

  // Files only: no parent and no directories.
  EXPECT_TRUE(fsel::scan_directory(file_list, dir.path(), "*.pcx", true));
  ASSERT_EQ(file_list.end, 3);
  EXPECT_EQ(file_list.first_file, 0);
  EXPECT_EQ(file_list.slots[0].name, "A.PCX");

  // The root has no parent entry.
  fsel::scan_directory(file_list, "/", "*.NO-SUCH-EXTENSION", false);
  ASSERT_GT(file_list.end, 0);
  EXPECT_NE(file_list.slots[0].kind, SlotKind::Parent);
}

TEST(FileSelectorList, LongAndUnshowableNamesGetUniqueShortTexts) {
  TempDir dir;
  for (const char* f : {"a_thirty_character_file_na.pcx", "a_thirty_character_file_nb.pcx",
                        "a_thir~1.pcx", "\xE6\x97\xA5\xE6\x9C\xAC.pcx",
                        "\xE4\xB8\xAD\xE5\x9B\xBD.pcx", "caf\xC3\xA9.pcx", "bad\xFF.pcx"})
    touch(dir.file(f));
  EXPECT_TRUE(fsel::scan_directory(file_list, dir.path(), "*.pcx", true));
  ASSERT_EQ(file_list.end, 7);
  std::set<std::string> texts;
  for (int i = 0; i < file_list.end; ++i) {
    const fsel::Slot& s = file_list.slots[i];
    SCOPED_TRACE(s.name);
    EXPECT_LE(std::strlen(s.text), 12u);
    EXPECT_TRUE(texts.insert(s.text).second) << "shown twice: " << s.text;
  }
  auto text_of = [](const std::string& name) -> std::string {
    for (int i = 0; i < file_list.end; ++i)
      if (file_list.slots[i].name == name) return file_list.slots[i].text;
    return "(missing)";
  };
  // A real name that looks like a short text keeps it; the long ones are
  // numbered past it.
  EXPECT_EQ(text_of("a_thir~1.pcx"), "a_thir~1.pcx");
  EXPECT_EQ(text_of("a_thirty_character_file_na.pcx"), "a_thir~2.pcx");
  EXPECT_EQ(text_of("a_thirty_character_file_nb.pcx"), "a_thir~3.pcx");
  EXPECT_EQ(text_of("caf\xC3\xA9.pcx"), "caf\x82.pcx");  // code page 437 e acute
  EXPECT_EQ(text_of("bad\xFF.pcx"), "bad?.pcx");
  // Two names that both show as "??.pcx": the second is numbered.
  const std::string a = text_of("\xE4\xB8\xAD\xE5\x9B\xBD.pcx"),
                    b = text_of("\xE6\x97\xA5\xE6\x9C\xAC.pcx");
  EXPECT_EQ(a, "??.pcx");
  EXPECT_EQ(b, "??~1.pcx");
}

TEST(FileSelectorList, MasksAndPaths) {
  struct MaskCase {
    const char* pattern;
    const char* name;
    bool match;
  };
  const MaskCase masks[] = {
      {"*.PCX", "logo.pcx", true},  {"*.PCX", "logo.pcx.bak", false},
      {"*.ML", "BRX.ML", true},     {"*.ML", "BRX.MLX", false},
      {"*.*", "README", true},      {"BRX?.ML", "brx1.ml", true},
      {"BRX?.ML", "brx.ml", false}, {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "ab_a", false},      {"*", "anything.at.all", true},
  };
  for (const MaskCase& c : masks)
    EXPECT_EQ(fsel::mask_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

  struct PathCase {
    const char* in;
    const char* normal;
    const char* parent;
  };
  const PathCase paths[] = {
      {"/", "/", "/"},     {"/a/b/", "/a/b", "/a"},  {"/a/./b/../c", "/a/c", "/a"},
      {"/x/..", "/", "/"}, {"//a//b", "/a/b", "/a"},
  };
  for (const PathCase& c : paths) {
    EXPECT_EQ(fsel::normalise_path(c.in), c.normal) << c.in;
    EXPECT_EQ(fsel::parent_directory(c.normal), c.parent) << c.in;
  }
  EXPECT_EQ(fsel::join_path("/", "NAME.ML"), "/NAME.ML");  // a single '/' at the root
  EXPECT_EQ(fsel::join_path("/d", "NAME.ML"), "/d/NAME.ML");

  // The mask's directory is resolved ignoring case; a bare pattern is taken
  // in the current directory.
  TempDir dir;
  make_dir(dir.file("Data"));
  std::string d, p;
  fsel::split_mask(dir.path() + "/DATA/*.ml", d, p);
  EXPECT_EQ(d, fsel::normalise_path(dir.file("Data")));
  EXPECT_EQ(p, "*.ml");
  fsel::split_mask("*.PCX", d, p);
  EXPECT_EQ(d, fsel::normalise_path(std::filesystem::current_path().string()));
  EXPECT_EQ(p, "*.PCX");
  fsel::split_mask(dir.path() + "/", d, p);
  EXPECT_EQ(p, "*");
}

// [SECTION] typed search -----------------------------------------------------------

TEST_F(FileSelectorTest, TypedPrefixesAndCompleteNames) {
  for (const char* f :
       {"ALPHA.ML", "BETA.ML", "BRAVO.ML", "bread.ml", "BRIDGE.ML", "CHARLIE.ML", "my-list.ml"})
    touch(dir_.file(f));
  files_only = 1;
  struct Case {
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {"type br\nkey Enter\n", "BRAVO.ML"},
      {"type BRE\nkey Enter\n", "bread.ml"},  // either case
      {"type b\ntype r\ntype i\nkey Enter\n", "BRIDGE.ML"},
      {"type bz\nkey Enter\n", "ALPHA.ML"},   // no match: back to the start
      {"type brc\nkey Enter\n", "ALPHA.ML"},  // ... and the prefix is forgotten
      {"type bz\ntype c\nkey Enter\n", "CHARLIE.ML"},
      {"type br\nkey space\ntype c\nkey Enter\n", "CHARLIE.ML"},  // a blank starts afresh
      {"key Down\ntype b\nkey Enter\n", "BRIDGE.ML"},             // from the current slot on
      {"type my-\nkey Enter\n", "my-list.ml"},                    // punctuation of real names
      {"type beta.ml\nkey Esc\n", "BETA.ML"},                     // a complete name, no ENTER
      {"type Bread.ML\nkey Esc\n", "bread.ml"},
      {"type alpha.m\nkey Esc\n", ""},  // not yet complete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys, mask("*.ml")), c.expected);
  }
}

TEST_F(FileSelectorTest, TypingADirectoryNameDoesNotChooseIt) {
  make_dir(dir_.file("LISTS"));
  touch(dir_.file("LISTS.ML"));
  // "lists" is the whole name of the directory, which is passed over; the
  // file is only chosen when its own name is complete.
  EXPECT_EQ(run("type lists\nkey Esc\n", mask("*.ML")), "");
  EXPECT_EQ(run("type lists.ml\nkey Esc\n", mask("*.ML")), "LISTS.ML");
}

// [SECTION] keys -----------------------------------------------------------------------

TEST_F(FileSelectorTest, PagingAndTheEndsOfTheGrid) {
  struct Case {
    int files;
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {120, "key End\nkey Enter\n", "F104.ML"},  // first slot of the last page
      {120, "key PgDn\nkey Enter\n", "F052.ML"},
      {120, "key PgDn x5\nkey Enter\n", "F104.ML"},
      {120, "key End\nkey PgUp\nkey Enter\n", "F052.ML"},
      {120, "key End\nkey Home\nkey Enter\n", "F000.ML"},
      {120, "key PgUp\nkey Enter\n", "F000.ML"},
      {120, "key Down x13\nkey Enter\n", "F052.ML"},  // row 12 scrolls by a row
      {120, "key Down x13\nkey Up x14\nkey Enter\n", "F000.ML"},
      {104, "key End\nkey Enter\n", "F052.ML"},               // no empty last page
      {6, "key Right x5\nkey Enter\n", "F003.ML"},            // Right stops at column 3
      {6, "key Down\nkey Right x3\nkey Enter\n", "F005.ML"},  // ... and at the last entry
      {6, "key Down x3\nkey Enter\n", "F004.ML"},             // Down on the last row
      {6, "key Right x3\nkey Down\nkey Enter\n", "F003.ML"},  // no slot below
      {6, "key Left\nkey Up\nkey Enter\n", "F000.ML"},
      {6, "key End\nkey Enter\n", "F000.ML"},
      {52, "key Down x13\nkey Enter\n", "F048.ML"},                          // one page: no scroll
      {54, "key Down x12\nkey Right x3\nkey Down\nkey Enter\n", "F053.ML"},  // steps back
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files: " + c.keys);
    if (made != c.files) {
      std::filesystem::remove_all(dir_.file("f"));
      make_dir(dir_.file("f"));
      for (int i = 0; i < c.files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.ML", i);
        touch(dir_.file("f/") + name);
      }
      made = c.files;
    }
    files_only = 1;
    EXPECT_EQ(run(c.keys, mask("f/*.ML")), c.expected);
  }
}

// A PNG screenshot as palette indices.
std::vector<uint8_t> read_shot(const std::string& path) { return shots::read(path); }

// Whether window row `row` of the shot shows text in fg on bg, as the
// toolkit draws it on the screen now.
bool row_shows(const std::vector<uint8_t>& shot, int row, const char* text, int fg, int bg) {
  screen_style.text_color = static_cast<int16_t>(fg);
  screen_style.back_color = static_cast<int16_t>(bg);
  window_text_at(1, 0, row, 52, text);
  screen_style.text_color = 0;
  screen_style.back_color = 15;
  const uint8_t* fb = plat::framebuffer();
  const int y1 = 90 + row * 18;
  for (int y = y1; y < y1 + 18; ++y)
    for (int x = 98; x < 98 + 52 * 7; ++x)
      if (shot.at(static_cast<size_t>(y) * 640 + x) != fb[y * 640 + x]) return false;
  return true;
}

TEST_F(FileSelectorTest, ParentEntryAndStatusLines) {
  make_dir(dir_.file("SUB"));
  touch(dir_.file("SUB/X.PCX"));
  touch(dir_.file("TOP.PCX"));
  const std::string shot_file = dir_.file("s.png"), shot_parent = dir_.file("p.png");
  // The highlight starts past the parent; Left reaches it; ENTER on it lists
  // the parent directory with the highlight at the list start.
  const std::string keys = "shot " + shot_file + "\nkey Left\nshot " + shot_parent +
                           "\nkey Enter\nkey Right x2\nkey Enter\n";
  EXPECT_EQ(run(keys, mask("SUB/*.PCX"), 1), fsel::normalise_path(dir_.file("TOP.PCX")));
  ASSERT_EQ(file_list.end, 3);
  EXPECT_EQ(file_list.slots[0].kind, SlotKind::Parent);
  EXPECT_STREQ(file_list.slots[1].text, "SUB/");

  const std::vector<uint8_t> file_shot = read_shot(shot_file), parent_shot = read_shot(shot_parent);
  ASSERT_EQ(file_shot.size(), 640u * 480u);
  ASSERT_EQ(parent_shot.size(), 640u * 480u);
  const std::string sub_dir = fsel::to_cp437(fsel::normalise_path(dir_.file("SUB")));
  EXPECT_TRUE(row_shows(file_shot, 13, " SELECT THIS FILE: ---> X.PCX ", 15, 2));
  EXPECT_TRUE(row_shows(parent_shot, 13, " SHOW FILES IN THE PARENT DIRECTORY", 15, 2));
  const std::string where =
      sub_dir.size() <= 49 ? sub_dir : "..." + sub_dir.substr(sub_dir.size() - 46);
  EXPECT_TRUE(row_shows(parent_shot, 14, where.c_str(), 0, 2));
  EXPECT_FALSE(row_shows(parent_shot, 13, " SELECT THIS FILE: ---> X.PCX ", 15, 2));
  EXPECT_EQ(fsel::status_text(file_list.slots[1]), " SHOW FILES IN SUB-DIRECTORY SUB/");
}

TEST_F(FileSelectorTest, TwelveCharacterDirectoryIsEntered) {
  make_dir(dir_.file("ABCDEFGHIJKL"));
  touch(dir_.file("ABCDEFGHIJKL/IN.PCX"));
  touch(dir_.file("TOP.PCX"));
  // The highlight starts on the directory; inside it, on the parent.
  EXPECT_EQ(run("key Enter\nkey Right\nkey Enter\n", mask("*.PCX"), 1),
            fsel::normalise_path(dir_.file("ABCDEFGHIJKL/IN.PCX")));
}

TEST_F(FileSelectorTest, LongFileNameShortenedAndChosenByItsRealName) {
  touch(dir_.file("a_thirty_character_file_na.pcx"));
  touch(dir_.file("a_thirty_character_file_nb.pcx"));
  files_only = 1;
  struct Case {
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {"key Enter\n", "a_thirty_character_file_na.pcx"},
      {"key Right\nkey Enter\n", "a_thirty_character_file_nb.pcx"},
      {"type a_thirty_character_file_nb\nkey Enter\n", "a_thirty_character_file_nb.pcx"},
      {"type a_thirty_character_file_nb.pcx\nkey Esc\n", "a_thirty_character_file_nb.pcx"},
      {"type a_thir~\nkey Enter\n",
       "a_thirty_character_file_na.pcx"},  // the short text is not a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys, mask("*.PCX")), c.expected);
  }
  EXPECT_STREQ(file_list.slots[0].text, "a_thir~1.pcx");
  EXPECT_STREQ(file_list.slots[1].text, "a_thir~2.pcx");
}

// [SECTION] unreadable directories -------------------------------------------------------

TEST_F(FileSelectorTest, RemovedDirectoryGivesTheNoticeAndAWayBack) {
  touch(dir_.file("TOP.PCX"));
  make_dir(dir_.file("gone"));
  std::filesystem::remove(dir_.file("gone"));
  const std::string shot = dir_.file("e.png");
  const uint32_t before = plat::ticks_ms();
  // Only the parent is listed; ENTER on it reads the parent and clears the flag.
  EXPECT_EQ(run("shot " + shot + "\nkey Enter\ntype top.pcx\nkey Esc\n", mask("gone/*.PCX")),
            "TOP.PCX");
  EXPECT_GE(plat::ticks_ms() - before, 2000u);  // the notice stood for its two seconds
  EXPECT_EQ(msg_count, 0);                      // and was taken down
  EXPECT_EQ(floppy_error, 0);
  const std::vector<uint8_t> s = read_shot(shot);
  ASSERT_EQ(s.size(), 640u * 480u);
  EXPECT_TRUE(row_shows(s, 14, " == CAN'T READ THE FLOPPY == ", 0, 2));
  EXPECT_TRUE(row_shows(s, 13, " SHOW FILES IN THE PARENT DIRECTORY", 15, 2));

  // Left there, the flag stays set after the selector returns.
  EXPECT_EQ(run("key Esc\n", mask("gone/*.PCX")), "");
  EXPECT_EQ(floppy_error, 1);
  ASSERT_EQ(file_list.end, 1);
  EXPECT_EQ(file_list.slots[0].kind, SlotKind::Parent);
  // Files only: nothing at all is listed, and ENTER has nothing to choose.
  files_only = 1;
  EXPECT_EQ(run("key Enter\nkey Down\nkey End\nkey Esc\n", mask("gone/*.PCX")), "");
  EXPECT_EQ(file_list.end, 0);
}

TEST_F(FileSelectorTest, UnreadableDirectoryGivesTheNoticeAndAPartialList) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads a directory whatever its mode; covered by "
                    "RemovedDirectoryGivesTheNoticeAndAWayBack";
  make_dir(dir_.file("LOCKED"));
  touch(dir_.file("LOCKED/IN.PCX"));
  touch(dir_.file("TOP.PCX"));
  ASSERT_EQ(chmod(dir_.file("LOCKED").c_str(), 0), 0);
  const uint32_t before = plat::ticks_ms();
  const std::string got = run("key Enter\nkey Esc\n", mask("*.PCX"));
  chmod(dir_.file("LOCKED").c_str(), 0755);
  EXPECT_EQ(got, "");
  EXPECT_EQ(floppy_error, 1);
  EXPECT_GE(plat::ticks_ms() - before, 2000u);
  EXPECT_EQ(msg_count, 0);
  ASSERT_EQ(file_list.end, 1);
  EXPECT_EQ(file_list.slots[0].kind, SlotKind::Parent);
}

// [SECTION] leaving and the mouse -----------------------------------------------------------

TEST_F(FileSelectorTest, EscAndRightButtonReturnNothingAndRestoreEverything) {
  touch(dir_.file("A.ML"));
  const char* title = window_table[1].title;
  screen_style.text_color = 1;
  screen_style.back_color = 14;
  for (const char* keys : {"key Esc\n", "wait 20\nclick 600 400 right\n"}) {
    SCOPED_TRACE(keys);
    const std::vector<uint8_t> before = screen_copy();
    script(keys);
    EXPECT_EQ(select_file(" SELECT NEW MAIL LIST ", mask("*.ML").c_str(), 0), nullptr);
    EXPECT_TRUE(screen_copy() == before);
    EXPECT_EQ(window_table[1].title, title);
    EXPECT_FALSE(window_table[1].saved.held());
    EXPECT_EQ(screen_style.text_color, 1);
    EXPECT_EQ(screen_style.back_color, 14);
  }
}

TEST_F(FileSelectorTest, CtrlBreakPassesThroughAndLeavesNothingBehind) {
  touch(dir_.file("A.ML"));
  const char* title = window_table[1].title;
  const std::vector<uint8_t> before = screen_copy();
  script("key Down\nkey Ctrl+Break\n");
  plat::set_break_enabled(true);
  EXPECT_THROW(select_file(" SELECT NEW MAIL LIST ", mask("*.ML").c_str(), 0), plat::BreakSignal);
  plat::set_break_enabled(false);
  EXPECT_TRUE(screen_copy() == before);
  EXPECT_EQ(window_table[1].title, title);
  EXPECT_FALSE(window_table[1].saved.held());  // so the next call saves afresh
  EXPECT_EQ(screen_style.text_color, 0);
  EXPECT_EQ(screen_style.back_color, 15);
  EXPECT_EQ(run("key Enter\n", mask("*.ML")), "A.ML");
}

TEST_F(FileSelectorTest, MouseClickOnASlot) {
  make_dir(dir_.file("SUB"));
  touch(dir_.file("SUB/IN.PCX"));
  for (const char* f : {"G0.PCX", "G1.PCX", "G2.PCX", "G3.PCX"}) touch(dir_.file(f));
  // Slots: ../ SUB/ G0 G1 | G2 G3.
  auto click = [](int row, int col) {
    return "wait 20\nclick " + std::to_string(cell_x(col)) + " " + std::to_string(cell_y(row)) +
           "\n";
  };
  struct Case {
    std::string keys;
    const char* expected;
  };
  const Case cases[] = {
      {click(1, 1), "G3.PCX"},
      {click(0, 2), "G0.PCX"},
      {click(1, 2) + click(5, 0) + "wait 20\nclick 50 150\n" + click(1, 0),
       "G2.PCX"},                             // past the end, beside
      {click(0, 1) + click(0, 1), "IN.PCX"},  // a directory is entered; then its file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(c.keys, mask("*.PCX")), c.expected);
  }
}

}  // namespace
