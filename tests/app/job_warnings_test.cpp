// job_warnings_test.cpp - a command-line job that printed, but not all it
// was asked to (POSTNET instead of IMb, a soft font or a picture left out),
// exits with code 3 and names what in its summary line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "model/setup.h"
#include "model/setup_file.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

struct Case {
  const char* what;
  std::function<void(::Setup&)> change;  // of the setup record in BRX.OVL
  const char* imbFile;                   // BRX.IMB's content, or nullptr for none
  const char* warning;                   // named in the summary line
};

TEST(JobWarnings, PrintedWithSomethingLeftOutOrReplacedExitsThree) {
  const Case cases[] = {
      {"a damaged BRX.IMB", [](::Setup&) {}, "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 12345X 9\r\n",
       "POSTNET barcodes printed instead of IMb"},
      {"an exhausted BRX.IMB", [](::Setup&) {}, "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 912345678 1000000\r\n",
       "POSTNET barcodes printed instead of IMb"},
      {"a missing soft font",
       [](::Setup& s) {
         s.fontIsSoft[0] = 1;
         std::snprintf(s.fontFile[0], sizeof s.fontFile[0], "NOSUCH.SFL");
       },
       nullptr, "soft font NOSUCH.SFL left out"},
      {"a bad picture",
       [](::Setup& s) { std::snprintf(s.pictureFile[0], sizeof s.pictureFile[0], "BAD.PCX"); }, nullptr,
       "picture BAD.PCX left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ::Setup record = defaultSetupRecord();
    c.change(record);
    SetupDescriptions descriptions;
    ASSERT_TRUE(createSetupFile(dir.file("BRX.OVL"), record, descriptions));
    if (c.imbFile) std::ofstream(dir.file("BRX.IMB"), std::ios::binary) << c.imbFile;
    std::ofstream(dir.file("BAD.PCX"), std::ios::binary) << "not a picture at all";
    std::ofstream(dir.file("people.ml"), std::ios::binary)
        << "*\r\nANN LEE\r\n1 MAIN ST\r\nANYTOWN ST 10001\r\n*\r\nBO LEE\r\n2 MAIN ST\r\nANYTOWN ST 10002\r\n*\r\n";
    const RunResult one = run_brevix(dir, {"USER", "--print", "--lpt1=" + dir.file("one.pcl")});
    EXPECT_EQ(one.exit_code, 3) << one.err;
    EXPECT_NE(one.err.find(std::string("the envelope was printed with warnings: ") + c.warning), std::string::npos)
        << one.err;
    EXPECT_FALSE(readFile(dir.file("one.pcl")).empty());
    const RunResult list =
        run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--lpt1=" + dir.file("list.pcl")});
    EXPECT_EQ(list.exit_code, 3) << list.err;
    EXPECT_NE(list.err.find(std::string("2 envelopes printed with warnings: ") + c.warning), std::string::npos)
        << list.err;
  }
  // As asked: nothing to warn of.
  TempDir plain;
  const RunResult ok = run_brevix(plain, {"USER", "--print", "--lpt1=" + plain.file("ok.pcl")});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_EQ(ok.err.find("warnings"), std::string::npos) << ok.err;
}

}  // namespace
