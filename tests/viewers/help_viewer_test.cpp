// help_viewer_test.cpp - the help viewer on the headless screen: the topic
// reader on real files, paging and scrolling of short and long topics, the
// window's place, missing files and topics, the right button, the display
// information box, and the shipped BRX.HLP.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"
#include "viewer_screens.h"
#include "viewers/help_viewer.h"

namespace {

using viewtest::Screen;

// Line j (from 1) of every made-up topic is j letters X, so a row's ink
// tells which line it shows.
std::string numbered_lines(int lines) {
  std::string out;
  for (int j = 1; j <= lines; ++j) out += std::string(static_cast<size_t>(j), 'X') + "\r\n";
  return out;
}

// A help file whose topic i has sizes[i] numbered lines, marker '@'.
std::string help_file(const std::vector<int>& sizes, bool closing_marker = true) {
  std::string out;
  for (size_t i = 0; i < sizes.size(); ++i) {
    out += "@ topic " + std::to_string(i) + "\r\n" + numbered_lines(sizes[i]);
  }
  if (closing_marker) out += "@\r\n";
  return out;
}

struct ReadBack {
  HelpTopic topic;
  std::vector<std::string> lines() const {
    return std::vector<std::string>(topic.lines, topic.lines + topic.count);
  }
};

ReadBack read_topic(const std::string& bytes, int n) {
  TempDir dir;
  const std::string path = dir.file("BRX.HLP");
  viewtest::write_file(path, bytes);
  ReadBack r;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) {
    readHelpTopic(f, n, r.topic);
    std::fclose(f);
  }
  return r;
}

// [SECTION] topic reader -------------------------------------------------------

TEST(HelpTopicReader, FindsTopicsBetweenMarkerLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string file;
    int topic;
    bool found;
    Lines lines;
  };
  const std::string long_line(100, 'L');
  const Case cases[] = {
      {"topic 0 follows the first line", "@a\r\none\r\ntwo\r\n@b\r\nthree\r\n@\r\n", 0, true, {"one", "two"}},
      {"topic 1", "@a\r\none\r\ntwo\r\n@b\r\nthree\r\n@\r\n", 1, true, {"three"}},
      {"any first character is the marker", "#\nx@y\n#\nz\n#\n", 1, true, {"z"}},
      {"marker inside a line is text", "#\nx#y\n#\n", 0, true, {"x#y"}},
      {"LF-only lines", "@\nplain\n\nend\n@\n", 0, true, {"plain", "", "end"}},
      {"a long line is cut at 80, not split", "@\r\n" + long_line + "\r\nnext\r\n@\r\n", 0, true,
       {std::string(80, 'L'), "next"}},
      {"file ends before the topic", "@\r\none\r\n@\r\n", 3, false, {}},
      {"last topic without a closing marker", "@\r\none\r\n@\r\nlast\r\nline", 1, true, {"last", "line"}},
      {"two markers in a row: empty topic", "@\r\n@\r\nx\r\n@\r\n", 0, true, {}},
      {"empty file", "", 0, false, {}},
      {"negative topic", "@\r\none\r\n@\r\n", -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack r = read_topic(c.file, c.topic);
    EXPECT_EQ(r.topic.found, c.found);
    EXPECT_EQ(r.lines(), c.lines);
  }
  // More than 40 lines before the next marker: the first 40.
  const ReadBack r = read_topic(help_file({2, 45}), 1);
  ASSERT_EQ(r.topic.count, 40);
  EXPECT_EQ(std::string(r.topic.lines[39]), std::string(40, 'X'));
}

TEST(HelpScroll, ArrowsAndPagesStayInTheTopic) {
  struct Case { int first, count; uint16_t key; int want; bool leave; };
  const Case cases[] = {
      {0, 3, plat::kKeyDown, 0, false},   {0, 3, plat::kKeyPgDn, 0, false},
      {0, 3, plat::kKeyPgUp, 0, false},   {0, 14, plat::kKeyDown, 0, false},
      {0, 30, plat::kKeyDown, 1, false},  {15, 30, plat::kKeyDown, 16, false},
      {16, 30, plat::kKeyDown, 16, false}, {0, 30, plat::kKeyPgDn, 10, false},
      {10, 30, plat::kKeyPgDn, 16, false}, {16, 30, plat::kKeyPgUp, 6, false},
      {6, 30, plat::kKeyPgUp, 0, false},  {0, 30, plat::kKeyUp, 0, false},
      {0, 30, plat::kKeyEsc, 0, true},    {5, 30, plat::kKeyEnter, 5, true},
      {0, 3, 0x1E61 /* a */, 0, true},    {0, 40, plat::kKeyHome, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " of " << c.count << " key " << c.key);
    bool leave = false;
    EXPECT_EQ(helpScroll(c.first, c.count, c.key, leave), c.want);
    EXPECT_EQ(leave, c.leave);
  }
}

