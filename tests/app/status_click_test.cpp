// status_click_test.cpp - the real program run headless: a click on a line
// of the status panel while the main menu waits opens that line's screen,
// and the main menu comes back on item 1; a click below the lines is not
// taken. The settings each screen changed are read back from the setup
// file that Quit writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/setup.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"
#include "ui/tables.h"

namespace {

constexpr size_t kSlot0 = 549;  // the first setup record in BRX.OVL

// The status label of panel line n (0 first): 14-pixel rows from y 42,
// columns 33-72 of 8 pixels.
std::string clickLine(int n) {
  return "click 400 " + std::to_string(42 + 14 * n + 7) + "\n";
}

::Setup savedSetup(const TempDir& dir) {
  const std::string file = readFile(dir.file("BRX.OVL"));
  ::Setup s{};
  if (file.size() >= kSlot0 + sizeof s) std::memcpy(&s, file.data() + kSlot0, sizeof s);
  return s;
}

// The main menu item whose bar shows the highlight, 0 when none or several.
int highlighted(const Shot& shot) {
  resetSetup();
  const uint32_t highlight = plat::palette_rgb(setup.textColor);
  int found = 0;
  for (int i = 1; i <= menu_table[0].item_count; ++i)
    if (shot.at(menu_table[0].left * 7 + 2, (menu_table[0].top + i - 1) * 18 + 1) == highlight)
      found = found ? -1 : i;
  return found < 0 ? 0 : found;
}

struct ClickCase {
  const char* name;
  std::string script;  // after the welcome screen
  int highlight;       // the main menu's item afterwards
  void (*check)(const ::Setup&);
};

class StatusClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(StatusClick, OpensTheLinesScreen) {
  const ClickCase& c = GetParam();
  TempDir dir;
  const RunResult r = run_script(dir, "wait 100\n" + c.script + "wait 100\nshot s.png\nkey q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("s.png"), shot));
  EXPECT_EQ(highlighted(shot), c.highlight);
  c.check(savedSetup(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Script, StatusClick,
    ::testing::Values(
        // Line 0, the size: the size menu, A is the first size.
        ClickCase{"size", clickLine(0) + "wait 50\nkey A\n", 1,
                  [](const ::Setup& s) { EXPECT_EQ(s.envelopeSize, 0); }},
        // Line 2, tray and copies: MENU TWO on its tray item; ENTER opens
        // the tray menu, 1 is automatic feed; ESC leaves MENU TWO.
        ClickCase{"tray", clickLine(2) + "wait 50\nkey Enter\nwait 50\nkey 1\nwait 50\nkey Esc\n", 1,
                  [](const ::Setup& s) { EXPECT_EQ(s.paperSource, 1); }},
        // Line 10 of the default panel, the barcodes: the barcode menu, 6 is
        // no barcodes; it stays open until ESC.
        ClickCase{"barcode", clickLine(10) + "wait 50\nkey 6\nwait 50\nkey Esc\n", 1,
                  [](const ::Setup& s) { EXPECT_EQ(s.barcodePlacement, 0); }},
        // Below the last line: not taken, the highlight stays on item 3.
        ClickCase{"below_the_lines", "key Down x2\n" + clickLine(13), 3,
                  [](const ::Setup& s) {
                    EXPECT_EQ(s.envelopeSize, 6);
                    EXPECT_EQ(s.barcodePlacement, 1);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The port chosen in the setup picks which --lpt destination the envelope
// goes to.
TEST(PortRouting, ThePrinterPortOfTheSetupPicksItsDestination) {
  for (int port = 0; port < 3; ++port) {
    SCOPED_TRACE("LPT" + std::to_string(port + 1));
    TempDir dir;
    // MENU TWO, O: the port menu, digit port + 1; ESC leaves MENU TWO.
    const RunResult setupRun =
        run_script(dir, "key 2\nwait 50\nkey O\nwait 50\nkey " + std::to_string(port + 1) +
                            "\nwait 50\nkey Esc\nkey q\n");
    ASSERT_EQ(setupRun.exit_code, 0) << setupRun.err;
    ASSERT_EQ(savedSetup(dir).printerPort, port);
    const RunResult print =
        run_brevix(dir, {"USER", "--print", "--lpt1=a.pcl", "--lpt2=b.pcl", "--lpt3=c.pcl"});
    ASSERT_EQ(print.exit_code, 0) << print.err;
    const char* const files[] = {"a.pcl", "b.pcl", "c.pcl"};
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(fileExists(dir.file(files[other])), other == port) << files[other];
    EXPECT_NE(readFile(dir.file(files[port])).find("QUILLFEATHER"), std::string::npos);
  }
}

}  // namespace
