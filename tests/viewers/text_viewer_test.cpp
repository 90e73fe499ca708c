// text_viewer_test.cpp - the text file viewer on the headless screen: the
// line reader, display text, paging arithmetic, and whole files (empty,
// tabs and form feeds, long lines, exactly one screenful, 10000 lines)
// checked by drawing the expected rows again over the viewer's last screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"
#include "ui/windows.h"
#include "viewer_screens.h"
#include "viewers/text_lines.h"
#include "viewers/text_viewer.h"

namespace {

using namespace std::string_literals;

constexpr int kRows = 36;  // rows of 12 pixels: descenders clear of the next row

// [SECTION] pieces ------------------------------------------------------------------

TEST(TextLines, ReadsBoundedLinesWithTheirEndsRemoved) {
  TempDir dir;
  const std::string path = dir.file("t.txt");
  viewtest::write_file(path, "crlf\r\nlf\n\r\nlone\rcr\n" + std::string(400, 'a') + "\nnul\0x\nlast"s);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[kViewerLineChars + 1];
  std::vector<std::string> got;
  int n;
  while ((n = readTextLine(f, buffer, kViewerLineChars)) >= 0) {
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    got.push_back(buffer);
  }
  std::fclose(f);
  const std::vector<std::string> want = {"crlf", "lf", "", "lone\rcr", std::string(344, 'a'), "nul x", "last"};
  EXPECT_EQ(got, want);
}

TEST(ViewerDisplayText, ExpandsTabsAndPageBreaksWithinTheRow) {
  struct Case { std::string line, shown; };
  const Case cases[] = {
      {"plain", "plain"},
      {"abc\tX", "abc     X"},                 // a tab at column 3: X at column 8
      {"\tA\tB", "        A       B"},
      {"12345678\tZ", "12345678        Z"},      // at a multiple of 8: a full stop of 8
      {"a\fb", "a\f[PAGE BREAK]b"},
      {std::string(120, 'w'), std::string(88, 'w')},
      {std::string(85, 'p') + "\tq", std::string(85, 'p') + "   "},  // the tab fills the row
      {std::string(80, 'f') + "\f", std::string(80, 'f') + "\f[PAGE B"},
      {std::string(95, 'c') + "\t", std::string(88, 'c')},  // cut before the tab is seen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char out[kViewerDisplaySize];
    const int n = viewerDisplayText(c.line.c_str(), out);
    EXPECT_EQ(std::string(out), c.shown);
    EXPECT_EQ(n, static_cast<int>(c.shown.size()));
  }
}

TEST(ViewerScroll, KeysMoveTheTopLineWithinTheFile) {
  struct Case { int top, total; uint16_t key; int want; bool leave; };
  const Case cases[] = {
      // An empty file (N = 1): nothing moves.
      {1, 1, plat::kKeyDown, 1, false}, {1, 1, plat::kKeyPgDn, 1, false},
      {1, 1, plat::kKeyEnd, 1, false},  {1, 1, plat::kKeyPgUp, 1, false},
      // Exactly 36 lines (N = 37): Down once, End shows lines 2 to 37.
      {1, 37, plat::kKeyDown, 2, false}, {2, 37, plat::kKeyDown, 2, false},
      {1, 37, plat::kKeyEnd, 2, false},  {1, 37, plat::kKeyPgDn, 2, false},
      // 200 lines (N = 201): pages of 35.
      {1, 201, plat::kKeyPgDn, 36, false},  {36, 201, plat::kKeyPgDn, 71, false},
      {141, 201, plat::kKeyPgDn, 166, false}, {166, 201, plat::kKeyPgDn, 166, false},
      {71, 201, plat::kKeyPgUp, 36, false}, {20, 201, plat::kKeyPgUp, 1, false},
      {57, 201, plat::kKeyHome, 1, false},  {57, 201, plat::kKeyUp, 56, false},
      {1, 201, plat::kKeyUp, 1, false},
      // Keys that leave.
      {3, 201, plat::kKeyEsc, 3, true}, {3, 201, plat::kKeyEnter, 3, true},
      {3, 201, 0x1071 /* q */, 3, true}, {3, 201, plat::kKeyF1, 3, true},
      {3, 201, 0x001B /* ESC by its character alone */, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << " N " << c.total << " key " << c.key);
    bool leave = false;
    EXPECT_EQ(viewerScroll(c.top, c.total, kRows, c.key, leave), c.want);
    EXPECT_EQ(leave, c.leave);
  }
}

// [SECTION] whole files on the screen -------------------------------------------------

// One row as it should look: a numbered line, the end mark, or blank.
struct Row {
  int line;          // > 0: a numbered line; 0: blank; -1: the end mark
  std::string text;
};
Row line(int n, std::string text) { return {n, std::move(text)}; }
Row end_mark() { return {-1, ""}; }
Row blank() { return {0, ""}; }

// Keys typed while the file is read are dropped when the pass ends; a
// script's keys come after that.
const std::string kAfterReading = "wait 1\n";

class ViewerScreen : public uitest::ScreenTest {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.file(name);
    viewtest::write_file(path, bytes);
    return path;
  }
  std::string shot(int i) const { return dir_.file("shot" + std::to_string(i) + ".png"); }