// [SECTION] the viewer on the screen ---------------------------------------------

class HelpScreen : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    uitest::ScreenTest::SetUp();
    path_ = dir_.file("BRX.HLP");
    setHelpFilePath(path_.c_str());
    // Ink of one X in the help text colour, drawn in cells as window text
    // is, to count the letters of a row.
    plat::set_fill_style(plat::SOLID_FILL, 15);
    plat::bar(0, 0, 200, 40);
    plat::set_color(0);
    plat::out_text_cells(10, 10, "X", screen_style.cell_width);
    x_ink_ = uitest::count_colour(0, 0, 200, 40, 0);
    plat::bar(0, 0, 200, 40);
    plat::out_text_cells(10, 10, "XXXXXXXXXXXX", screen_style.cell_width);
    ASSERT_GT(x_ink_, 0);
    ASSERT_EQ(uitest::count_colour(0, 0, 200, 40, 0), 12 * x_ink_);
    paint_desktop();
  }
  void TearDown() override {
    setHelpFilePath("");
    uitest::ScreenTest::TearDown();
  }

  std::string shot(int i) const { return dir_.file("shot" + std::to_string(i) + ".png"); }

  // The line number each text row of the help window shows, by its ink (0 for
  // an empty row).
  std::vector<int> visible_lines(const Screen& s, int rows) const {
    const WindowDef& w = window_table[kHelpWindow];
    std::vector<int> out;
    for (int r = 0; r < rows; ++r) {
      const int y = (w.top + r) * 18;
      const int ink = viewtest::count_colour(s, w.left * 7, y, w.right * 7 - 1, y + 17, 0);
      out.push_back(ink % x_ink_ == 0 ? ink / x_ink_ : -1);
    }
    return out;
  }

  TempDir dir_;
  std::string path_;
  int x_ink_ = 0;
};

std::vector<int> from(int first, int rows) {
  std::vector<int> v;
  for (int i = 0; i < rows; ++i) v.push_back(first + i);
  return v;
}

