// tables_test.cpp - the rules the window and menu tables must keep: item
// shapes and hot keys of every menu, table geometry that fits the screen,
// the setup list's run-time storage.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "model/setup.h"
#include "ui/tables.h"

namespace {

// Cell size of the interface font the program runs with (sans serif).
constexpr int kCellWidth = 7, kLineHeight = 18;
constexpr int kFrame = 8, kMargin = 1;

// The only items whose separator is not the hyphen: the port menu's LPT 2
// and LPT 3 lines show "=".
bool equals_separator_allowed(int menu, int item) { return menu == 9 && (item == 2 || item == 3); }

TEST(MenuTable, EveryMenuKeepsTheItemRules) {
  for (int id = 0; id < kMenuCount; ++id) {
    SCOPED_TRACE("menu " + std::to_string(id));
    const MenuDef& m = menu_table[id];
    ASSERT_NE(m.strings, nullptr);
    ASSERT_NE(m.strings[0], nullptr);
    ASSERT_NE(m.strings[1], nullptr);
    const int n = m.item_count;
    const std::string hot = m.strings[1];
    ASSERT_GE(static_cast<int>(hot.size()), n);
    EXPECT_EQ(m.split, 0);
    EXPECT_EQ(m.right, 0);
    EXPECT_EQ(m.bottom, 0);
    EXPECT_FALSE(m.saved.held());
    std::set<char> seen;
    size_t width = 0;
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      ASSERT_NE(m.strings[i + 1], nullptr);
      const std::string item = m.strings[i + 1];
      if (i == 1) width = item.size();
      EXPECT_EQ(item.size(), width) << '"' << item << '"';
      ASSERT_GE(item.size(), 5u);
      const char key = hot[i - 1];
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(key)) ||
                  std::isdigit(static_cast<unsigned char>(key)))
          << key;
      EXPECT_TRUE(seen.insert(key).second) << "hot key " << key << " used twice";
      EXPECT_EQ(item[0], ' ');
      EXPECT_EQ(item[1], key) << '"' << item << '"';
      EXPECT_EQ(item[2], ' ');
      if (equals_separator_allowed(id, i))
        EXPECT_EQ(item[3], '=');
      else
        EXPECT_EQ(item[3], '-') << '"' << item << '"';
      EXPECT_EQ(item[4], ' ');
    }
  }
}

TEST(MenuTable, EveryMenuFitsTheScreen) {
  for (int id = 0; id < kMenuCount; ++id) {
    const MenuDef& m = menu_table[id];
    if (m.item_count == 0) continue;
    SCOPED_TRACE("menu " + std::to_string(id));
    const int w = static_cast<int>(std::strlen(m.strings[2]));
    const int x2 = (m.left + w) * kCellWidth - 1;
    const int y2 = (m.top + m.item_count) * kLineHeight - 1;
    EXPECT_LE(x2 + kFrame + kMargin, 639);
    EXPECT_LE(y2 + kFrame + kMargin, 479);
    EXPECT_GE(m.left * kCellWidth - kFrame - kMargin, 0);
  }
}

TEST(MenuTable, SizeMenuShowsTheSizeTable) {
  const MenuDef& m = menu_table[3];
  ASSERT_EQ(m.item_count, kEnvelopeSizeCount);
  for (int i = 0; i < kEnvelopeSizeCount; ++i) {
    EXPECT_STREQ(m.strings[i + 2], envelopeSizeTable[i].menuText);
    EXPECT_EQ(m.strings[1][i], envelopeSizeTable[i].key);
  }
}

TEST(MenuTable, SetupListIsWritableStorageOfFixedLength) {
  const MenuDef& m = menu_table[kSetupListMenu];
  ASSERT_EQ(m.item_count, kSetupListItems);
  EXPECT_EQ(m.strings[0], static_cast<const char*>(setup_list_title));
  EXPECT_LE(std::strlen(setup_list_title), size_t(kSetupListTextSize - 1));
  for (int i = 0; i < kSetupListItems; ++i) {
    EXPECT_EQ(m.strings[i + 2], static_cast<const char*>(setup_list_items[i]));
    EXPECT_EQ(std::strlen(setup_list_items[i]), size_t(kSetupListTextSize - 1));
  }
  // A description written into its columns keeps the item's shape.
  char saved[kSetupListTextSize];
  std::memcpy(saved, setup_list_items[4], sizeof saved);
  std::memcpy(setup_list_items[4] + 5, "OFFICE ENVELOPES #10   ", 23);
  EXPECT_EQ(std::string(m.strings[6]), " E - OFFICE ENVELOPES #10    ");
  std::memcpy(setup_list_items[4], saved, sizeof saved);
}

TEST(WindowTable, EntriesAreUsableWindows) {
  for (int id = 0; id < kWindowCount; ++id) {
    SCOPED_TRACE("window " + std::to_string(id));
    const WindowDef& w = window_table[id];
    ASSERT_NE(w.title, nullptr);
    EXPECT_FALSE(w.saved.held());
    EXPECT_EQ(w.cursor_row, 0);
    EXPECT_EQ(w.cursor_col, 0);
    if (id == 12) {  // the unused slot stays empty
      EXPECT_EQ(w.right, w.left);
      continue;
    }
    EXPECT_GT(std::strlen(w.title), 0u);
    EXPECT_GT(w.right, w.left);
    EXPECT_GE(w.bottom - w.top - 1, 1) << "at least one text row";
    EXPECT_LE(static_cast<int>(std::strlen(w.title)), w.right - w.left) << w.title;
  }
}

// The two main-screen address windows hold six address lines of up to 36
// characters each.
TEST(WindowTable, AddressWindowsHoldSixLinesOf36) {
  for (int id : {5, 6}) {
    const WindowDef& w = window_table[id];
    EXPECT_EQ(w.bottom - w.top - 1, 6) << id;
    EXPECT_GE(w.right - w.left, 36) << id;
  }
}

}  // namespace
