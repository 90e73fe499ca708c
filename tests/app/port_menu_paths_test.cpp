// port_menu_paths_test.cpp - file names typed in the port menu's "where it
// SENDS TO": the name field starts with the port's file, a bare name goes
// to the documents folder, "~" and "$HOME" are the home directory, and the
// "one document for the whole run" item is kept in BRX.CFG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/port_destination_menu.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"
#include "support/user_home.h"
#include "ui/uicore_fixture.h"

namespace {

class PortMenuPaths : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char* cwd = getcwd(nullptr, 0);
    old = cwd;
    free(cwd);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    userMode = true;  // BRX.CFG in the current directory
    reloadAppSettings();
    resetSetup();
  }
  void TearDown() override {
    choosePortDestination(0, "");
    choosePortOneDocument(0, false);
    userMode = false;
    reloadAppSettings();
    EXPECT_EQ(chdir(old.c_str()), 0);
    ScreenTest::TearDown();
  }
  // The menu for LPT1 on these keys.
  void choose(const std::string& keys) {
    script(keys);
    choosePortOutput(0);
  }
  UserHome user;
  TempDir dir;
  std::string old;
};

TEST_F(PortMenuPaths, TypedNamesAreMadePaths) {
  struct Case {
    std::string keys;  // the menu's item key and what is typed
    std::string destination;
  };
  const std::string home = user.home(), docs = user.documents();
  const Case cases[] = {
      {"key P\nkey Ctrl+Y\ntype envelope.pdf\nkey Enter\n", "pdf-envelope:" + docs + "/envelope.pdf"},
      {"key P\nkey Ctrl+Y\ntype ~/envelope.pdf\nkey Enter\n", "pdf-envelope:" + home + "/envelope.pdf"},
      {"key P\nkey Ctrl+Y\ntype $HOME/Mail/out.pdf\nkey Enter\n", "pdf-envelope:" + home + "/Mail/out.pdf"},
      {"key P\nkey Ctrl+Y\ntype " + dir.path() + "/abs.pdf\nkey Enter\n", "pdf-envelope:" + dir.path() + "/abs.pdf"},
      {"key G\nkey Ctrl+Y\ntype page\nkey Enter\n", "png-envelope:" + docs + "/page"},
      {"key G\nkey Ctrl+Y\ntype ~/pics\nkey Enter\n", "png-envelope:" + home + "/pics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    choose(c.keys);
    EXPECT_EQ(portDestination(0), c.destination);
    EXPECT_EQ(appSetting("lpt1.destination"), c.destination);
  }
}

TEST_F(PortMenuPaths, TheNameFieldStartsWithTheCurrentName) {
  const std::string docs = user.documents();
  struct Case {
    std::string current;  // the port's destination before
    const char* keys;
    std::string after;  // Enter on the field as it starts
  };
  const Case cases[] = {
      {"pdf-envelope:" + docs + "/retlabels.pdf", "key P\nkey Enter\n", "pdf-envelope:" + docs + "/retlabels.pdf"},
      {"pdf-envelope:" + user.home() + "/Mail/a.pdf", "key P\nkey Enter\n", "pdf-envelope:" + user.home() + "/Mail/a.pdf"},
      {"pdf:" + dir.path() + "/run.pdf", "key P\nkey Enter\n", "pdf-envelope:" + dir.path() + "/run.pdf"},
      {"png-envelope:" + docs + "/page", "key G\nkey Enter\n", "png-envelope:" + docs + "/page"},
      // Not a file of that kind: the default name, in the documents folder.
      {"cups:Office", "key P\nkey Enter\n", "pdf-envelope:" + docs + "/LPT1.PDF"},
      {"pdf-envelope:" + docs + "/a.pdf", "key G\nkey Enter\n", "png-envelope:" + docs + "/LPT1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    choosePortDestination(0, c.current);
    choose(c.keys);
    EXPECT_EQ(portDestination(0), c.after);
  }
}

TEST_F(PortMenuPaths, AMissingDocumentsFolderIsMadeForABareName) {
  std::filesystem::remove(user.documents());
  choose("key P\nkey Ctrl+Y\ntype envelope.pdf\nkey Enter\n");
  EXPECT_EQ(portDestination(0), "pdf-envelope:" + user.documents() + "/envelope.pdf");
  EXPECT_TRUE(std::filesystem::is_directory(user.documents()));
  EXPECT_EQ(plat::printer_status(0) & 0x80, 0x80) << plat::printer_error(0);
}

TEST_F(PortMenuPaths, OneDocumentForTheWholeRunIsAnItemKeptInTheSettings) {
  EXPECT_FALSE(portOneDocument(0));
  choose("key O\n");
  EXPECT_TRUE(portOneDocument(0));
  ASSERT_TRUE(saveAppSettings());
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("lpt1.one_document = yes\n"), std::string::npos);
  choose("key O\n");
  EXPECT_FALSE(portOneDocument(0));
  ASSERT_TRUE(saveAppSettings());
  EXPECT_EQ(readFile(dir.file("BRX.CFG")).find("one_document"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PortMenuPaths, TheFileSelectorOpensWhereTheFileIsElseInTheDocumentsFolder) {
  std::ofstream(user.documents() + "/printer.out") << "";
  std::filesystem::create_directories(dir.file("spool"));
  std::ofstream(dir.file("spool/lpt.out")) << "";
  struct Case {
    std::string current;  // the port's destination before
    std::string chosen;   // the one file listed, chosen
  };
  const Case cases[] = {
      {"", user.documents() + "/printer.out"},
      {"cups:Office", user.documents() + "/printer.out"},
      {dir.file("spool/old.pcl"), dir.file("spool/lpt.out")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    choosePortDestination(0, c.current);
    choose("key F\nkey Right\nkey Enter\n");
    EXPECT_EQ(portDestination(0), c.chosen);
  }
}

}  // namespace