TEST_F(HelpScreen, TopicsPageAndScrollByTheirLength) {
  struct Step { const char* key; int first_line; };
  struct Case {
    int lines;          // of the topic in the file
    int shown;          // lines the topic keeps (at most 40)
    int left, top, right, bottom;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {3, 3, 6, 11, 83, 15, {{"PgDn", 1}, {"PgUp", 1}, {"Down", 1}, {"Up", 1}}},
      {14, 14, 6, 5, 83, 20, {{"Down", 1}, {"PgDn", 1}, {"Up", 1}}},
      {30, 30, 6, 5, 83, 20,
       {{"Down", 2}, {"Down x14", 16}, {"Down", 17}, {"Down", 17}, {"Home", -1}}},
      {30, 30, 6, 5, 83, 20, {{"PgDn", 11}, {"PgDn", 17}, {"PgDn", 17}, {"PgUp", 7}, {"PgUp", 1}}},
      {45, 40, 6, 5, 83, 20, {{"PgDn", 11}, {"PgDn", 21}, {"PgDn", 27}, {"Down", 27}, {"Up", 26}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines");
    viewtest::write_file(path_, help_file({2, 5, c.lines, 4}));
    const std::vector<uint8_t> before = uitest::screen_copy();
    std::string input = "shot " + shot(0) + "\n";
    int n = 0;
    for (const Step& s : c.steps) {
      input += std::string("key ") + s.key + "\n";
      if (s.first_line > 0) input += "shot " + shot(++n) + "\n";
    }
    if (c.steps.back().first_line > 0) input += "key Esc\n";
    for (int i = 0; i <= n; ++i) std::remove(shot(i).c_str());
    script(input);
    showHelp(2);
    const WindowDef& w = window_table[kHelpWindow];
    EXPECT_EQ(w.left, c.left);
    EXPECT_EQ(w.top, c.top);
    EXPECT_EQ(w.right, c.right);
    EXPECT_EQ(w.bottom, c.bottom);
    const int rows = c.shown < 14 ? c.shown : 14;
    EXPECT_EQ(visible_lines(viewtest::read_shot(shot(0)), rows), from(1, rows));
    n = 0;
    for (const Step& s : c.steps) {
      if (s.first_line <= 0) continue;
      SCOPED_TRACE(testing::Message() << "after " << s.key);
      const Screen shot_n = viewtest::read_shot(shot(++n));
      ASSERT_FALSE(shot_n.empty()) << "the viewer left before this key";
      EXPECT_EQ(visible_lines(shot_n, rows), from(s.first_line, rows));
    }
    // What the window covered is back.
    EXPECT_EQ(uitest::screen_copy(), before);
  }
}

TEST_F(HelpScreen, LongTopicsShowTheLabelsShortOnesDoNot) {
  // Black in the left part of the title bar: the label's frame and text.
  auto label_ink = [&](int lines) {
    viewtest::write_file(path_, help_file({lines}));
    std::remove(shot(0).c_str());
    script("shot " + shot(0) + "\nkey Esc\n");
    showHelp(0);
    const WindowDef& w = window_table[kHelpWindow];
    const int y2 = w.top * 18 - 9, y1 = y2 - 14;  // the title bar above the interior
    return viewtest::count_colour(viewtest::read_shot(shot(0)), w.left * 7, y1, w.left * 7 + 120, y2, 0);
  };
  const int without = label_ink(14), with = label_ink(15);
  EXPECT_GT(with, without + 100);
}

TEST_F(HelpScreen, TopicMissingFromTheFileShowsAndReturns) {
  viewtest::write_file(path_, help_file({3, 3}));
  script("shot " + shot(0) + "\nkey Esc\n");
  showHelp(7);  // would throw ScriptEnded if it waited for more input
  const WindowDef& w = window_table[kHelpWindow];
  EXPECT_EQ(w.bottom - w.top, 2);  // one row
  const Screen s = viewtest::read_shot(shot(0));
  ASSERT_FALSE(s.empty());
  EXPECT_GT(viewtest::count_colour(s, w.left * 7, w.top * 18, w.right * 7 - 1, w.top * 18 + 17, 0), 10 * x_ink_);
}

TEST_F(HelpScreen, MissingFileGivesTheAlertAndReturnsAtOnce) {
  setHelpFilePath(dir_.file("NOPE.HLP").c_str());
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("");  // nothing to read: a wait would end the script
  showHelp(1);
  // The alert uses window 0 at 10, 10, 70, 12 and stays on the screen.
  EXPECT_NE(uitest::screen_copy(), before);
  EXPECT_GT(uitest::count_colour(10 * 7, 10 * 18, 70 * 7 - 1, 10 * 18 + 17, 15), 1000);
  EXPECT_EQ(window_table[kHelpWindow].left, 5);  // its rectangle is put back

  // An empty path shows nothing at all.
  paint_desktop();
  const std::vector<uint8_t> desk = uitest::screen_copy();
  setHelpFilePath("");
  showHelp(1);
  EXPECT_EQ(uitest::screen_copy(), desk);
}

TEST_F(HelpScreen, RightButtonLeavesOnceReleased) {
  viewtest::write_file(path_, help_file({20}));
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("click 300 300 right\n");
  showHelp(0);
  EXPECT_EQ(uitest::screen_copy(), before);
  EXPECT_EQ(screen_style.text_color, 0);  // colours and title style put back
  EXPECT_EQ(screen_style.back_color, 15);
  EXPECT_EQ(screen_style.title_color, 2);
  EXPECT_EQ(screen_style.title_text_color, 15);
}

TEST_F(HelpScreen, HooksOpenHelpAndDisplayInfo) {
  viewtest::write_file(path_, help_file({1, 2}));
  installHelpHooks();
  ASSERT_NE(help_hook, nullptr);
  ASSERT_NE(display_info_hook, nullptr);
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("shot " + shot(0) + "\nkey a\n");
  help_hook(1);
  EXPECT_EQ(visible_lines(viewtest::read_shot(shot(0)), 2), from(1, 2));
  script("shot " + shot(1) + "\nkey Enter\n");
  display_info_hook();
  // The box: seven rows of text in window 0 at 19, 5, 61, 13, then all put back.
  const Screen s = viewtest::read_shot(shot(1));
  ASSERT_FALSE(s.empty());
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(r);
    EXPECT_GT(viewtest::count_colour(s, 19 * 7, (5 + r) * 18, 61 * 7 - 1, (5 + r) * 18 + 17, 0), 50);
  }
  EXPECT_EQ(uitest::screen_copy(), before);
  const WindowDef& w = window_table[kHelpWindow];
  EXPECT_EQ(std::string(w.title), "   HELP   ");
  EXPECT_EQ(w.left, 6);  // the help's own placement outlives it
  help_hook = nullptr;
  display_info_hook = nullptr;
}

// [SECTION] the shipped help file ------------------------------------------------

TEST(ShippedHelpFile, HoldsEveryTopicWithinTheWindow) {
  const std::string text = readFile(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.HLP");
  ASSERT_FALSE(text.empty());
  // Every line ends in CR LF and fits the window's 77 columns.
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    ASSERT_NE(lf, std::string::npos) << "last line has no line end";
    ASSERT_GT(lf, at) << "bare LF at byte " << lf;
    ASSERT_EQ(text[lf - 1], '\r') << "LF without CR at byte " << lf;
    lines.push_back(text.substr(at, lf - 1 - at));
    at = lf + 1;
  }
  const char marker = text[0];
  int topic = -1, in_topic = 0;
  std::vector<int> sizes;
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    if (!l.empty() && l[0] == marker) {
      if (topic >= 0) sizes.push_back(in_topic);
      ++topic;
      in_topic = 0;
      continue;
    }
    ++in_topic;
    EXPECT_LE(l.size(), 77u);
    EXPECT_EQ(l.find('\t'), std::string::npos);
    for (unsigned char c : l) EXPECT_GE(c, 32) << "control character in a line";
  }
  ASSERT_GE(sizes.size(), 39u) << "topics 0 to 38 and a closing marker line";
  // Every topic, the last ones too: the reader keeps only 40 lines.
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(sizes[i], 40);
    if (i < 27 || i >= 30) {
      EXPECT_GE(sizes[i], 3) << "a topic the program asks for is empty";
    }
  }
}

