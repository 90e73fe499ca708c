// put_back_tags_test.cpp - the mail list menu's B on the headless screen:
// the question, the files after each answer, and the tags, which are kept
// while the list put back has as many records and cleared when not.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "maillist/mail_list.h"
#include "menus/mail_list_menu.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

std::vector<std::string> notices;
void recordNotice(const char* text, unsigned) { notices.push_back(text); }

constexpr char kThree[] =
    "*\r\n*\r\nANN LEE\r\n1 ST\r\n*\r\n*\r\nBOB ROE\r\n2 ST\r\n*\r\n*\r\nCY DOE\r\n3 ST";
constexpr char kThreeOld[] =
    "*\r\n*\r\nAnn Lee\r\n1 St\r\n*\r\n*\r\nBob Roe\r\n2 St\r\n*\r\n*\r\nCy Doe\r\n3 St";
constexpr char kFourOld[] =
    "*\r\n*\r\nAnn Lee\r\n1 St\r\n*\r\n*\r\nBob Roe\r\n2 St\r\n*\r\n*\r\nCy Doe\r\n3 "
    "St\r\n*\r\n*\r\nDi Fox\r\n4 St";

class PutBack : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir.path() + "/");
    resetSetup();
    clearTags();
    closeMailList();
    notices.clear();
    mailListHooks = {recordNotice, nullptr, nullptr, nullptr};
  }
  void TearDown() override {
    mailListHooks = defaultMailListHooks();
    clearTags();
    ScreenTest::TearDown();
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  TempDir dir;
};

struct Case {
  const char* name;
  const char* backup;
  const char* answer;
  const char* listAfter;
  const char* backupAfter;
  bool tagKept;
  const char* notice;  // part of the notice shown afterwards, "" for none
};

TEST_F(PutBack, AsksSwapsAndKeepsTagsOnlyForAsManyRecords) {
  const Case cases[] = {
      {"yes, as many records", kThreeOld, "key y\n", kThreeOld, kThree, true,
       "STANDARDIZED LIST IS NOW BRX.BAK"},
      {"yes, a record more", kFourOld, "key Y\n", kFourOld, kThree, false, "TAGS CLEARED"},
      {"no", kFourOld, "key n\n", kThree, kFourOld, true, ""},
      {"Esc", kFourOld, "key Esc\n", kThree, kFourOld, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    clearTags();
    write("BRX.ML", kThree);
    write("BRX.BAK", c.backup);
    ASSERT_NE(toggleTagEntry(2), TagChange::Full);
    plat::flush_keys();
    script(std::string("key B\n") + c.answer);
    mailListMenu(1);
    EXPECT_EQ(readFile(dir.file("BRX.ML")), c.listAfter);
    EXPECT_EQ(readFile(dir.file("BRX.BAK")), c.backupAfter);
    EXPECT_EQ(isTagged(2), c.tagKept);
    EXPECT_EQ(msg_count, 0) << "the question is taken down";
    if (*c.notice) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
}

}  // namespace
