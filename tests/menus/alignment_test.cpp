// alignment_test.cpp - the alignment sheets read back from their PCL: rules
// and labels where the scales put them, the shift of the adjusted sheet, and
// the adjustment entries of the alignment menu on the headless screen.
#include "menus/alignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/pcl_reader.h"
#include "support/printer_capture.h"
#include "support/shot_reader.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

// [SECTION] the sheets ------------------------------------------------------

PclPage printSheet(bool adjusted) {
  PrinterCapture printer;
  EXPECT_TRUE(printAlignmentSheet(adjusted));
  return readPcl(printer.bytes());
}

const PclMark* findText(const PclPage& page, const std::string& text) {
  for (const PclMark& m : page.marks)
    if (m.kind == PclMark::Text && m.text == text) return &m;
  return nullptr;
}

const PclMark* findRule(const PclPage& page, int x, int y, int w, int h) {
  for (const PclMark& m : page.marks)
    if (m.kind == PclMark::Rule && m.x == x && m.y == y && m.w == w && m.h == h) return &m;
  return nullptr;
}

bool isInstruction(const PclMark& m) { return m.kind == PclMark::Text && m.x == 410; }

TEST(AlignmentSheet, RawSheetRulesAndLabels) {
  resetSetup();
  setup.adjustHorizontal = 55;  // the raw sheet ignores the adjustments
  setup.adjustVertical = -70;
  PrinterCapture printer;
  ASSERT_TRUE(printAlignmentSheet(false));
  const std::string bytes = printer.bytes();
  const std::string start = pcl("\\e&l1o8d0e01h1X\\e&a0l0M\\e(10U\\e(s0p16.67h8.5v0s0b0T");
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\f');
  const PclPage page = readPcl(bytes);

  struct RuleCase {
    const char* scale;
    int x, y, w, h;
  };
  const RuleCase rules[] = {
      {"upper k 0", 300, 1275, 1350, 1},  {"upper k 6", 1200, 1155, 450, 1},
      {"right k 0", 1650, 300, 1, 975},   {"right k 3", 1710, 540, 1, 735},
      {"left k 0", 1650, 1275, 1, 975},   {"left k 6", 1530, 1275, 1, 495},
      {"lower k 2", 1650, 1315, 1050, 1}, {"lower k 6", 1650, 1395, 450, 1},
  };
  for (const RuleCase& r : rules) {
    SCOPED_TRACE(r.scale);
    EXPECT_NE(findRule(page, r.x, r.y, r.w, r.h), nullptr);
  }
  int ruleCount = 0;
  for (const PclMark& m : page.marks) ruleCount += m.kind == PclMark::Rule;
  EXPECT_EQ(ruleCount, 28);

  struct LabelCase {
    const char* text;
    int x, y;
  };
  const LabelCase labels[] = {
      {"VT-000", 190, 1280},  {"VT-120", 1090, 1160},  // upper
      {"+060", 1705, 535},    {"+000", 1645, 295},     // right
      {"-120", 1465, 1820},   {"-000", 1585, 2300},    // left
      {"VT+040", 2705, 1330}, {"VT+120", 2105, 1410},  // lower
  };
  for (const LabelCase& l : labels) {
    SCOPED_TRACE(l.text);
    const PclMark* m = findText(page, l.text);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x, l.x);
    EXPECT_EQ(m->y, l.y);
  }
  // "HZ" over each right-hand rule, under each left-hand one.
  int above = 0, below = 0;
  for (const PclMark& m : page.marks) {
    if (m.kind != PclMark::Text || m.text != "HZ") continue;
    above += m.x == 1705 && m.y == 505;   // right k 3
    below += m.x == 1497 && m.y == 1792;  // left k 6
  }
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);

  std::vector<std::string> instructions;
  for (const PclMark& m : page.marks)
    if (isInstruction(m)) {
      EXPECT_EQ(m.y, 700 + 40 * static_cast<int>(instructions.size()));
      instructions.push_back(m.text);
    }
  ASSERT_EQ(instructions.size(), 9u);
  EXPECT_EQ(instructions[0], "    ====== FOLLOW THESE INSTRUCTIONS TO ALIGN YOUR PRINTER ====== ");
  EXPECT_EQ(instructions[8],
            "    ** It is NORMAL for about a 20 dot variance in the HZ alignment.");
}

