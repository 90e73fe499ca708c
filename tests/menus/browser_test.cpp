// browser_test.cpp - the mail list browser on the headless screen, driven by
// scripted keys and clicks over real list files in a scratch directory.
#include "menus/browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "resources/browser_buttons.h"
#include "support/list_fixture.h"
#include "support/shot_reader.h"
#include "support/temp_dir.h"
#include "ui/screen.h"
#include "ui/uicore_fixture.h"

namespace {

using Record = std::vector<std::string>;

std::vector<unsigned> shown;     // every record the browser showed, in order
std::vector<std::string> boxes;  // per record shown: 'g' or 'r' for each letter box
std::vector<int> statusColours;  // per record shown: the record status box's colour
int buttonPixelsWrong = -1;      // when the first record was shown
int tones = 0;
std::vector<std::string> notices;
std::string pendingRewrite;  // written over the list when record rewriteAt is shown
unsigned rewriteAt = 0;
std::string rewritePath;

int letterBoxColour(int i);

void recordShown(unsigned n) {
  shown.push_back(n);
  std::string colours;
  for (int i = 0; i < 26; ++i)
    colours += letterBoxColour(i) == 2 ? 'g' : letterBoxColour(i) == 4 ? 'r' : '?';
  boxes.push_back(colours);
  statusColours.push_back(
      plat::get_pixel(3 * screen_style.cell_width + 1, 18 * screen_style.line_height + 1));
  if (buttonPixelsWrong < 0) {
    buttonPixelsWrong = 0;
    for (int b = 0; b < res::kButtonCount; ++b)
      for (int y = 0; y < res::kButtonHeight; ++y)
        for (int x = 0; x < res::kButtonWidth; ++x)
          buttonPixelsWrong +=
              plat::get_pixel(111 + 70 * b + x, 180 + y) != res::button_pixel(b, x, y);
  }
  if (n == rewriteAt && !pendingRewrite.empty()) {
    // Another program writes the list while the browser has it open.
    std::ofstream(rewritePath, std::ios::binary | std::ios::trunc) << pendingRewrite;
    pendingRewrite.clear();
  }
}
void countTone() { ++tones; }
void recordNotice(const char* text, unsigned) { notices.emplace_back(text); }
void noHelp(int) {}

// A list as the program writes it: created, then each record appended.
std::string listOf(const std::vector<Record>& records) {
  std::string s = "*\r\n*\r\n";
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (r > 0) s += "\r\n";
    s += "*\r\n*\r\n";
    for (std::size_t i = 0; i < records[r].size(); ++i) {
      if (i > 0) s += "\r\n";
      s += records[r][i];
    }
  }
  return s;
}

// n records "Name k" / "k Street", with first lines from names when given.
std::vector<Record> numbered(int n, const std::vector<std::string>& names = {}) {
  std::vector<Record> out;
  for (int k = 1; k <= n; ++k) {
    const std::string name =
        k <= static_cast<int>(names.size()) ? names[k - 1] : "Zed Person " + std::to_string(k);
    out.push_back({name, std::to_string(k) + " Street"});
  }
  return out;
}

std::string line1() { return setup.destAddress.line[0]; }

class BrowserTest : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    uitest::ScreenTest::SetUp();
    ASSERT_FALSE(dir.path().empty());
    setProgramDir(dir.path());
    resetSetup();
    clearTags();
    closeMailList();
    shown.clear();
    boxes.clear();
    statusColours.clear();
    buttonPixelsWrong = -1;
    notices.clear();
    tones = 0;
    pendingRewrite.clear();
    rewriteAt = 0;
    rewritePath = dir.file("BRX.ML");
    mailListHooks = {recordNotice, noHelp, nullptr, nullptr};
    browserHooks = {nullptr, nullptr, countTone, recordShown};
  }
  void TearDown() override {
    closeMailList();
    mailListHooks = defaultMailListHooks();
    browserHooks = defaultBrowserHooks();
    uitest::ScreenTest::TearDown();
  }

  void writeList(const std::string& bytes) const {
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << bytes;
  }
  std::string list() const { return readFile(dir.file("BRX.ML")); }

  // Runs the browser on the script; it must leave by itself before the
  // script is used up.
  void browse(const std::string& events) {
    plat::flush_keys();  // keys an earlier run left unread
    script(events);
    try {
      mailListBrowser();
    } catch (const plat::ScriptEnded&) {
      ADD_FAILURE() << "the browser was still waiting when the script ended";
    }
  }

  TempDir dir;
};

