// app_settings_values_test.cpp - BRX.CFG's bad values: each named once with
// its file and line, set aside so that its reader gets the default, written
// back as it was, and echoed cut to 200 characters.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/app_settings.h"
#include "model/program_dir.h"
#include "model/start_slot.h"
#include "support/temp_dir.h"

namespace {

struct SettingsDir {
  TempDir dir;
  SettingsDir(const std::string& text) {
    setProgramDir(dir.path() + "/");
    std::ofstream(dir.file("BRX.CFG")) << text;
    reloadAppSettings();
  }
  ~SettingsDir() { reloadAppSettings(); }
};

size_t lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct ValueCase {
  const char* line;     // the file's line 2
  const char* key;      // its key
  const char* message;  // after "BRX.CFG: line 2: "; nullptr: a good value, read as it is
};

TEST(AppSettingsValues, EachBadValueIsNamedWithItsLineAndItsDefaultUsed) {
  const ValueCase cases[] = {
      {"start.slot = 25", "start.slot",
       "start.slot = 25 is not a slot number from 1 to 20; the setup file's start slot is used"},
      {"start.slot = three", "start.slot",
       "start.slot = three is not a slot number from 1 to 20; the setup file's start slot is used"},
      {"start.slot = 0", "start.slot", "start.slot = 0 is not a slot number"},
      {"start.slot = 007", "start.slot", "start.slot = 007 is not a slot number"},
      {"start.slot = 20", "start.slot", nullptr},
      {"printer.stall_seconds = 0", "printer.stall_seconds",
       "printer.stall_seconds = 0 is not a whole number of seconds from 1 to 3600; 30 seconds is "
       "used"},
      {"printer.stall_seconds = 3601", "printer.stall_seconds",
       "printer.stall_seconds = 3601 is not"},
      {"printer.stall_seconds = 10s", "printer.stall_seconds",
       "printer.stall_seconds = 10s is not"},
      {"printer.stall_seconds = 3600", "printer.stall_seconds", nullptr},
      {"window.scale = big", "window.scale",
       "window.scale = big is not a whole number from 1 to 99; the largest scale the screen holds "
       "is used"},
      {"window.scale = 100", "window.scale", "window.scale = 100 is not"},
      {"window.scale = 3", "window.scale", nullptr},
      {"window.scale = ", "window.scale", nullptr},  // empty: the default, as no line
      {"window.fullscreen = yes", "window.fullscreen",
       "window.fullscreen = yes is not 0 or 1; 0 (a window) is used"},
      {"window.fullscreen = 1", "window.fullscreen", nullptr},
      {"lpt2.rotation = 45", "lpt2.rotation",
       "lpt2.rotation = 45 is not 0, 90, 180 or 270; 0 (the envelopes are not turned) is used"},
      {"lpt2.rotation = 270", "lpt2.rotation", nullptr},
      {"lpt1.one_document = maybe", "lpt1.one_document",
       "lpt1.one_document = maybe is not yes or no; no (a file each job) is used"},
      {"lpt1.one_document = yes", "lpt1.one_document", nullptr},
      {"lpt9.destination = out.pcl", "lpt9.destination",
       "lpt9.destination: there is no port LPT9 (LPT1 to LPT3); ignored"},
      {"lpt0.rotation = 90", "lpt0.rotation",
       "lpt0.rotation: there is no port LPT0 (LPT1 to LPT3); ignored"},
      {"lpt01.destination = out.pcl", "lpt01.destination",
       "lpt01.destination: there is no port LPT01"},
      {"lpt3.destination = out.pcl", "lpt3.destination", nullptr},
      {"slot.21.label_sheet = Avery 5160", "slot.21.label_sheet",
       "slot.21.label_sheet: there is no setup slot 21 (1 to 20); ignored"},
      {"slot.20.label_sheet = Avery 5160", "slot.20.label_sheet", nullptr},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsDir d(std::string("# made by the test\n") + c.line + "\nstart.slot = 4\n" + "\n");
    const std::string& problems = appSettingsProblems();
    const std::string value = std::string(c.line).substr(std::string(c.line).find(" = ") + 3);
    if (c.message == nullptr) {
      EXPECT_EQ(problems, "");
      EXPECT_EQ(appSetting(c.key, "default"), c.key == std::string("start.slot") ? "4" : value);
      continue;
    }
    EXPECT_EQ(problems.rfind(appSettingsPath() + ": line 2: " + c.message, 0), 0u) << problems;
    EXPECT_EQ(lines(problems), 1u) << "named once: " << problems;
    if (c.key != std::string("start.slot")) {
      EXPECT_FALSE(hasAppSetting(c.key));
      EXPECT_EQ(appSetting(c.key, "default"), "default");
    }
  }
}

TEST(AppSettingsValues, ABadStartSlotGivesTheSetupFilesOwn) {
  SettingsDir d("start.slot = 25\n");
  EXPECT_EQ(startSlot(6), 6);
  EXPECT_NE(appSettingsProblems().find("line 1: start.slot = 25"), std::string::npos)
      << appSettingsProblems();
}

TEST(AppSettingsValues, ABadValueIsWrittenBackUntilTheKeyIsSet) {
  SettingsDir d("window.scale = big\nlpt1.rotation = 45\nlpt7.destination = x.pcl\n");
  setAppSetting("start.slot", "2");
  ASSERT_TRUE(saveAppSettings());
  std::string text = readFile(d.dir.file("BRX.CFG"));
  for (const char* kept :
       {"window.scale = big\n", "lpt1.rotation = 45\n", "lpt7.destination = x.pcl\n"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " was lost:\n" << text;
  setAppSetting("window.scale", "2");
  clearAppSetting("lpt1.rotation");
  ASSERT_TRUE(saveAppSettings());
  text = readFile(d.dir.file("BRX.CFG"));
  EXPECT_NE(text.find("window.scale = 2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("window.scale = big"), std::string::npos) << text;
  EXPECT_EQ(text.find("lpt1.rotation"), std::string::npos) << text;
  reloadAppSettings();
  EXPECT_EQ(appSetting("window.scale"), "2");
  EXPECT_EQ(lines(appSettingsProblems()), 1u)
      << "only lpt7 is left to name: " << appSettingsProblems();
}

struct LongCase {
  const char* what;
  std::string line;
  const char* message;  // in the problem line
};

TEST(AppSettingsValues, LongValuesAreEchoedCut) {
  const std::string huge(10u << 20, 'x');
  const LongCase cases[] = {
      {"10 MB destination", "lpt1.destination = " + huge, "lpt1.destination = xxx"},
      {"10 MB destination, its length", "lpt1.destination = " + huge,
       "x... (10485760 characters) is too long"},
      {"10 MB start slot", "start.slot = " + huge, "start.slot = xxx"},
      {"10 MB unknown key", huge + " = 1", "line 1 is not \"key = value\""},
      {"10 MB port number", "lpt" + std::string(10u << 20, '9') + ".destination = a",
       "line 1 is not \"key = value\""},
      {"5000-character destination", "lpt2.destination = " + std::string(5000, 'y'),
       "5000 characters"},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDir d(c.line + "\nstart.slot = 5\n");
    const std::string& problems = appSettingsProblems();
    ASSERT_EQ(lines(problems), 1u) << problems.substr(0, 400);
    EXPECT_LT(problems.size() - appSettingsPath().size(), 300u) << problems.substr(0, 400);
    EXPECT_NE(problems.find(c.message), std::string::npos) << problems.substr(0, 400);
    EXPECT_EQ(appSetting("start.slot"), "5") << "the line after a long one is read";
    EXPECT_EQ(appSetting("lpt1.destination"), "") << "no cut value is taken as a destination";
    EXPECT_EQ(appSetting("lpt2.destination"), "");
  }
}

}  // namespace
