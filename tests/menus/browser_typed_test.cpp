// browser_typed_test.cpp - the browser on the headless screen with a typed
// destination: what it holds afterwards when the user answers, when the list
// is lost under it and on a Ctrl-Break; and the entry marking what was typed.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "app/entry_screens.h"
#include "maillist/mail_list.h"
#include "menus/browser.h"
#include "menus/mail_list_menu.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

constexpr char kList[] =
    "*\r\n*\r\nANN ONE\r\n1 ELM ST\r\n*\r\n*\r\nBOB TWO\r\n2 ELM ST\r\n*\r\n*\r\nCY THREE\r\n3 ELM "
    "ST";
constexpr char kOtherWriter[] = "*\r\n*\r\nOTHER WRITER\r\n9 ELSEWHERE";

std::string rewritePath;  // written over by "another program" when record 2 is shown
bool rewriteOnSecond = false;

void recordShown(unsigned n) {
  if (n == 2 && rewriteOnSecond) {
    std::ofstream(rewritePath, std::ios::binary | std::ios::trunc) << kOtherWriter;
    rewriteOnSecond = false;
  }
}
void silentNotice(const char*, unsigned) {}
void noTone() {}

void setDest(const char* line1, const char* line2) {
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  std::strncpy(setup.destAddress.line[0], line1, 39);
  std::strncpy(setup.destAddress.line[1], line2, 39);
}
std::string line1() { return setup.destAddress.line[0]; }

class TypedBrowser : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir.path() + "/");
    resetSetup();
    clearTags();
    closeMailList();
    typedDestination = {};
    rewritePath = dir.file("BRX.ML");
    rewriteOnSecond = false;
    mailListHooks = {silentNotice, nullptr, nullptr, nullptr};
    browserHooks = {nullptr, nullptr, noTone, recordShown};
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << kList;
  }
  void TearDown() override {
    closeMailList();
    typedDestination = {};
    mailListHooks = defaultMailListHooks();
    browserHooks = defaultBrowserHooks();
    ScreenTest::TearDown();
  }
  TempDir dir;
};

struct Case {
  const char* name;
  bool typed;         // the destination was typed before the browser
  const char* keys;   // in the browser
  bool listLost;      // another program rewrites the list when record 2 shows
  bool breaks;        // the keys end in a Ctrl-Break
  const char* after;  // the destination's first line afterwards
  bool typedAfter;    // ... and whether it still counts as typed
};

TEST_F(TypedBrowser, TheTypedDestinationIsKeptUnlessTheUserLetsARecordReplaceIt) {
  const Case cases[] = {
      {"typed, yes", true, "key Down\nkey Esc\nkey y\n", false, false, "BOB TWO", false},
      {"typed, no", true, "key Down\nkey Esc\nkey n\n", false, false, "TYPED PERSON", true},
      {"typed, list lost: no question", true, "key Down\nkey Down\n", true, false, "TYPED PERSON",
       true},
      {"from the list, list lost", false, "key Down\nkey Down\n", true, false, "BOB TWO", false},
      {"typed, Ctrl-Break", true, "key Down\nkey Ctrl+Break\n", false, true, "TYPED PERSON", true},
      {"from the list, Ctrl-Break", false, "key Down\nkey Ctrl+Break\n", false, true, "BOB TWO",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.file("BRX.ML"), std::ios::binary | std::ios::trunc) << kList;
    typedDestination = {};
    setDest("TYPED PERSON", "9 OAK RD");
    if (c.typed) noteTypedDestination();
    ASSERT_EQ(destinationIsTyped(), c.typed);
    rewriteOnSecond = c.listLost;
    plat::flush_keys();
    script(c.keys);
    if (c.breaks) {
      plat::set_break_enabled(true);
      EXPECT_THROW(mailListBrowser(), plat::BreakSignal);
      plat::set_break_enabled(false);
    } else {
      // The browser must leave by itself: a question left unanswered would
      // end the script.
      EXPECT_NO_THROW(mailListBrowser());
    }
    EXPECT_EQ(line1(), c.after);
    EXPECT_EQ(destinationIsTyped(), c.typedAfter);
    EXPECT_EQ(msg_count, 0);
  }
}

// The entry marks the destination typed when an edit changed it, and only then.
TEST_F(TypedBrowser, TheEntryMarksAnAddressTypedOrPastedThere) {
  struct EntryCase {
    const char* name;
    const char* keys;
    bool typed;
  } cases[] = {
      {"a letter typed", "key End\ntype X\nkey Enter\nkey Enter\nkey Enter\n", true},
      {"pasted", "key Ctrl+Y\npaste PASTED PERSON\\n12 OAK RD\nkey Enter\nkey Enter\n", true},
      {"left as it was", "key Enter\nkey Enter\nkey Enter\n", false},
      {"left with Esc", "key Esc\n", false},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    typedDestination = {};
    setDest("ANN ONE", "1 ELM ST");
    plat::flush_keys();
    script(c.keys);
    enterDestination();
    EXPECT_EQ(destinationIsTyped(), c.typed) << line1();
  }
  // Added to the list, the typed address is one of its records.
  setDest("NEW PERSON", "4 ELM ST");
  noteTypedDestination();
  ASSERT_TRUE(destinationIsTyped());
  EXPECT_EQ(addAddressToList(), ListResult::Ok);
  EXPECT_FALSE(destinationIsTyped());
}

}  // namespace