  // Draws the expected rows over s's window interior and reports the first
  // row that comes out different (-1 when all match).
  int first_wrong_row(const viewtest::Screen& s, const std::vector<Row>& rows) {
    if (s.empty()) return -2;
    std::copy(s.pixels.begin(), s.pixels.end(), plat::framebuffer());
    const ScreenStyle kept = screen_style;
    applyViewerLook(nullptr);
    for (int r = 0; r < kRows; ++r) {
      const Row& row = r < static_cast<int>(rows.size()) ? rows[r] : blank();
      if (row.line > 0) {
        // The number as the viewer draws it; the text as it should appear.
        showViewerLine(row.line, r, kViewerColumns, "");
        window_text_at(1, 12, r, kViewerColumns - 11, row.text.c_str());
      } else {
        window_text_at(1, 0, r, kViewerColumns + 1, " ");
        if (row.line < 0) window_text_at(1, 12, r, 0, "[ END OF FILE ]");
      }
    }
    set_ui_font(kept.font_kind);
    screen_style = kept;
    const viewtest::Screen drawn = viewtest::current_screen();
    for (int r = 0; r < kRows; ++r) {
      const int y1 = (2 + r) * 10;
      for (int y = y1; y < y1 + 10; ++y)
        for (int x = 0; x < plat::kScreenWidth; ++x)
          if (drawn.at(x, y) != s.at(x, y)) return r;
    }
    return -1;
  }

  TempDir dir_;
};

std::string numbered_file(int lines) {
  std::string out;
  for (int i = 1; i <= lines; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}
std::vector<Row> numbered_rows(int first, int count) {
  std::vector<Row> rows;
  for (int i = first; i < first + count; ++i) rows.push_back(line(i, "line " + std::to_string(i)));
  return rows;
}

TEST_F(ViewerScreen, EmptyFileShowsTheEndMarkAndPagingKeysStay) {
  const std::string path = file("EMPTY.TXT", "");
  script(kAfterReading + "key End\nkey PgDn\nkey Down\nkey PgUp\nkey Home\nkey Up\nshot " + shot(0) + "\nkey Esc\n");
  viewTextFile(path.c_str());
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(0)), {end_mark()}), -1);
  // The style the viewer changed is back, window 1 keeps the file selector's title.
  EXPECT_EQ(screen_style.font_kind, 4);
  EXPECT_EQ(screen_style.line_height, 18);
  EXPECT_EQ(std::string(window_table[1].title), " SELECT FILE ");
}

TEST_F(ViewerScreen, TabsPageBreaksAndLongLines) {
  const std::string path = file("MIXED.TXT", "abc\tX\r\nbefore\fafter\r\n" + std::string(120, 'i') + "\r\nlast\r\n");
  script(kAfterReading + "key Enter\n");
  viewTextFile(path.c_str());
  EXPECT_EQ(first_wrong_row(viewtest::current_screen(),
                            {line(1, "abc     X"), line(2, "before\f[PAGE BREAK]after"),
                             line(3, std::string(88, 'i')), line(4, "last"), end_mark()}),
            -1);
}

TEST_F(ViewerScreen, ExactlyOneScreenfulEndsOnlyWhenPaged) {
  const std::string path = file("FULL.TXT", numbered_file(kRows));
  script(kAfterReading + "shot " + shot(0) + "\nkey End\nshot " + shot(1) + "\nkey Home\nshot " + shot(2) + "\nkey a\n");
  viewTextFile(path.c_str());
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(0)), numbered_rows(1, kRows)), -1);
  std::vector<Row> end = numbered_rows(2, kRows - 1);
  end.push_back(end_mark());
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(1)), end), -1);
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(2)), numbered_rows(1, kRows)), -1);
}

TEST_F(ViewerScreen, PagesOverlapByOneLineAndFinishAtTheEnd) {
  const std::string path = file("LONG.TXT", numbered_file(100));
  script(kAfterReading + "key PgDn\nshot " + shot(0) + "\nkey PgDn\nshot " + shot(1) + "\nkey Up\nkey q\n");
  viewTextFile(path.c_str());
  const viewtest::Screen final_screen = viewtest::current_screen();
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(0)), numbered_rows(36, kRows)), -1);
  std::vector<Row> last = numbered_rows(66, kRows - 1);  // N = 101: top 101 - 35
  last.push_back(end_mark());
  EXPECT_EQ(first_wrong_row(viewtest::read_shot(shot(1)), last), -1);
  EXPECT_EQ(first_wrong_row(final_screen, numbered_rows(65, kRows)), -1);
}

TEST_F(ViewerScreen, TenThousandLinesStopAtLine9999) {
  const std::string path = file("BIG.TXT", numbered_file(10000));
  // Typed while the 9999-line notice is up: dropped with the reading pass.
  script("key Down\nwait 4000\nkey End\nkey Esc\n");
  viewTextFile(path.c_str());
  EXPECT_EQ(first_wrong_row(viewtest::current_screen(), numbered_rows(9964, kRows)), -1);
}

TEST_F(ViewerScreen, MissingFileTellsAndReturnsWithoutInput) {
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("");
  viewTextFile(dir_.file("NOTHERE.DOC").c_str());
  EXPECT_NE(uitest::screen_copy(), before);  // the message stays until the caller redraws
  EXPECT_EQ(msg_count, 0);
  viewTextFile(nullptr);
}

}  // namespace
