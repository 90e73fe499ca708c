// mail_list_menu_test.cpp - the mail list menu driven from the headless
// screen: adding by date and alphabetically, the insert order items, change
// list and its tags, and create list refusing what it must.
#include <gtest/gtest.h>

#include <cstring>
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
int statusRedraws = 0;
void recordNotice(const char* text, unsigned) { notices.push_back(text); }
void countStatusRedraw() { ++statusRedraws; }

void setDest(std::initializer_list<const char*> lines) {
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  int i = 0;
  for (const char* l : lines) std::strncpy(setup.destAddress.line[i++], l, 39);
}

constexpr char kTwoRecords[] = "*\r\n*\r\nBAKER\r\n1 ST\r\n*\r\n*\r\nDAVIS\r\n2 ST";

class MailListMenu : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir.path() + "/");
    resetSetup();
    clearTags();
    closeMailList();
    notices.clear();
    statusRedraws = 0;
    mailListHooks = {recordNotice, nullptr, nullptr, nullptr};
    mailListMenuScreens = {nullptr, countStatusRedraw};
  }
  void TearDown() override {
    mailListHooks = defaultMailListHooks();
    mailListMenuScreens = {nullptr, nullptr};
    clearTags();
    ScreenTest::TearDown();
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return readFile(dir.file(name)); }
  std::string listName() const { return setup.mailListName; }
  // Runs the menu on item `item` with the keys.
  void menu(int item, const std::string& keys) {
    script(keys);
    mailListMenu(item);
  }
  TempDir dir;
};

TEST_F(MailListMenu, AddsByDateThenAlphabeticallyAfterItemSeven) {
  write("BRX.ML", kTwoRecords);
  setDest({"CARTER", "3 ST"});
  menu(1, "key Enter\n");  // item 1 highlighted: add, by date
  EXPECT_EQ(read("BRX.ML"), std::string(kTwoRecords) + "\r\n*\r\n*\r\nCARTER\r\n3 ST");

  write("BRX.ML", kTwoRecords);
  menu(1, "key 7\n");
  EXPECT_EQ(setup.insertOrder, 1);
  EXPECT_EQ(statusRedraws, 1);
  EXPECT_EQ(read("BRX.ML"), kTwoRecords);  // the order changes, no record moves
  menu(1, "key 1\n");
  EXPECT_EQ(read("BRX.ML"), "*\r\n*\r\nBAKER\r\n1 ST\r\n*\r\n*\r\nCARTER\r\n3 ST\r\n*\r\n*\r\nDAVIS\r\n2 ST");

  menu(1, "key Down x5\nkey Enter\n");  // item 6: by date again
  EXPECT_EQ(setup.insertOrder, 0);
  setDest({"ADAMS"});
  menu(1, "key 1\n");
  EXPECT_EQ(read("BRX.ML").substr(read("BRX.ML").size() - 13), "\r\n*\r\n*\r\nADAMS");
}

TEST_F(MailListMenu, ChangingListKeepsTagsOnlyForTheSameList) {
  write("BRX.ML", kTwoRecords);
  write("OTHER.ML", kTwoRecords);
  toggleTagEntry(2);
  menu(4, "key Enter\ntype brx.ml\n");  // the current list again, in other case
  EXPECT_EQ(listName(), "BRX.ML");
  EXPECT_EQ(tagList.count, 1);
  menu(4, "key Enter\nkey Esc\n");  // cancelled
  EXPECT_EQ(listName(), "BRX.ML");
  EXPECT_EQ(tagList.count, 1);
  menu(4, "key Enter\ntype other.ml\n");
  EXPECT_EQ(listName(), "OTHER.ML");
  EXPECT_EQ(tagList.count, 0);
  EXPECT_EQ(statusRedraws, 2);
}

TEST_F(MailListMenu, ChangeListRefusesANameTooLongForTheSetup) {
  write("customers-2024.ml", kTwoRecords);
  toggleTagEntry(1);
  menu(4, "key 4\ntype customers-2024.ml\n");
  EXPECT_EQ(listName(), "BRX.ML");
  EXPECT_EQ(tagList.count, 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("TOO LONG"), std::string::npos);
}

TEST_F(MailListMenu, CreateListRefusesBadNamesAndExistingLists) {
  write("OLD.ML", kTwoRecords);
  toggleTagEntry(1);
  struct Case {
    const char* typed;
    const char* notice;
  };
  const Case refused[] = {
      {"AB.C", " USE 1-8 LETTERS"},     // no dots: the program adds .ML
      {"../ETC", " USE 1-8 LETTERS"},  // never a path
      {"A B", " USE 1-8 LETTERS"},
      {"OLD", " THAT FILE ALREADY EXISTS! - NO PROBLEM "},  // a list with records
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    notices.clear();
    menu(1, std::string("key 5\ntype ") + c.typed + "\nkey Enter\n");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
    EXPECT_EQ(listName(), "BRX.ML");
    EXPECT_EQ(tagList.count, 1);
  }
  EXPECT_EQ(read("OLD.ML"), kTwoRecords);
  EXPECT_FALSE(fileExists(dir.file("AB.C.ML")));
  EXPECT_FALSE(fileExists(dir.path() + "/../ETC.ML"));

  menu(1, "key 5\nkey Esc\n");
  EXPECT_EQ(listName(), "BRX.ML");

  // An empty file of the name is made anew and becomes the current list.
  write("EMPTY.ML", "");
  notices.clear();
  menu(1, "key 5\ntype EMPTY\nkey Enter\n");
  EXPECT_EQ(listName(), "EMPTY.ML");
  EXPECT_EQ(read("EMPTY.ML"), "*\r\n*\r\n");
  EXPECT_EQ(tagList.count, 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], " NEW MAIL LIST FILE: EMPTY.ML WAS CREATED ");
  EXPECT_GE(statusRedraws, 1);
}

}  // namespace
