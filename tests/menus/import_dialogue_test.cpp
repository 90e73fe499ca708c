// import_dialogue_test.cpp - the mail list menu's import item on the
// headless screen: a CSV picked with the selector goes into the current
// list by the insert order, a file of no known kind leaves the list alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "maillist/mail_list.h"
#include "menus/import_dialogue.h"
#include "menus/import_mapping.h"
#include "menus/mail_list_menu.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "support/temp_dir.h"
#include "ui/menu.h"
#include "ui/screen_style.h"
#include "ui/uicore_fixture.h"

namespace {

constexpr char kList[] = "*\r\n*\r\nBAKER\r\n1 ST\r\n*\r\n*\r\nDAVIS\r\n2 ST";
constexpr char kCsv[] =
    "First Name,Last Name,Street,City,State,ZIP\r\n"
    "Cy,Carter,3 St,Dayton,OH,45402\r\n"
    ",,,,,\r\n";

class ImportDialogue : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(lists.path() + "/");
    resetSetup();
    clearTags();
    closeMailList();
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(files.path().c_str()), 0);  // the selector starts here
    std::ofstream(lists.file("BRX.ML"), std::ios::binary) << kList;
    reloadAppSettings();  // BRX.CFG beside the lists
  }
  void TearDown() override {
    reloadAppSettings();
    if (chdir(cwd) != 0) ADD_FAILURE() << "cannot go back to " << cwd;
    clearTags();
    ScreenTest::TearDown();
  }
  // Menu item I with the file's name typed into the selector (a whole name
  // chooses it), A to add to the current list, then a key for the summary.
  void import(const std::string& name, const std::string& bytes) {
    std::ofstream(files.file(name), std::ios::binary) << bytes;
    script("key I\ntype " + name + "\nkey a\nwait 10\nshot " + files.file("summary.png") + "\nkey Enter\n");
    mailListMenu(1);
  }
  TempDir lists, files;
  char cwd[4096] = {};
};

TEST_F(ImportDialogue, AppendsByDateAndInsertsAlphabetically) {
  tagList.count = 1;
  tagList.record[0] = 2;
  import("people.csv", kCsv);
  EXPECT_EQ(readFile(lists.file("BRX.ML")),
            std::string(kList) + "\r\n*\r\n*\r\nCy Carter\r\n3 St\r\nDayton, OH 45402");
  EXPECT_EQ(tagList.count, 1) << "appending moves no record: the tags stay";
  EXPECT_TRUE(fileExists(files.file("summary.png")));

  std::ofstream(lists.file("BRX.ML"), std::ios::binary) << kList;
  setup.insertOrder = 1;
  import("people.csv", kCsv);
  EXPECT_EQ(readFile(lists.file("BRX.ML")),
            "*\r\n*\r\nBAKER\r\n1 ST\r\n*\r\n*\r\nCy Carter\r\n3 St\r\nDayton, OH 45402\r\n*\r\n*\r\nDAVIS\r\n2 ST");
  EXPECT_EQ(tagList.count, 0) << "record 2 is another address now";
}

// The boxes' texts as one line.
std::string shown() {
  std::string all;
  for (const std::string& t : importBoxTexts()) {
    EXPECT_LE(t.size(), 80u) << t;  // a box the screen holds
    all += (all.empty() ? "" : " ") + t;
  }
  return all;
}

