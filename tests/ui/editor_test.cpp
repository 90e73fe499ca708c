// editor_test.cpp - the line editor and the entry window on the headless
// screen: every key of the editor, ESC taken literally, a filter that clears
// the field, the mouse buttons, how prompt_line fits its window, the keys
// of a number field, and a pasted line cut to the field's length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/notice_box.h"
#include "support/shot_reader.h"
#include "support/temp_dir.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/number_entry.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "uicore_fixture.h"

namespace {

using uitest::count_colour;
using uitest::NoMouseScreenTest;
using uitest::screen_copy;
using uitest::ScreenTest;

constexpr int kWin = 4;  // (20, 10, 60, 12): interior (140, 180)-(419, 197)

struct EditCase {
  const char* initial;
  int max_len;
  const char* script;
  const char* expected;
  int result;
};

constexpr EditCase kEditCases[] = {
    {"", 20, "type abc\nkey Enter\n", "abc", 3},
    {"abc", 20, "key Enter\n", "abc", 3},                           // caret starts at the end
    {"abc", 20, "key Home\ntype X\nkey Enter\n", "Xabc", 4},
    {"abc", 20, "key Home\nkey End\ntype X\nkey Enter\n", "abcX", 4},
    {"abc", 20, "key Left\ntype X\nkey Enter\n", "abXc", 4},
    {"abc", 20, "key Home\nkey Left\ntype X\nkey Enter\n", "Xabc", 4},   // Left at 0
    {"abc", 20, "key Home\nkey Right\ntype X\nkey Enter\n", "aXbc", 4},
    {"abc", 20, "key Right\ntype X\nkey Enter\n", "abcX", 4},            // Right at the end
    {"abc", 20, "key Backspace\nkey Enter\n", "ab", 2},
    {"abc", 20, "key Left\nkey Backspace\nkey Enter\n", "ac", 2},
    {"abc", 20, "key Home\nkey Backspace\nkey Enter\n", "abc", 3},       // Backspace at 0
    {"abc", 20, "key Home\nkey Delete\nkey Enter\n", "bc", 2},
    {"abc", 20, "key Delete\nkey Enter\n", "abc", 3},                    // Delete at the end
    {"one two three", 20, "key Ctrl+Left\ntype X\nkey Enter\n", "one two Xthree", 14},
    {"one two three", 20, "key Ctrl+Left x2\ntype X\nkey Enter\n", "one Xtwo three", 14},
    {"one two three", 20, "key Ctrl+Left x5\ntype X\nkey Enter\n", "Xone two three", 14},
    {"one  -two three", 20, "key Ctrl+Left x2\ntype X\nkey Enter\n", "Xone  -two three", 16},
    {"one two three", 20, "key Home\nkey Ctrl+Right\ntype X\nkey Enter\n", "one Xtwo three", 14},
    {"one two three", 20, "key Home\nkey Ctrl+Right x2\ntype X\nkey Enter\n", "one two Xthree", 14},
    {"one two three", 20, "key Home\nkey Ctrl+Right x3\ntype X\nkey Enter\n", "one two threeX", 14},
    {"abc", 20, "key Ctrl+Y\ntype z\nkey Enter\n", "z", 1},
    {"abc", 3, "type d\nkey Home\ntype e\nkey Enter\n", "abc", 3},       // full buffer
    {"ab", 3, "key Home\ntype x\ntype y\nkey Enter\n", "xab", 3},
    {"ab", 20, "type c\nkey Esc\n", "abc", -1},                          // ESC keeps the text
    {"ab", 20, "key Tab\nkey F2\nkey Insert\nkey Enter\n", "ab", 2},   // nothing
    {"", 20, "type A1 z~\nkey Enter\n", "A1 z~", 5},
};

TEST_F(ScreenTest, EditorKeysTable) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(std::string("\"") + c.initial + "\" " + c.script);
    char buffer[41];
    std::memset(buffer, 'Q', sizeof buffer);
    std::strcpy(buffer, c.initial);
    window_open(kWin);
    script(c.script);
    EXPECT_EQ(edit_line(kWin, buffer, c.max_len), c.result);
    EXPECT_STREQ(buffer, c.expected);
  }
}

