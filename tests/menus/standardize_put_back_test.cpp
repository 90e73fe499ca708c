// standardize_put_back_test.cpp - the mail list menu's C keeps the list as
// it was in NAME.BAK, and its B puts that back after a question, the
// standardized list becoming the backup. The real program on headless
// scripts over a list in a scratch directory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/portable_copy.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

const std::string kList =
    "*\r\n*\r\nAnn Lee\r\n123 North Main Street Apartment 4\r\nSpringfield, Illinois 62704\r\n"
    "*\r\n*\r\nBOB ROE\r\n1 ELM ST\r\nSALEM, OR 97301";
const std::string kStandardized =
    "*\r\n*\r\nANN LEE\r\n123 N MAIN ST APT 4\r\nSPRINGFIELD, IL 62704\r\n"
    "*\r\n*\r\nBOB ROE\r\n1 ELM ST\r\nSALEM, OR 97301";

// The menu's C: the check's report, Y to standardize, the summary.
const std::string kStandardize = "key M\nkey C\nkey Enter\nkey Y\nkey Enter\n";
const std::string kPutBackYes = "key M\nkey B\nkey y\n";
const std::string kPutBackNo = "key M\nkey B\nkey n\n";

struct Case {
  const char* name;
  std::string script;  // after the welcome screen; Q follows
  std::string list;    // BRX.ML afterwards
  std::string bak;     // BRX.BAK afterwards, empty: none
};

TEST(StandardizePutBack, TheMenuKeepsTheOldListAndPutsItBackOnYes) {
  const Case cases[] = {
      {"standardized", kStandardize, kStandardized, kList},
      {"put back", kStandardize + kPutBackYes, kList, kStandardized},
      {"put back refused", kStandardize + kPutBackNo, kStandardized, kList},
      {"put back twice", kStandardize + kPutBackYes + kPutBackYes, kStandardized, kList},
      // Without a backup it says so and asks nothing: the next key is the main menu's.
      {"never standardized", "key M\nkey B\n", kList, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string exe = portableBrevix(dir);
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << kList;
    std::ofstream(dir.file("input.txt")) << kPastWelcome << c.script << "key Q\n";
    const RunResult r =
        run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, {}, exe);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("BRX.ML")), c.list);
    if (c.bak.empty()) {
      EXPECT_FALSE(fileExists(dir.file("BRX.BAK")));
    } else {
      EXPECT_EQ(readFile(dir.file("BRX.BAK")), c.bak);
    }
    EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  }
}

}  // namespace