TEST_F(ImportDialogue, AFileOfNoKnownKindLeavesTheList) {
  import("notes.txt", "just some words\nand more words\n");
  EXPECT_EQ(readFile(lists.file("BRX.ML")), kList);
  import("picture.csv", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  EXPECT_EQ(readFile(lists.file("BRX.ML")), kList);
  // Columns with no address in them are shown for the user to say what
  // they hold; ESC imports nothing.
  std::ofstream(files.file("contacts.csv"), std::ios::binary) << "Phone,E-mail,Notes\r\n555-0100,a@b.example,hi\r\n";
  script("key I\ntype contacts.csv\nwait 10\nkey Esc\n");
  mailListMenu(1);
  EXPECT_EQ(readFile(lists.file("BRX.ML")), kList);
  ASSERT_GE(importMappingRows().size(), 6u);
  EXPECT_NE(importMappingRows()[3].find("Phone"), std::string::npos);
  EXPECT_NE(importMappingRows()[3].find("ignore"), std::string::npos);
}

TEST_F(ImportDialogue, UnsureColumnsAreShownAndTheUsersRolesAreImportedAndKept) {
  // No column reads as a name: the screen opens on the columns and the
  // first record; Right on column 1 makes it the name, ENTER imports.
  std::ofstream(files.file("kunden.csv"), std::ios::binary)
      << "Kunde,Anschrift,Wohnort\r\nAnn Lee,12 Oak Rd,Springfield IL 62704\r\n";
  script("key I\ntype kunden.csv\nwait 10\nshot " + files.file("mapping.png") + "\nkey Right\nkey Enter\nkey a\nkey Enter\n");
  mailListMenu(1);
  EXPECT_TRUE(fileExists(files.file("mapping.png")));
  const std::vector<std::string>& rows = importMappingRows();
  ASSERT_GE(rows.size(), 16u);
  EXPECT_NE(rows[3].find("Kunde"), std::string::npos) << rows[3];
  EXPECT_NE(rows[3].find("name"), std::string::npos) << "after Right: " << rows[3];
  EXPECT_NE(rows[15].find("Ann Lee"), std::string::npos) << "the first record's first line: " << rows[15];
  EXPECT_EQ(readFile(lists.file("BRX.ML")),
            std::string(kList) + "\r\n*\r\n*\r\nAnn Lee\r\n12 Oak Rd\r\nSpringfield IL 62704");
  // With the mouse: a click on the first column's role turns it too.
  std::ofstream(lists.file("BRX.ML"), std::ios::binary) << kList;
  std::remove(lists.file("BRX.CFG").c_str());
  reloadAppSettings();
  std::ofstream(files.file("leute.csv"), std::ios::binary)
      << "Kunde,Anschrift,Wohnort\r\nCy Dee,9 Ash St,Erie PA 16501\r\n";
  const int x = (2 + 60) * screen_style.cell_width, y = (2 + 3) * screen_style.line_height + screen_style.line_height / 2;
  script("key I\ntype leute.csv\nwait 10\nclick " + std::to_string(x) + " " + std::to_string(y) +
         "\nkey Enter\nkey a\nkey Enter\n");
  mailListMenu(1);
  EXPECT_EQ(readFile(lists.file("BRX.ML")), std::string(kList) + "\r\n*\r\n*\r\nCy Dee\r\n9 Ash St\r\nErie PA 16501");
  // The same header again: the roles chosen then, without the screen.
  EXPECT_NE(readFile(lists.file("BRX.CFG")).find("import.map."), std::string::npos);
  std::ofstream(lists.file("BRX.ML"), std::ios::binary) << kList;
  std::ofstream(files.file("kunden.csv"), std::ios::binary)
      << "Kunde,Anschrift,Wohnort\r\nBo Ray,3 Elm St,Dover DE 19901\r\n";
  script("key I\ntype kunden.csv\nkey a\nwait 10\nkey Enter\n");
  mailListMenu(1);
  EXPECT_EQ(readFile(lists.file("BRX.ML")), std::string(kList) + "\r\n*\r\n*\r\nBo Ray\r\n3 Elm St\r\nDover DE 19901");
}

TEST_F(ImportDialogue, ALongImportShowsItsProgress) {
  std::string csv = "Name,Street,City\r\n";
  for (int i = 0; i < 5000; ++i) csv += "P" + std::to_string(i) + ",1 St,Salem\r\n";
  import("many.csv", csv);
  EXPECT_EQ(importProgressTexts(),
            (std::vector<std::string>{" IMPORTING: 2000 OF 5000 ADDRESSES ", " IMPORTING: 4000 OF 5000 ADDRESSES ",
                                      " WRITING THE MAIL LIST ... "}));
  EXPECT_NE(shown().find("IMPORTED 5000 ADDRESSES"), std::string::npos) << shown();
  import("people.csv", kCsv);  // a short one shows none
  EXPECT_EQ(importProgressTexts(), std::vector<std::string>{});
}

std::vector<int> helpShown;
void recordHelp(int topic) { helpShown.push_back(topic); }

TEST_F(ImportDialogue, F1InTheFileSelectorShowsTheImportHelpAndGoesOn) {
  helpShown.clear();
  help_hook = recordHelp;
  std::ofstream(files.file("people.csv"), std::ios::binary) << kCsv;
  script("key I\nkey F1\ntype people.csv\nkey a\nwait 10\nkey Enter\n");
  mailListMenu(1);
  help_hook = nullptr;
  EXPECT_EQ(helpShown, std::vector<int>{35});
  EXPECT_EQ(readFile(lists.file("BRX.ML")),
            std::string(kList) + "\r\n*\r\n*\r\nCy Carter\r\n3 St\r\nDayton, OH 45402")
      << "after the help the selector still picks the file";
}

}  // namespace