// Moving the caret away repaints the column it stood on: glyphs that reach
// their cell's last column (a block, a box-drawing line) get their pixels
// back, so the field looks exactly like a fresh drawing with the caret at
// its new place.
TEST_F(ScreenTest, MovingTheCaretLeavesTheTextWhole) {
  const char* texts[] = {"HELLO WORLD", "HELLO WORLD\xDB", "\xC4\xC4 MONARCH \xDB\xDB"};
  const WindowDef& w = window_table[kWin];
  const int cw = screen_style.cell_width, lh = screen_style.line_height;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    char buffer[41];
    std::strcpy(buffer, text);
    window_open(kWin);
    script("key End\nkey Home\nkey Esc\n");
    EXPECT_EQ(edit_line(kWin, buffer, 40), -1);
    const auto edited = screen_copy();

    window_open(kWin);
    window_put_line(kWin, text);
    plat::set_color(screen_style.text_color);
    plat::line(w.left * cw - 1, w.top * lh, w.left * cw - 1, (w.top + 1) * lh - 1);
    const auto fresh = screen_copy();
    int differ = 0;
    for (size_t i = 0; i < fresh.size(); ++i) differ += fresh[i] != edited[i];
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(ScreenTest, CtrlYZeroesTheWholeBufferAndPutsTheCaretFirst) {
  char buffer[11] = "abcdefghij";
  window_open(kWin);
  script("key Ctrl+Y\nkey Esc\n");
  EXPECT_EQ(edit_line(kWin, buffer, 10), -1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[i], 0) << i;
  // Caret at column 0: the line just left of the interior, in the text colour.
  EXPECT_EQ(plat::get_pixel(139, 185), 0);
  EXPECT_EQ(count_colour(140, 180, 419, 197, 0), 0);
}

TEST_F(ScreenTest, CaretFollowsThePosition) {
  char buffer[21] = "abcd";
  window_open(kWin);
  script("key Home\nkey Right\nkey Esc\n");
  edit_line(kWin, buffer, 20);
  // pos 1: x = (20 + 1) * 7 - 1; the caret at 0 (x 139) was erased.
  EXPECT_EQ(count_colour(146, 180, 146, 197, 0), 18);
  EXPECT_EQ(count_colour(139, 180, 139, 197, 15), 18);
}

TEST_F(ScreenTest, LiteralEscIsACharacter) {
  screen_style.literal_esc = 1;
  char buffer[21] = "ab";
  window_open(kWin);
  script("key Esc\ntype c\nkey Enter\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), 4);
  EXPECT_STREQ(buffer, "ab\x1B" "c");
  // Only the right button cancels, after inserting the ESC.
  std::strcpy(buffer, "x");
  script("click 300 300 right\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), -1);
  EXPECT_STREQ(buffer, "x\x1B");
}

int16_t clear_on_delete(uint16_t key) {
  if (key != plat::kKeyDelete) return 0;
  return 1;
}
char* filtered_buffer = nullptr;
int16_t clear_field_on_delete(uint16_t key) {
  if (!clear_on_delete(key)) return 0;
  filtered_buffer[0] = 0;
  return 1;
}

TEST_F(ScreenTest, FilterThatClearsTheField) {
  char buffer[21] = "HELLO";
  filtered_buffer = buffer;
  screen_style.edit_filter = clear_field_on_delete;
  window_open(kWin);
  script("key Delete\nkey Esc\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), -1);
  EXPECT_STREQ(buffer, "");
  // The window was cleared and the caret sits at position 0.
  EXPECT_EQ(count_colour(140, 180, 419, 197, 0), 0);
  EXPECT_EQ(count_colour(139, 180, 139, 197, 0), 18);
  // A consumed key moves the caret home without editing: typing goes first.
  std::strcpy(buffer, "BC");
  script("key Delete\ntype A\nkey Enter\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), 1);  // filter cleared it, then "A"
  EXPECT_STREQ(buffer, "A");
  screen_style.edit_filter = nullptr;
}

TEST_F(ScreenTest, MouseButtonsEndTheEdit) {
  struct Case { const char* script; int result; };
  for (const Case& c : {Case{"type xy\nclick 10 10\n", 4}, Case{"type xy\nclick 10 10 right\n", -1}}) {
    char buffer[21] = "ab";
    window_open(kWin);
    script(c.script);
    EXPECT_EQ(edit_line(kWin, buffer, 20), c.result) << c.script;
    EXPECT_STREQ(buffer, "abxy");
  }
}

TEST_F(NoMouseScreenTest, EditorWorksFromTheKeyboardAlone) {
  char buffer[21] = "ab";
  window_open(kWin);
  script("click 10 10\ntype c\nkey Enter\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), 3);
  EXPECT_STREQ(buffer, "abc");
}

int help_topic_seen = -1;

TEST_F(ScreenTest, F1AsksForHelpOnTheCurrentTopic) {
  help_topic_seen = -1;
  help_hook = [](int topic) { help_topic_seen = topic; };
  char buffer[21] = "";
  window_open(kWin);  // topic 20
  script("key F1\ntype a\nkey Enter\n");
  EXPECT_EQ(edit_line(kWin, buffer, 20), 1);
  EXPECT_EQ(help_topic_seen, 20);
  help_hook = nullptr;
}

TEST_F(ScreenTest, PromptLineWidensAndCentresItsWindow) {
  struct Case { const char* title; int max_len; int left, right; };
  const std::string forty(40, 'T');
  const Case cases[] = {
      {forty.c_str(), 10, 19, 60},  // 41 columns from 19
      {" SHORT ", 10, 20, 60},       // fits: unchanged
      {" SHORT ", 50, 15, 65},       // the buffer is wider than the title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    window_table[kWin].left = 20;
    window_table[kWin].right = 60;
    char buffer[61] = "";
    const auto before = screen_copy();
    script("type ok\nkey Enter\n");
    EXPECT_EQ(prompt_line(kWin, c.title, buffer, c.max_len, 1), 2);
    EXPECT_STREQ(buffer, "ok");
    EXPECT_EQ(window_table[kWin].left, c.left);
    EXPECT_EQ(window_table[kWin].right, c.right);
    EXPECT_STREQ(window_table[kWin].title, c.title);
    EXPECT_EQ(screen_copy(), before);  // closed: background back
    EXPECT_FALSE(window_table[kWin].saved.held());
  }
}

TEST_F(ScreenTest, PromptLineWithoutCloseLeavesTheWindowUp) {
  char buffer[21] = "";
  const auto before = screen_copy();
  script("type x\nkey Enter\n");
  EXPECT_EQ(prompt_line(kWin, nullptr, buffer, 20, 0), 1);
  EXPECT_STRNE(window_table[kWin].title, "");
  EXPECT_TRUE(window_table[kWin].saved.held());
  EXPECT_NE(screen_copy(), before);
  restore_under(kWin, 0);
  EXPECT_EQ(screen_copy(), before);
}

TEST_F(ScreenTest, RefusedEditorInput) {
  char buffer[5] = "ab";
  EXPECT_EQ(edit_line(-1, buffer, 4), -1);
  EXPECT_EQ(edit_line(kWindowCount, buffer, 4), -1);
  EXPECT_EQ(edit_line(kWin, nullptr, 4), -1);
  EXPECT_EQ(prompt_line(99, "X", buffer, 4, 1), -1);
  EXPECT_STREQ(buffer, "ab");
}

// [SECTION] number fields ------------------------------------------------------------

struct NumberKeysCase {
  const char* initial;
  int max_len;
  bool minus;
  const char* script;
  const char* expected;
  unsigned tones;
};

constexpr NumberKeysCase kNumberKeysCases[] = {
    {"9100", 5, false, "type 9107\nkey Enter\n", "9107", 0},       // typed over, not 91009
    {"26", 5, false, "type 4\nkey Enter\n", "4", 0},
    {"1", 5, false, "type 3\nkey Enter\n", "3", 0},
    {"1", 5, false, "type a3\nkey Enter\n", "3", 1},               // a refused letter is not the first key
    {"1", 5, false, "type 3 b.4\nkey Enter\n", "34", 3},           // blank, letter and point refused
    {"1", 5, false, "type -3\nkey Enter\n", "3", 1},               // no minus in a count
    {"007", 4, true, "type -3\nkey Enter\n", "-3", 0},
    {"007", 4, true, "type 3-\nkey Enter\n", "3", 1},              // a minus only first
    {"007", 4, true, "key Home\ntype -\nkey Enter\n", "-007", 0},  // edited in place
    {"-07", 4, true, "key Home\ntype -\nkey Enter\n", "-07", 1},   // one minus
    {"9100", 5, false, "key End\ntype 7\nkey Enter\n", "91007", 0}, // an editing key keeps the value
    {"9100", 5, false, "key Backspace\ntype 7\nkey Enter\n", "9107", 0},
    {"9100", 5, false, "key Left\ntype 5\nkey Enter\n", "91050", 0},
    {"12", 2, false, "key End\ntype 3\nkey Enter\n", "12", 1},     // full
    {"9100", 5, false, "paste 8080\nkey Enter\n", "8080", 0},      // a paste types over too
    {"9100", 5, false, "paste port 631\nkey Enter\n", "631", 1},   // its letters and blank refused: one tone
};

TEST_F(ScreenTest, NumberEntryKeysTable) {
  for (const NumberKeysCase& c : kNumberKeysCases) {
    SCOPED_TRACE(std::string(c.initial) + " / " + c.script);
    char buffer[16] = {};
    std::strcpy(buffer, c.initial);
    script(c.script);
    const unsigned before = plat::refusal_count();
    {
      const NumberEntry keys(c.minus);
      EXPECT_EQ(edit_line(kWin, buffer, c.max_len), static_cast<int>(std::strlen(c.expected)));
    }
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(plat::refusal_count() - before, c.tones);
  }
  // Out of its scope the editor takes any text again, appended.
  char buffer[16] = "12";
  script("type ab\nkey Enter\n");
  EXPECT_EQ(edit_line(kWin, buffer, 10), 4);
  EXPECT_STREQ(buffer, "12ab");
}

TEST(NumberInRange, Table) {
  struct Case {
    const char* text;
    long low, high;
    bool taken;
    long value;
  } cases[] = {
      {"3", 1, 30, true, 3},       {"30", 1, 30, true, 30},     {"31", 1, 30, false, 0},
      {"0", 1, 30, false, 0},      {"", 1, 30, false, 0},       {"  ", 1, 30, false, 0},
      {" 7 ", 1, 30, true, 7},     {"-", -120, 120, false, 0},  {"-120", -120, 120, true, -120},
      {"-121", -120, 120, false, 0}, {"007", -120, 120, true, 7}, {"65535", 1, 65535, true, 65535},
      {"65536", 1, 65535, false, 0}, {"12x", 1, 99, false, 0},  {"1 2", 1, 99, false, 0},
      {"99999999999999999999", 1, 65535, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long value = -999;
    EXPECT_EQ(number_in_range(c.text, c.low, c.high, value), c.taken);
    EXPECT_EQ(value, c.taken ? c.value : -999) << "left alone when refused";
  }
  EXPECT_EQ(range_refusal("PORT", 1, 65535), " ERROR: PORT 1-65535 - PLEASE CORRECT IT ");
  EXPECT_EQ(range_refusal("START LABEL", 1, 30), " ERROR: START LABEL 1-30 - PLEASE CORRECT IT ");
}

// [SECTION] pasted line cut ------------------------------------------------------------


constexpr char kCutNotice[] = " PASTED LINE CUT TO 39 CHARACTERS ";

TEST_F(ScreenTest, APastedLineCutIsSaidUntilTheNextKey) {
  struct Case {
    const char* name;
    const char* initial;
    int max_len;
    bool number;
    const char* paste;     // the script's paste text
    const char* expected;
    const char* notice;    // in row 13 while the editor waits; null for none
  } cases[] = {
      {"43 characters into an empty line", "", 39, false, "0123456789012345678901234567890123456789XYZ",
       "012345678901234567890123456789012345678", kCutNotice},
      {"after text typed before", "Dr ", 39, false, "Ann 0123456789012345678901234567890123456789",
       "Dr Ann 01234567890123456789012345678901", kCutNotice},
      {"lines joined past the end", "", 39, false, "0123456789012345678901234\\n567890123456789",
       "0123456789012345678901234 5678901234567", kCutNotice},
      {"38 characters", "", 39, false, "01234567890123456789012345678901234567",
       "01234567890123456789012345678901234567", nullptr},
      {"a short line", "", 39, false, "Ann Lee", "Ann Lee", nullptr},
      {"a number field", "9100", 5, true, "1234567", "12345", " PASTED LINE CUT TO 5 CHARACTERS "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[48] = {};
    std::strcpy(buffer, c.initial);
    const std::string shot = dir.file("paste.png");
    std::remove(shot.c_str());
    // The key after the paste takes the notice down and is edited as usual:
    // "!" is added, or refused by a full line.
    script(std::string("paste ") + c.paste + "\nshot " + shot + "\ntype !\nkey Enter\n");
    const unsigned before = plat::refusal_count();
    int result;
    if (c.number) {
      const NumberEntry keys;
      result = edit_line(kWin, buffer, c.max_len);
    } else {
      result = edit_line(kWin, buffer, c.max_len);
    }
    const bool cut = c.notice != nullptr;
    EXPECT_EQ(buffer, std::string(c.expected) + (cut ? "" : "!"));
    EXPECT_EQ(result, static_cast<int>(std::strlen(buffer)));
    // A tone for the cut paste, one for the "!" the full line refuses.
    EXPECT_EQ(plat::refusal_count() - before, cut ? 2u : 0u);
    const std::vector<uint8_t> pixels = shots::read(shot);
    ASSERT_FALSE(pixels.empty());
    if (cut) {
      EXPECT_TRUE(shows_notice(pixels, 13, c.notice));
    } else {
      EXPECT_FALSE(shows_notice(pixels, 13, kCutNotice));
      EXPECT_EQ(shots::count(pixels, 0, 13 * screen_style.line_height, 639, 14 * screen_style.line_height - 1, 4), 0)
          << "no notice at all";
    }
    EXPECT_EQ(msg_count, 0);
  }
}

TEST_F(ScreenTest, APastedAddressSaysALineCutWhereTheEntryWaits) {
  // Three address lines from one paste, the second too long: the tone when
  // it is taken, the notice on the last line, which waits for a key.
  char lines[3][40] = {};
  TempDir dir;
  const std::string shot = dir.file("address.png");
  script("paste Ann Lee\\n0123456789012345678901234567890123456789XYZ\\nSpringfield\nshot " + shot +
         "\nkey Enter\n");
  const unsigned before = plat::refusal_count();
  {
    const AddressPaste paste;
    for (char* line : {lines[0], lines[1], lines[2]}) edit_line(kWin, line, 39);
  }
  EXPECT_STREQ(lines[0], "Ann Lee");
  EXPECT_STREQ(lines[1], "012345678901234567890123456789012345678");
  EXPECT_STREQ(lines[2], "Springfield");
  EXPECT_GE(plat::refusal_count() - before, 1u);
  EXPECT_TRUE(shows_notice(shots::read(shot), 13, kCutNotice));
  EXPECT_EQ(msg_count, 0);
}

}  // namespace