// The centre of button i (0-5) and of the letter boxes, in pixels.
std::string clickButton(int i) { return "click " + std::to_string(111 + 35 + 70 * i) + " 196\n"; }

// The colour inside the box of letter i (0-25), just inside its frame.
int letterBoxColour(int i) {
  const int row = i < 13 ? 13 : 15, column = 15 + 5 * (i % 13);
  return plat::get_pixel(column * screen_style.cell_width + 1, row * screen_style.line_height + 1);
}

using Shown = std::vector<unsigned>;

TEST_F(BrowserTest, LetterSearchVisitsEachKeyInFileOrderThenStartsOver) {
  // Key letter S at records 2, 5 and 9, T at 3 and 7, of twelve.
  std::vector<std::string> names(12, "Ann Other");
  names[1] = "Sam One";
  names[4] = "Mr. Sid Two";
  names[8] = "sue three";
  names[2] = "Tom Four";
  names[6] = "Ted Five";
  writeList(listOf(numbered(12, names)));
  setup.searchMode = 0;
  browse(
      "key S\nkey S\nkey S\nkey S\n"  // 2, 5, 9, back to 2 (every cursor cleared)
      "key s\nkey S\n"                // the cycle starts afresh: stays on 2, then 5
      "key T\nkey S\n"                // T does not move the S cycle on: 3, then 9
      "key End\nkey S\n"              // End clears the cursors: 12, then 2
      "key Q\n"                       // no Q: a tone, no move
      "key Esc\n");
  EXPECT_EQ(shown, (Shown{1, 2, 5, 9, 2, 2, 5, 3, 9, 12, 2, 2}));
  EXPECT_EQ(tones, 1);
  EXPECT_EQ(line1(), "Sam One");
}

