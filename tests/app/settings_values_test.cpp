// settings_values_test.cpp - BRX.CFG's bad values as the program meets them:
// named once on standard error with the file and line, whatever reads them
// later, and the first of them on the welcome screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int yellowPixels(const Shot& shot) {
  int n = 0;
  for (uint32_t c : shot.rgb) n += c == 0xFFFF55;
  return n;
}

struct Case {
  const char* settings;  // BRX.CFG
  const char* named;     // in the one line on stderr; nullptr: nothing is named
  const char* key;       // named only once
};

TEST(SettingsValues, ABadValueIsNamedOnceWithItsLineAndOnTheWelcomeScreen) {
  const Case cases[] = {
      {"sender.country = DE\n", nullptr, "sender.country"},
      {"# mine\nsender.country = Atlantis\n",
       "BRX.CFG: line 2: sender.country = Atlantis is not a country of BRX.CTY (a code or a name); "
       "US is used",
       "sender.country"},
      {"printer.stall_seconds = 0\n",
       "BRX.CFG: line 1: printer.stall_seconds = 0 is not a whole number of seconds from 1 to "
       "3600; 30 seconds is used",
       "printer.stall_seconds"},
      {"lpt1.destination = out.pcl\nlpt1.rotation = 45\n",
       "BRX.CFG: line 2: lpt1.rotation = 45 is not 0, 90, 180 or 270; 0 (the envelopes are not "
       "turned) is used",
       "lpt1.rotation"},
      {"lpt4.destination = out.pcl\n",
       "BRX.CFG: line 1: lpt4.destination: there is no port LPT4 (LPT1 to LPT3); ignored",
       "lpt4.destination"},
  };
  int cleanYellow = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    TempDir dir;
    std::ofstream(dir.file("BRX.CFG")) << c.settings;
    ::chmod(dir.file("BRX.CFG").c_str(), 0600);
    std::ofstream(dir.file("s.txt"))
        << "wait 10\nshot " << dir.file("w.png") << "\nkey Enter\nkey Q\n";
    const RunResult r = run_brevix(dir, {"USER", "--headless", "--script", dir.file("s.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(count(r.err, c.key), c.named ? 1u : 0u) << r.err;
    if (c.named) {
      EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    Shot shot;
    ASSERT_TRUE(read_png(dir.file("w.png"), shot));
    if (!c.named) {
      cleanYellow = yellowPixels(shot);
    } else {
      ASSERT_GE(cleanYellow, 0) << "the clean case comes first";
      EXPECT_GT(yellowPixels(shot), cleanYellow + 300)
          << "the problem's line on the welcome screen";
    }
  }
}

// The same problems reach a command-line job's standard error.
TEST(SettingsValues, ACommandLineJobNamesThemToo) {
  TempDir dir;
  std::ofstream(dir.file("BRX.CFG")) << "start.slot = 99\nwindow.scale = 0\n";
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=" + dir.file("out.pcl")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(count(r.err, "start.slot = 99 is not a slot number from 1 to 20"), 1u) << r.err;
  EXPECT_EQ(count(r.err, "line 2: window.scale = 0 is not a whole number from 1 to 99"), 1u)
      << r.err;
}

}  // namespace
