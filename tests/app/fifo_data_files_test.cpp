// fifo_data_files_test.cpp - a FIFO under the name of a data file (the setup
// file, BRX.IMB, a soft font, a picture, a mail list) never hangs a
// command-line job: it is refused at once with exit code 1, naming the file,
// and nothing is printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/setup.h"
#include "model/setup_file.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

struct Case {
  const char* fifo;            // made in the current directory, or the program's with "PROG/"
  std::vector<std::string> args;  // after USER; "DIR/" stands for the current directory
  bool softFontSetup;          // the setup's first slot downloads FIFO.SFL
  bool pictureSetup;           // the setup prints LOGO.PCX
};

std::string expand(std::string a, const std::string& dir) {
  if (a.compare(0, 4, "DIR/") == 0) a = dir + "/" + a.substr(4);
  return a;
}

TEST(SpecialFiles, AFifoUnderADataFileNameIsRefusedAtOnce) {
  // A copy of the program with a data directory of its own (BRX.HLP beside
  // it), where soft fonts are looked for.
  TempDir programDir;
  const std::string program = programDir.file("brevix");
  std::filesystem::copy_file(std::string(BREVIX_BINARY_DIR) + "/brevix", program);
  std::filesystem::copy_file(std::string(BREVIX_BINARY_DIR) + "/BRX.HLP", programDir.file("BRX.HLP"));
  const std::string out = "--lpt1=DIR/out.pcl";
  const Case cases[] = {
      {"BRX.OVL", {"--print", out}, false, false},
      {"BRX.IMB", {"--print", out}, false, false},
      {"PROG/FIFO.SFL", {"--print", out}, true, false},
      {"LOGO.PCX", {"--print", out}, false, true},
      {"BRX.ML", {"--print-list", "DIR/BRX.ML", out}, false, false},
      {"BRX.ML", {"--labels", "DIR/BRX.ML", out}, false, false},
      {"BRX.ML", {"--export", "DIR/BRX.ML", "--to", "DIR/list.csv"}, false, false},
      {"PROG/FIFO.SFL", {"--print-samples", out}, false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SCOPED_TRACE(std::string(c.fifo) + " " + c.args[0]);
    if (c.softFontSetup || c.pictureSetup) {
      ::Setup record = defaultSetupRecord();
      if (c.softFontSetup) {
        record.fontIsSoft[0] = 1;
        std::snprintf(record.fontFile[0], sizeof record.fontFile[0], "FIFO.SFL");
      }
      if (c.pictureSetup) std::snprintf(record.pictureFile[0], sizeof record.pictureFile[0], "LOGO.PCX");
      SetupDescriptions descriptions;
      ASSERT_TRUE(createSetupFile(dir.file("BRX.OVL"), record, descriptions));
    }
    const std::string name = c.fifo;
    const std::string fifo =
        name.compare(0, 5, "PROG/") == 0 ? programDir.file(name.substr(5)) : dir.file(name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{"USER"};
    for (const std::string& a : c.args) args.push_back(expand(a, dir.path()));
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = run_brevix(dir, args, {}, program);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // Named as the job names it: relative in the current directory.
    const std::string named = std::filesystem::path(fifo).filename().string() + " is not a regular file";
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_FALSE(fileExists(dir.file("out.pcl")));
    EXPECT_FALSE(fileExists(dir.file("list.csv")));
    std::filesystem::remove(fifo);
  }
}

}  // namespace