// The topics the screens ask for by number hold what those screens are.
TEST(ShippedHelpFile, ScreensFindTheirOwnTopics) {
  struct Case {
    int topic;
    const char* heading;  // the topic's first line
  };
  const Case cases[] = {
      {0, "BREVIX HELP"},                              // the file selector, menus' default
      {20, "ADDRESS AND ATTENTION LINES"},             // window 4
      {32, "MAIL LIST BROWSER"},                       // the browser's F1
      {35, "IMPORTING ADDRESSES FROM A CSV OR VCARD FILE"},  // the import's file selector
      {36, "CHECKING AND STANDARDIZING ADDRESSES"},    // F1 at the mail list menu C question
      {38, "THE SCREEN COLOURS (main menu C)"},        // F1 on the colour screen
  };
  const std::string file = readFile(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.HLP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    const ReadBack r = read_topic(file, c.topic);
    ASSERT_TRUE(r.topic.found);
    ASSERT_GT(r.topic.count, 2);
    EXPECT_EQ(r.lines()[0], c.heading);
  }
  // The import's topic tells how the file selector changes folders.
  std::string text;
  for (const std::string& line : read_topic(file, 35).lines()) text += line + "\n";
  EXPECT_NE(text.find("../"), std::string::npos) << text;
  EXPECT_NE(text.find("folder"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST(ShippedManual, PlainTextLinesTheViewerShowsWhole) {
  const std::string text = readFile(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.DOC");
  ASSERT_GT(text.size(), 5000u);
  size_t at = 0;
  int lines = 0;
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    ASSERT_NE(lf, std::string::npos) << "last line has no line end";
    ASSERT_TRUE(lf > at && text[lf - 1] == '\r') << "LF without CR at byte " << lf;
    std::string l = text.substr(at, lf - 1 - at);
    if (!l.empty() && l[0] == '\f') l.erase(0, 1);  // a chapter starts a page
    EXPECT_LE(l.size(), 88u) << l;
    ++lines;
    at = lf + 1;
  }
  EXPECT_LT(lines, 9998);
}

}  // namespace
