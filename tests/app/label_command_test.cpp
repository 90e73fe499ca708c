// label_command_test.cpp - label products from the command line and the
// window, run as a user runs them: --label-sheets, --labels with
// --label-sheet and --start-label, the slot's sheet kept in BRX.CFG, the
// chooser and the start label asked in the window, and template data that
// is damaged or missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "labels/label_products.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

std::string generatedList(int n) {
  std::string s;
  char line[96];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "*\r\nCUSTOMER %04d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n", i, i, i);
    s += line;
  }
  return s + "*\r\n";
}

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

bool templatesInstalled() { return !labelTemplateDirectory().empty(); }

class LabelCommand : public testing::Test {
 protected:
  void SetUp() override {
    if (!templatesInstalled()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
    std::ofstream(dir.file("people.ml"), std::ios::binary) << generatedList(12);
  }
  RunResult labels(const std::vector<std::string>& more, const std::vector<std::string>& env = {}) {
    std::vector<std::string> args{"USER", "--labels", dir.file("people.ml"), "--lpt1=" + dir.file("out.pcl")};
    args.insert(args.end(), more.begin(), more.end());
    std::remove(dir.file("out.pcl").c_str());
    return run_brevix(dir, args, env);
  }
  std::string out() const { return readFile(dir.file("out.pcl")); }
  TempDir dir;
};

TEST_F(LabelCommand, ListsTheProductsOneALine) {
  const RunResult r = run_brevix(dir, {"--label-sheets"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')).find("Built-in"), 0u);
  EXPECT_GT(countOf(r.out, "\n"), 1000);
  bool found = false;
  for (size_t at = 0; at < r.out.size();) {
    const size_t end = r.out.find('\n', at);
    const std::string line = r.out.substr(at, end - at);
    if (line.rfind("Avery ", 0) == 0 && line.find(" 5163 ") != std::string::npos) {
      found = true;
      EXPECT_NE(line.find("4 x 2 in"), std::string::npos) << line;
      EXPECT_NE(line.find(" 10  US Letter"), std::string::npos) << line;
    }
    at = end + 1;
  }
  EXPECT_TRUE(found) << "no Avery 5163 line";
}

TEST_F(LabelCommand, SheetByNameOrAliasAndStartLabel) {
  struct Case {
    std::vector<std::string> options;
    const char* pageSize;      // the page size command sent
    const char* firstLabelAt;  // the first record's first line
  };
  const Case cases[] = {
      // Label 1 of Avery 5163: 0.1625 in, 0.5 in; 1/8 in margin; logical page 75 dots in.
      {{"--label-sheet", "avery 5163"}, "\x1b&l2A", "\x1b*p12x"},
      {{"--label-sheet", "AVERY5263"}, "\x1b&l2A", "\x1b*p12x"},  // an equivalent product
      // Label 7 is the fourth row's first label.
      {{"--label-sheet", "Avery 5163", "--start-label", "7"}, "\x1b&l2A", "\x1b*p12x2038Y"},
      {{"--label-sheet", "Avery L7160"}, "\x1b&l26A", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    const RunResult r = labels(c.options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string job = out();
    EXPECT_NE(job.find(c.pageSize), std::string::npos);
    EXPECT_EQ(countOf(job, "CUSTOMER "), 12);
    if (c.firstLabelAt) {
      const size_t first = job.find("CUSTOMER 0001");
      ASSERT_NE(first, std::string::npos);
      EXPECT_EQ(job.rfind(c.firstLabelAt, first), job.rfind("\x1b*p", first)) << job.substr(0, first + 13);
    }
  }
  // 12 records from label 7 of a 10-label sheet: two sheets.
  const RunResult r = labels({"--label-sheet", "Avery 5163", "--start-label", "7"});
  EXPECT_EQ(countOf(out(), "\f"), 1);
  EXPECT_NE(r.err.find("12 labels on 2 sheets of Avery 5163"), std::string::npos) << r.err;

  // IMb for the run: every label's bars (65 rules under one bar width each).
  const RunResult imb = labels({"--label-sheet", "Avery 5163", "--imb", "123456,270", "--imb-serial", "7"});
  ASSERT_EQ(imb.exit_code, 0) << imb.err;
  EXPECT_EQ(countOf(out(), "\x1b*c6A"), 12);
  EXPECT_EQ(countOf(out(), "b0P"), 12 * 65);
  EXPECT_EQ(countOf(out(), "\x1b&l1X"), 1);
  const RunResult tooFew = labels({"--label-sheet", "Avery 5163", "--imb", "123456,270", "--imb-serial", "999999995"});
  EXPECT_EQ(tooFew.exit_code, 1);
  EXPECT_NE(tooFew.err.find("12 labels"), std::string::npos) << tooFew.err;
}

TEST_F(LabelCommand, WhatWillNotPrintWholeIsToldFirstAndTheJobExitsThree) {
  // A long street in its standard form and at a smaller size fits Avery 5160 whole.
  std::ofstream(dir.file("people.ml"), std::ios::binary)
      << "*\r\nJOHN SMITH\r\n12345 EXTRAORDINARILY LONG BOULEVARD\r\nSPRINGFIELD, IL 62704\r\n*\r\n";
  const RunResult whole = labels({"--label-sheet", "Avery 5160"});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_EQ(whole.err.find("not every label"), std::string::npos) << whole.err;
  EXPECT_NE(whole.err.find("brevix: 1 label on 1 sheet of Avery 5160\n"), std::string::npos) << whole.err;
  // On a return-address label only below 8 points, with no room for its
  // barcode: told before the first sheet, and exit 3.
  const RunResult small = labels({"--label-sheet", "Avery 5167"});
  ASSERT_EQ(small.exit_code, 3) << small.err;
  const size_t told = small.err.find("brevix: not every label prints whole on Avery 5167: 1 below 8 points, 1 barcode "
                                     "left out (the first: label 1, JOHN SMITH)\n");
  EXPECT_NE(told, std::string::npos) << small.err;
  EXPECT_LT(told, small.err.find("labels printed"));
  EXPECT_NE(out().find("12345 EXTRAORDINARILY LONG BLVD"), std::string::npos);
}

TEST_F(LabelCommand, RefusedSheetsAndLabelsSendNothing) {
  struct Case {
    std::vector<std::string> options;
    int code;
    const char* reason;
  };
  const Case cases[] = {
      {{"--label-sheet", "Nobody 12345"}, 1, "no such label product"},
      {{"--label-sheet", "Avery 5163", "--start-label", "11"}, 1, "has 10 labels a sheet"},
      {{"--start-label", "31"}, 1, "has 30 labels a sheet"},  // the built-in sheet
      {{"--start-label", "0"}, 2, "--start-label needs"},
      {{"--label-sheet"}, 2, "--label-sheet needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const RunResult r = labels(c.options);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(fileExists(dir.file("out.pcl")));
  }
  const RunResult alone = run_brevix(dir, {"--label-sheet", "Avery 5163", "--print"});
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_NE(alone.err.find("are for --labels"), std::string::npos) << alone.err;
}

TEST_F(LabelCommand, DamagedOrMissingDataLeavesTheBuiltInSheetWorking) {
  const RunResult plain = labels({});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string builtIn = out();

  // The slot's choice, and template data that is not there or is damaged.
  std::ofstream(dir.file("BRX.CFG")) << "slot.1.label_sheet = Avery 5163\n";
  TempDir data;
  std::filesystem::create_directories(data.path() + "/libglabels-3.0/templates");
  const std::string templates = data.path() + "/libglabels-3.0/templates";
  std::ofstream(templates + "/avery-us-templates.xml") << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template ";
  const RunResult damaged = labels({}, {"XDG_DATA_DIRS=" + data.path()});
  ASSERT_EQ(damaged.exit_code, 0) << damaged.err;
  EXPECT_NE(damaged.err.find("avery-us-templates.xml: damaged"), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find("Avery 5163 is not in the label template data"), std::string::npos) << damaged.err;
  EXPECT_TRUE(out() == builtIn);

  const RunResult listed = run_brevix(dir, {"--label-sheets"}, {"XDG_DATA_DIRS=" + dir.file("nowhere")});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(countOf(listed.out, "\n"), 2) << "the built-in sheet and the count";
  EXPECT_NE(listed.out.find("\n1 label product\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.err.find("glabels-data"), std::string::npos) << listed.err;

  // With the data the slot's choice is used.
  const RunResult chosen = labels({});
  ASSERT_EQ(chosen.exit_code, 0) << chosen.err;
  EXPECT_NE(out().find("\x1b&l2A"), std::string::npos);
  EXPECT_NE(chosen.err.find("of Avery 5163"), std::string::npos) << chosen.err;
}

TEST_F(LabelCommand, TheChooserPutsBackTheScreenItCovered) {
  // Left with ESC and with a choice: the main screen as before, but for the
  // main menu's highlight, which the main loop draws again.
  const RunResult r = run_script(dir,
                                 "wait 300\nshot before.png\n"
                                 "key P\nkey L\ntype avery 5163\nkey Esc\nwait 300\nshot left.png\n"
                                 "key P\nkey L\ntype avery 5163\nkey Enter\nwait 300\nshot chosen.png\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot before;
  ASSERT_TRUE(read_png(dir.file("before.png"), before));
  for (const char* name : {"left.png", "chosen.png"}) {
    SCOPED_TRACE(name);
    Shot after;
    ASSERT_TRUE(read_png(dir.file(name), after));
    ASSERT_EQ(after.rgb.size(), before.rgb.size());
    int differing = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x) {
        const bool mainMenuItems = x < 220 && y >= 70 && y < 280;
        if (!mainMenuItems && after.at(x, y) != before.at(x, y)) ++differing;
      }
    EXPECT_EQ(differing, 0) << "pixels the chooser left behind";
  }
}

TEST_F(LabelCommand, TheWindowAsksBeforePrintingLabelsThatWillNotPrintWhole) {
  // The sample list on a return-address label: too small for its addresses at 8 points.
  std::ofstream(dir.file("BRX.CFG")) << "slot.1.label_sheet = Avery 5167\n";
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    std::remove(dir.file("LPT1.PCL").c_str());
    const RunResult r = run_script(dir, std::string("key P\nkey M\nwait 300\nshot sheet.png\nkey Enter\nwait 500\n"
                                                    "shot asked.png\nkey ") + answer + "\nwait 3000\nkey Q\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Beside the start prompt the sheet, its first label filled in (light
    // red) at the paper's top left, the sheet's lower half without.
    Shot sheet;
    ASSERT_TRUE(read_png(dir.file("sheet.png"), sheet));
    int topLeft = 0, lowerHalf = 0;
    for (int y = 236; y <= 474; ++y)
      for (int x = 462; x <= 634; ++x)
        if (sheet.at(x, y) == 0xFF5555) (y < 300 && x < 548 ? topLeft : lowerHalf) += 1;
    EXPECT_GT(topLeft, 20);
    EXPECT_EQ(lowerHalf, 0);
    Shot shot;
    ASSERT_TRUE(read_png(dir.file("asked.png"), shot));
    // The question: white on red across the middle of the screen.
    int red = 0;
    for (int x = 0; x < shot.width; ++x) red += shot.at(x, 188) == 0xAA0000;
    EXPECT_GT(red, 100);
    const bool printed = readFile(dir.file("LPT1.PCL")).find("Tobias Fernwhistle") != std::string::npos;
    EXPECT_EQ(printed, std::string(answer) == "y");
  }
}

TEST_F(LabelCommand, ChosenInTheWindowAndStartedAtTheLabelAsked) {
  // Print menu L: search, pick; then M with the start label 7.
  const RunResult chose = run_script(dir,
                                     "key P\nkey L\ntype avery 5163\nshot chooser.png\nkey Enter\n"
                                     "key Q\n");
  ASSERT_EQ(chose.exit_code, 0) << chose.err;
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("slot.1.label_sheet = Avery 5163"), std::string::npos);
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("chooser.png"), shot));

  // The window prints the current list, the sample BRX.ML beside the program.
  const RunResult printed = run_script(dir, "key P\nkey M\nkey Ctrl+Y\ntype 7\nkey Enter\nwait 3000\nkey Q\n");
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::string job = readFile(dir.file("LPT1.PCL"));
  EXPECT_NE(job.find("\x1b&l2A"), std::string::npos);
  const size_t first = job.find("Tobias Fernwhistle");
  ASSERT_NE(first, std::string::npos) << job.size();
  EXPECT_EQ(job.rfind("\x1b*p12x2038Y", first), job.rfind("\x1b*p", first));

  // Print menu R: the return address on five labels from label 3.
  std::remove(dir.file("LPT1.PCL").c_str());
  const RunResult stickers =
      run_script(dir, "key P\nkey R\nkey Ctrl+Y\ntype 3\nkey Enter\nkey Ctrl+Y\ntype 5\nkey Enter\nwait 2000\nkey Q\n");
  ASSERT_EQ(stickers.exit_code, 0) << stickers.err;
  const std::string sheet = readFile(dir.file("LPT1.PCL"));
  EXPECT_EQ(countOf(sheet, "RETURN ADDRESS 1"), 5);
  // Label 3 of Avery 5163 is the second row's first.
  const size_t firstSticker = sheet.find("RETURN ADDRESS 1");
  ASSERT_NE(firstSticker, std::string::npos);
  EXPECT_EQ(sheet.rfind("\x1b*p12x838Y", firstSticker), sheet.rfind("\x1b*p", firstSticker)) << sheet.substr(0, 200);
}

}  // namespace