TEST_F(BrowserTest, SearchModesRebuildTheLetterBoxes) {
  writeList(listOf({{"Mr. John Smith", "1 Main St"}, {"Ms. Ann Jones", "2 Main St"}}));
  setup.searchMode = 0;
  browse(
      "key S\n"  // first names: no S, a tone
      "key 2\n"  // last names: S and J
      "key S\n"  // Smith
      "key 1\n"  // first names again: J and A
      "key A\n"  // Ann
      "key Esc\n");
  EXPECT_EQ(shown, (Shown{1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(tones, 1);
  ASSERT_EQ(boxes.size(), 6u);
  const auto green = [](const std::string& b) {
    std::string g;
    for (int i = 0; i < 26; ++i)
      if (b[i] == 'g') g += static_cast<char>('A' + i);
    return g;
  };
  EXPECT_EQ(boxes[0].find('?'), std::string::npos) << boxes[0];
  EXPECT_EQ(green(boxes[0]), "AJ");
  EXPECT_EQ(green(boxes[2]), "JS");
  EXPECT_EQ(green(boxes[4]), "AJ");
  EXPECT_EQ(setup.searchMode, 0);
  EXPECT_EQ(line1(), "Ms. Ann Jones");
}

TEST_F(BrowserTest, PagingStopsAtBothEndsWithATone) {
  writeList(listOf(numbered(3)));
  browse("key Up\nkey Down\nkey Down\nkey Down\nkey Home\nkey End\nkey Left\nkey Right\nkey Esc\n");
  EXPECT_EQ(shown, (Shown{1, 1, 2, 3, 3, 1, 3, 1, 3}));
  EXPECT_EQ(tones, 2);

  writeList(listOf(numbered(1)));
  shown.clear();
  tones = 0;
  browse("key Up\nkey Down\nkey Home\nkey End\nkey Esc\n");
  EXPECT_EQ(shown, (Shown{1, 1, 1, 1, 1}));
  EXPECT_EQ(tones, 2);
}

TEST_F(BrowserTest, AListWithoutRecordsIsNotBrowsed) {
  writeList("*\r\n*\r\n");
  browse("");
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(mailListOpen());
  EXPECT_EQ(notices, (std::vector<std::string>{" MAIL LIST FILE IS EMPTY - ADD A NAME "}));
}

// A file that is no mail list is said to be one (by its help topic, or
// the notice without it), never called an empty list.
TEST_F(BrowserTest, AFileThatIsNoListIsNotCalledEmpty) {
  mailListHooks.help = nullptr;
  writeList("Name,Street\r\nAnn Lee,12 Oak Rd\r\n");
  browse("");
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("IS NOT A MAIL LIST FILE"), std::string::npos) << notices[0];
}

TEST_F(BrowserTest, DeletingTheOnlyRecordLeavesOneSeparatorLine) {
  writeList(listOf({{"Ann Lee", "1 Main St"}}));
  browse("key Delete\nkey Tab\nkey Delete\nkey Down\nkey Esc\n");
  EXPECT_EQ(list(), "*\r\n");
  EXPECT_EQ(shown, (Shown{1, 0, 0, 0, 0}));  // record 0 of 0 from then on
  EXPECT_EQ(tones, 3);                       // nothing to tag, delete or go to
  EXPECT_EQ(tagList.count, 0);
  EXPECT_EQ(line1(), "");
  EXPECT_EQ(listtest::leftoverTemps(dir.path()), std::vector<std::string>{});
}

TEST_F(BrowserTest, DeletingTheLastRecordShowsTheNewLast) {
  const std::vector<Record> records = numbered(4);
  writeList(listOf(records));
  browse("key End\nkey Delete\nkey Esc\n");
  EXPECT_EQ(shown, (Shown{1, 4, 3}));
  EXPECT_EQ(list(), listOf({records[0], records[1], records[2]}) + "\r\n");
  EXPECT_EQ(line1(), records[2][0]);
}

TEST_F(BrowserTest, TagsMoveUpAfterADelete) {
  const std::vector<Record> records = numbered(8);
  writeList(listOf(records));
  tagList.record[0] = 5;
  tagList.record[1] = 7;
  tagList.count = 2;
  browse("key Down x4\nkey Delete\nkey Esc\n");
  EXPECT_EQ(shown, (Shown{1, 2, 3, 4, 5, 5}));
  ASSERT_EQ(tagList.count, 1);
  EXPECT_EQ(tagList.record[0], 6);  // record 7 moved up to 6
  EXPECT_EQ(line1(), records[5][0]);
  std::vector<Record> rest = records;
  rest.erase(rest.begin() + 4);
  EXPECT_EQ(list(), listOf(rest));
}

TEST_F(BrowserTest, TaggingTwiceUntagsAndThe301stTagIsRefused) {
  writeList(listOf(numbered(4)));
  browse("key Down x2\nkey Tab\nkey Down\nkey Tab\nkey Up\nkey Tab\nkey Esc\n");
  ASSERT_EQ(tagList.count, 1);  // 3 tagged and untagged again, 4 stays
  EXPECT_EQ(tagList.record[0], 4);

  for (int i = 0; i < kMaxTags; ++i) tagList.record[i] = static_cast<uint16_t>(1000 + i);
  tagList.count = kMaxTags;
  browse("key Tab\nkey Down\nkey Tab\nkey Esc\n");
  EXPECT_EQ(tagList.count, kMaxTags);
  EXPECT_FALSE(isTagged(1));
  EXPECT_FALSE(isTagged(2));
  EXPECT_EQ(tagList.record[kMaxTags - 1], 1000 + kMaxTags - 1);
}

TEST_F(BrowserTest, EachButtonLetterBoxAndSearchOptionAnswersAClick) {
  const std::vector<Record> records = numbered(5, {"Ann", "Bob", "Cy", "Dee", "Sue"});
  writeList(listOf(records));
  setup.searchMode = 0;
  const auto letterBox = [](char l) {
    const int i = l - 'A', row = i < 13 ? 13 : 15, column = 15 + 5 * (i % 13);
    return "click " + std::to_string(column * screen_style.cell_width + 4) + " " +
           std::to_string(row * screen_style.line_height + screen_style.line_height / 2) + "\n";
  };
  const std::string lastNameOption =
      "click " + std::to_string(3 * screen_style.cell_width + 40) + " " +
      std::to_string(22 * screen_style.line_height + screen_style.line_height / 2) + "\n";
  // The browser first waits for a button held from before to come up: the
  // first click comes after a moment.
  browse("wait 10\n" + clickButton(3) + clickButton(3) +  // down one, twice
         clickButton(4) +                                 // the end
         clickButton(2) +                                 // up one
         clickButton(1) +                                 // the start
         clickButton(5) +                                 // tag record 1
         clickButton(3) + clickButton(5) +                // tag record 2
         clickButton(0) +                                 // delete record 2
         letterBox('D') + letterBox('S') +                // Dee is now 3, Sue 4
         lastNameOption +                                 // one-word names keep their keys
         letterBox('C') +                                 // Cy
         "click 600 460\n"                                // outside every zone: nothing
         "click 300 300 right\n");                        // leave
  EXPECT_EQ(shown, (Shown{1, 2, 3, 5, 4, 1, 1, 2, 2, 2, 3, 4, 4, 2, 2}));
  EXPECT_EQ(tones, 0);
  EXPECT_EQ(setup.searchMode, 1);
  ASSERT_EQ(tagList.count, 1);
  EXPECT_EQ(tagList.record[0], 1);
  EXPECT_EQ(line1(), "Cy");
  EXPECT_EQ(list(), listOf({records[0], records[2], records[3], records[4]}));
}

TEST_F(BrowserTest, LeavingKeepsTheShownRecordAsTheDestination) {
  static constexpr const char* kLeave[] = {"key Esc\n", "key Enter\n", "click 300 300 right\n"};
  const std::vector<Record> records = numbered(5);
  for (const char* leave : kLeave) {
    SCOPED_TRACE(leave);
    writeList(listOf(records));
    std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
    browse(std::string("key Down x2\nwait 10\n") + leave);
    EXPECT_EQ(line1(), records[2][0]);
    EXPECT_EQ(std::string(setup.destAddress.line[1]), records[2][1]);
    EXPECT_FALSE(mailListOpen());
  }
}

TEST_F(BrowserTest, AListShrunkByAnotherProgramIsToldAndNothingIsDeleted) {
  static constexpr const char* kNextStep[] = {"key Down\n", "key Delete\n", "key Tab\nkey Down\n",
                                              "key 2\n"};
  const std::vector<Record> records = numbered(6);
  const std::string shrunk = listOf({{"Other Writer", "9 Elsewhere"}});
  for (const char* step : kNextStep) {
    SCOPED_TRACE(step);
    writeList(listOf(records));
    notices.clear();
    shown.clear();
    pendingRewrite = shrunk;
    rewriteAt = 2;
    browse(std::string("key Down\n") + step + "key Esc\n");
    EXPECT_EQ(list(), shrunk);  // the other program's file, untouched
    EXPECT_FALSE(mailListOpen());
    if (std::string(step) == "key 2\n") {
      // Switching the search mode reads the list afresh: the new file shows.
      EXPECT_EQ(shown, (Shown{1, 2, 1}));
      EXPECT_EQ(line1(), "Other Writer");
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("WAS CHANGED BY ANOTHER PROGRAM"), std::string::npos) << notices[0];
    EXPECT_EQ(line1(), records[1][0]);  // the record last shown stays the destination
  }
}

TEST_F(BrowserTest, TheButtonsAreDrawnAndATaggedRecordShowsRed) {
  writeList(listOf(numbered(3)));
  browse("key Tab\nkey Down\nkey Up\nkey Esc\n");
  EXPECT_EQ(shown, (Shown{1, 1, 2, 1}));
  EXPECT_EQ(statusColours, (std::vector<int>{2, 4, 2, 4}));  // green, tagged red
  EXPECT_EQ(buttonPixelsWrong, 0);
  // White edge, yellow frame, face colour: green, dark grey, black.
  EXPECT_EQ(res::button_pixel(0, 0, 0), 15);
  EXPECT_EQ(res::button_pixel(0, 3, 10), 14);
  EXPECT_EQ(res::button_pixel(0, 6, 6), 2);
  EXPECT_EQ(res::button_pixel(2, 6, 6), 8);
  EXPECT_EQ(res::button_pixel(5, 6, 6), 0);
  EXPECT_EQ(res::button_pixel(6, 0, 0), -1);
}

TEST_F(BrowserTest, ShiftTabClearsEveryTagAfterAQuestion) {
  writeList(listOf(numbered(4)));
  struct Case {
    const char* answer;
    int left;  // tags afterwards
  } cases[] = {{"key n\n", 3}, {"key Esc\n", 3}, {"key y\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    clearTags();
    browse(std::string("key Tab\nkey Down\nkey Tab\nkey Down\nkey Tab\nkey Shift+Tab\n") + c.answer + "key Esc\n");
    EXPECT_EQ(tagList.count, c.left);
    EXPECT_EQ(msg_count, 0);
  }
  // With nothing tagged it says so and asks nothing.
  clearTags();
  browse("key Shift+Tab\nkey Space\nkey Esc\n");  // a key takes the notice away
  EXPECT_EQ(tagList.count, 0);
}

// The status box of an untagged record covers every pixel the wider box of
// a tagged one drew: tagging and untagging leaves the screen as it was, no
// frame edge beside the box. The other search option is light grey on red.
TEST_F(BrowserTest, TheRecordBoxLeavesNoStalePixelsAndTheOptionsAreLegible) {
  writeList(listOf(numbered(3)));
  TempDir shots_dir;
  const std::string before = shots_dir.file("before.png"), after = shots_dir.file("after.png");
  browse("shot " + before + "\nkey Tab\nkey Tab\nwait 2100\nshot " + after + "\nkey Esc\n");
  const std::vector<uint8_t> a = shots::read(before), b = shots::read(after);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  int changed = 0;
  for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
  EXPECT_EQ(changed, 0) << "pixels left by the tagged record's box";
  const int options_top = 20 * screen_style.line_height, options_bottom = options_top + 3 * screen_style.line_height;
  EXPECT_GT(shots::count(b, 0, options_top, 320, options_bottom, 7), 50) << "the other option in light grey";
}

}  // namespace

// The check sign stands clear of the record status box, so that a tagged
// record's box shows its whole text: the box's own red reaches its end.
TEST_F(BrowserTest, TheCheckSignLeavesTheTaggedRecordBoxWhole) {
  writeList(listOf(numbered(3)));
  TempDir shots_dir;
  const std::string tagged = shots_dir.file("tagged.png");
  browse("key Tab\nwait 2100\nshot " + tagged + "\nkey Esc\n");
  const std::vector<uint8_t> b = shots::read(tagged);
  ASSERT_FALSE(b.empty());
  const int cw = screen_style.cell_width, lh = screen_style.line_height;
  const int box_end = 3 * cw + plat::text_width(" RECORD     1 OF     3 TAGGED ") + cw - 1;
  const int y = 18 * lh + lh / 2;
  EXPECT_EQ(b[static_cast<size_t>(y) * 640 + box_end], 4) << "the end of the tagged box";
  EXPECT_EQ(shots::count(b, box_end - 3 * cw, y - 1, box_end + 1, y + 1, 2), 0)
      << "the green check sign over the box's last cells";
}