TEST(AlignmentSheet, AdjustedSheetMovesAllButTheInstructions) {
  resetSetup();
  const PclPage raw = printSheet(false);
  setup.adjustHorizontal = 20;
  setup.adjustVertical = -10;
  const PclPage moved = printSheet(true);

  std::vector<PclMark> rawScales, movedScales, movedInstructions;
  for (const PclMark& m : raw.marks)
    if (!isInstruction(m) && m.kind != PclMark::FormFeed) rawScales.push_back(m);
  for (const PclMark& m : moved.marks) {
    if (isInstruction(m))
      movedInstructions.push_back(m);
    else if (m.kind != PclMark::FormFeed)
      movedScales.push_back(m);
  }
  ASSERT_EQ(rawScales.size(), 28u + 42u);  // rules, then 6 labels per step
  ASSERT_EQ(movedScales.size(), rawScales.size());
  for (size_t i = 0; i < rawScales.size(); ++i) {
    SCOPED_TRACE(rawScales[i].text.empty() ? "rule " + std::to_string(i) : rawScales[i].text);
    EXPECT_EQ(movedScales[i].kind, rawScales[i].kind);
    EXPECT_EQ(movedScales[i].text, rawScales[i].text);
    EXPECT_EQ(movedScales[i].x, rawScales[i].x + 20);
    EXPECT_EQ(movedScales[i].y, rawScales[i].y - 10);
    EXPECT_EQ(movedScales[i].w, rawScales[i].w);
    EXPECT_EQ(movedScales[i].h, rawScales[i].h);
  }
  // The zero lines meet at the shifted centre.
  EXPECT_NE(findRule(moved, 1670, 1265, 1, 975), nullptr);
  EXPECT_NE(findRule(moved, 1670, 1265, 1350, 1), nullptr);

  ASSERT_EQ(movedInstructions.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(movedInstructions[i].y, 700 + 40 * static_cast<int>(i));
  EXPECT_EQ(movedInstructions[0].text, "  ===== ALIGNMENT VERIFICATION SHEET ===== ");
  EXPECT_EQ(movedInstructions[3].text, " HORIZONTAL AND VERTICAL ALIGNMENT VALUES PROPERLY.");
}

TEST(AlignmentSheet, BusyPrinterGetsNothing) {
  startBatchPlatform();
  resetSetup();
  TempDir dir;
  // A directory cannot be opened as a printer file: the port reads as busy.
  plat::printer_set_destination(0, dir.path());
  EXPECT_FALSE(printAlignmentSheet(false));
  plat::printer_set_destination(0, dir.file("after.pcl"));
}

// [SECTION] the menu --------------------------------------------------------

class AlignmentMenu : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetSetup();
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
  }
  // Runs the menu on the script; false when it was still waiting at its end.
  bool run(const std::string& keys) {
    script(keys);
    try {
      alignmentMenu();
    } catch (const plat::ScriptEnded&) {
      return false;
    }
    return true;
  }
};

TEST_F(AlignmentMenu, AdjustmentEntries) {
  struct Case {
    const char* name;
    const char* typed;  // script lines that edit the field and leave it
    int expected;
  };
  const Case cases[] = {
      {"-120 is the lowest value", "type -120\nkey Enter\n", -120},
      {"120 is the highest value", "type 120\nkey Enter\n", 120},
      // A refused value is said; a key takes the notice away.
      {"121 is refused", "type 121\nkey Enter\nkey Space\n", 7},
      {"-121 is refused", "type -121\nkey Enter\nkey Space\n", 7},
      {"an empty text keeps the value", "key Enter\n", 7},
      {"a letter is refused as typed", "type x5\nkey Enter\n", 5},
      {"a letter after the digits is refused too", "type 15x\nkey Enter\n", 15},
      {"ESC still reads the text", "type -35\nkey Esc\n", -35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setup.adjustHorizontal = 7;
    setup.adjustVertical = 7;
    // The field starts as 007; three Backspaces empty it.
    ASSERT_TRUE(run(std::string("key 3\nkey Backspace x3\n") + c.typed + "key Esc\n"));
    EXPECT_EQ(setup.adjustHorizontal, c.expected);
    EXPECT_EQ(setup.adjustVertical, 7);
    EXPECT_EQ(msg_count, 0);
  }
}

TEST_F(AlignmentMenu, TheFirstDigitTypedReplacesTheValueShown) {
  setup.adjustHorizontal = 7;
  ASSERT_TRUE(run("key 3\ntype 25\nkey Enter\nkey Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 25) << "007 typed over, not 00725 refused";
  // An editing key first keeps the value to edit.
  ASSERT_TRUE(run("key 3\nkey End\nkey Backspace\ntype 9\nkey Enter\nkey Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 29);
}

TEST_F(AlignmentMenu, ARefusedValueIsSaid) {
  TempDir dir;
  const std::string shot = dir.file("refused.png");
  setup.adjustHorizontal = 7;
  ASSERT_TRUE(run("key 3\ntype 121\nkey Enter\nshot " + shot + "\nkey Space\nkey Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 7);
  // White on red across row 10 (14-pixel lines) while the notice is up.
  const std::vector<uint8_t> pixels = shots::read(shot);
  ASSERT_FALSE(pixels.empty());
  const int top = 10 * screen_style.line_height, bottom = top + screen_style.line_height - 1;
  EXPECT_GT(shots::count(pixels, 0, top, 639, bottom, 4), 1000) << "a red notice in row 10";
  EXPECT_GT(shots::count(pixels, 0, top, 639, bottom, 15), 100) << "its white text";
  EXPECT_EQ(msg_count, 0) << "taken down again";
}

TEST_F(AlignmentMenu, NextItemAfterAnEntry) {
  // A value taken for the horizontal moves on to the vertical entry, which
  // then moves on to the adjusted sheet's item; ENTER takes the highlight.
  setup.adjustHorizontal = setup.adjustVertical = 0;
  ASSERT_TRUE(
      run("key 3\nkey Backspace x3\ntype 20\nkey Enter\n"
          "key Enter\nkey Backspace x3\ntype -10\nkey Enter\nkey Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 20);
  EXPECT_EQ(setup.adjustVertical, -10);

  // A refused value keeps its own item highlighted: ENTER reopens it.
  ASSERT_TRUE(
      run("key 4\nkey Backspace x3\ntype 200\nkey Enter\nkey Space\n"  // the notice, then its key
          "key Enter\nkey Backspace x3\ntype 33\nkey Enter\nkey Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 20);
  EXPECT_EQ(setup.adjustVertical, 33);
}

TEST_F(AlignmentMenu, ResetClosesAndEscKeeps) {
  const std::vector<uint8_t> before = uitest::screen_copy();
  setup.adjustHorizontal = 40;
  setup.adjustVertical = -25;
  ASSERT_TRUE(run("key Esc\n"));
  EXPECT_EQ(setup.adjustHorizontal, 40);
  EXPECT_EQ(setup.adjustVertical, -25);
  EXPECT_TRUE(uitest::screen_copy() == before) << "the menu's background is put back";

  ASSERT_TRUE(run("key 5\n")) << "item 5 leaves the menu at once";
  EXPECT_EQ(setup.adjustHorizontal, 0);
  EXPECT_EQ(setup.adjustVertical, 0);
  EXPECT_TRUE(uitest::screen_copy() == before);
}

}  // namespace
