// mail_list_write_test.cpp - changing lists: the exact bytes of append,
// alphabetical insertion, delete and create; tags; and rewrites interrupted
// at every byte, by a thrown break and by a killed process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/list_fixture.h"

namespace {

using listtest::dest;
using listtest::ListTest;
using listtest::setDest;

std::string eightRecordsFile() {
  std::string file;
  for (int i = 1; i <= 8; ++i) file += "*\r\n*\r\nR" + std::to_string(i) + "\r\n";
  return file;
}

// [SECTION] append and insert ----------------------------------------------------

TEST_F(ListTest, CreateThenTwoAppendsGiveTheDocumentedLayout) {
  ASSERT_EQ(createListFile("BRX"), ListResult::Created);
  setDest({"Ann Lee", "1 Fake St", "Nowhere"});
  EXPECT_EQ(appendRecord(), ListResult::Ok);
  setDest({"Bob Roe", "Apt 2", "2 Faux Ave", "Elsewhere"});
  EXPECT_EQ(appendRecord(), ListResult::Ok);
  EXPECT_EQ(list(),
            "*\r\n*\r\n*\r\n*\r\nAnn Lee\r\n1 Fake St\r\nNowhere\r\n*\r\n*\r\n"
            "Bob Roe\r\nApt 2\r\n2 Faux Ave\r\nElsewhere");
  EXPECT_EQ(openMailList(), 2);
}

struct AddCase {
  const char* name;
  bool exists;
  std::string before;
  std::vector<const char*> address;
  bool alphabetical;
  std::string after;
};

const AddCase kAddCases[] = {
    {"append to a list that does not exist", false, "", {"Ann", "St"}, false, "*\r\n*\r\nAnn\r\nSt"},
    {"insert into a list that does not exist", false, "", {"Ann"}, true, "*\r\n*\r\nAnn"},
    {"insert into an empty file appends", true, "", {"Ann"}, true, "*\r\n*\r\nAnn"},
    {"append after a last line without line end", true, "*\r\nAnn", {"Bob"}, false,
     "*\r\nAnn\r\n*\r\n*\r\nBob"},
    {"append uses the list's own separator", true, "#\r\nAnn\r\n", {"Bob"}, false,
     "#\r\nAnn\r\n#\r\n#\r\nBob"},
    {"third SMITH goes in front of both", true, "*\r\n*\r\nSMITH\r\n1 A St\r\n*\r\n*\r\nSMITH\r\n2 B St",
     {"SMITH", "3 C St"}, true,
     "*\r\n*\r\nSMITH\r\n3 C St\r\n*\r\n*\r\nSMITH\r\n1 A St\r\n*\r\n*\r\nSMITH\r\n2 B St"},
    {"a first line after all of them is appended", true, "*\r\n*\r\nAdams\r\n*\r\n*\r\nbaker",
     {"Young"}, true, "*\r\n*\r\nAdams\r\n*\r\n*\r\nbaker\r\n*\r\n*\r\nYoung"},
    {"case is folded, a shorter beginning sorts first", true,
     "*\r\n*\r\nSMIT\r\n*\r\n*\r\nsmithers\r\n", {"Smith", "Town"}, true,
     "*\r\n*\r\nSMIT\r\n*\r\n*\r\nSmith\r\nTown\r\n*\r\n*\r\nsmithers\r\n"},
    {"insertion keeps the list's separator and copies the rest as it is", true,
     "=\r\n=\r\nZoe\nOld Unix line\n", {"Amy"}, true, "=\r\n=\r\nAmy\r\n=\r\n=\r\nZoe\nOld Unix line\n"},
    {"an empty line inside the address is kept with what follows", true, "*\r\n", {"Ann", "", "Town"},
     false, "*\r\n*\r\n*\r\nAnn\r\n\r\nTown"},
};

TEST_F(ListTest, AppendAndInsertWriteExactlyTheseBytes) {
  for (const AddCase& c : kAddCases) {
    SCOPED_TRACE(c.name);
    std::remove(listFile().c_str());
    if (c.exists) writeList(c.before);
    std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
    for (std::size_t i = 0; i < c.address.size(); ++i)
      std::strcpy(setup.destAddress.line[i], c.address[i]);
    const ListResult r = c.alphabetical ? insertRecordAlphabetically() : appendRecord();
    EXPECT_EQ(r, ListResult::Ok);
    EXPECT_EQ(list(), c.after);
    EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
  }
  EXPECT_TRUE(listtest::notices.empty());
}

TEST_F(ListTest, NothingIsAddedFromAnEmptyAddressOrToAFileThatIsNoList) {
  setDest({});
  EXPECT_EQ(appendRecord(), ListResult::NothingToAdd);
  EXPECT_EQ(insertRecordAlphabetically(), ListResult::NothingToAdd);
  EXPECT_FALSE(fileExists(listFile()));
  EXPECT_TRUE(listtest::notices.empty());

  writeList("Dear diary\r\n");
  setDest({"Ann"});
  EXPECT_EQ(appendRecord(), ListResult::NotAList);
  EXPECT_EQ(insertRecordAlphabetically(), ListResult::NotAList);
  EXPECT_EQ(list(), "Dear diary\r\n");
  EXPECT_EQ(listtest::helpTopics, (std::vector<int>{31, 31}));
}

// [SECTION] delete and tags --------------------------------------------------------

TEST_F(ListTest, DeletingRecordsRemovesThemWithTheirSeparatorRun) {
  writeList("*\r\n*\r\nAnn\r\n*\r\n*\r\nBob\r\nSt\r\n*\r\n*\r\nCy");
  ASSERT_EQ(openMailList(), 3);
  EXPECT_EQ(deleteListRecord(2), ListResult::Ok);
  EXPECT_EQ(list(), "*\r\n*\r\nAnn\r\n*\r\n*\r\nCy");
  EXPECT_EQ(mailList.recordCount, 2);
  EXPECT_EQ(deleteListRecord(2), ListResult::Ok);  // the last record
  EXPECT_EQ(list(), "*\r\n*\r\nAnn\r\n");
  EXPECT_EQ(mailList.recordCount, 1);
  EXPECT_EQ(deleteListRecord(1), ListResult::Ok);  // the only record
  EXPECT_EQ(list(), "*\r\n");
  EXPECT_EQ(mailList.recordCount, 0);
  EXPECT_TRUE(mailListOpen());
  EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
}

TEST_F(ListTest, DeletingInSevenLinesInARowKeepsTheListWhole) {
  const std::string seven = "*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n*\r\nEnd";
  writeList(seven);
  ASSERT_EQ(openMailList(), 3);
  EXPECT_EQ(deleteListRecord(1), ListResult::Ok);  // the separator stays for "7"
  EXPECT_EQ(list(), "*\r\n7\r\n*\r\nEnd");

  writeList(seven);
  ASSERT_EQ(openMailList(), 3);
  EXPECT_EQ(deleteListRecord(2), ListResult::Ok);  // no run in front: only its line
  EXPECT_EQ(list(), "*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n*\r\nEnd");
}

TEST_F(ListTest, TagsToggleStopAt300AndMoveUpAfterADelete) {
  EXPECT_EQ(toggleTagEntry(3), TagChange::Tagged);
  EXPECT_EQ(toggleTagEntry(3), TagChange::Untagged);
  EXPECT_FALSE(isTagged(3));
  EXPECT_EQ(tagList.count, 0);
  for (uint16_t n = 1; n <= 300; ++n) ASSERT_EQ(toggleTagEntry(n), TagChange::Tagged);
  EXPECT_EQ(toggleTagEntry(301), TagChange::Full);
  EXPECT_FALSE(isTagged(301));
  EXPECT_EQ(tagList.count, 300);
  EXPECT_EQ(toggleTagEntry(150), TagChange::Untagged);  // later entries move forward
  EXPECT_EQ(toggleTagEntry(65534), TagChange::Tagged);  // beyond int16_t, still found
  EXPECT_TRUE(isTagged(65534));
  EXPECT_EQ(tagList.count, 300);

  clearTags();
  writeList(eightRecordsFile());
  ASSERT_EQ(openMailList(), 8);
  toggleTagEntry(7);
  toggleTagEntry(5);
  toggleTagEntry(2);
  EXPECT_EQ(deleteListRecord(5), ListResult::Ok);
  EXPECT_EQ(tagList.count, 2);
  EXPECT_TRUE(isTagged(6));  // 7 moved up
  EXPECT_TRUE(isTagged(2));
  EXPECT_FALSE(isTagged(7));
  ASSERT_EQ(readRecord(6), 1);
  EXPECT_EQ(dest(), (std::vector<std::string>{"R7"}));
}

// [SECTION] create -------------------------------------------------------------------

TEST_F(ListTest, NewListNamesAreDosFileNamesOnly) {
  for (const char* bad : {"", "NINECHARS", "a/b", "a.b", "..", "a b", "\x01", "\xe9t\xe9", "a*b", "con:"}) {
    EXPECT_EQ(createListFile(bad), ListResult::BadNewName) << bad;
  }
  for (const char* good : {"SOUTHERN", "x", "1-2_(3)", "{~}$%"}) EXPECT_TRUE(newListNameValid(good)) << good;

  writeList("*\r\nAnn\r\n", "OLD.ML");
  EXPECT_EQ(createListFile("OLD"), ListResult::Exists);
  EXPECT_STREQ(setup.mailListName, "BRX.ML");
  EXPECT_EQ(readFile(dir.file("OLD.ML")), "*\r\nAnn\r\n");

  writeList("", "EMPTY.ML");
  EXPECT_EQ(createListFile("EMPTY"), ListResult::Created);
  EXPECT_EQ(readFile(dir.file("EMPTY.ML")), "*\r\n*\r\n");
  EXPECT_STREQ(setup.mailListName, "EMPTY.ML");
  EXPECT_EQ(listResultMessage(ListResult::Created).text, " NEW MAIL LIST FILE: EMPTY.ML WAS CREATED ");

  EXPECT_EQ(createListFile("SOUTHERN"), ListResult::Created);
  EXPECT_EQ(readFile(dir.file("SOUTHERN.ML")), "*\r\n*\r\n");
  EXPECT_EQ(openMailList(), 0);
  EXPECT_EQ(mailList.status, ListResult::NoRecords);
}

// [SECTION] interrupted rewrites -------------------------------------------------------

uint64_t g_stopAt = 0;
RewriteStep g_stopStep = RewriteStep::Write;
bool g_crash = false;

void stopRewrite(RewriteStep step, uint64_t written) {
  if (step != g_stopStep || (step == RewriteStep::Write && written != g_stopAt)) return;
  if (g_crash) _exit(0);  // the power goes off: no destructor, no clean-up
  throw plat::BreakSignal{};
}

struct Rewrite {
  const char* name;
  ListResult (*run)();
};

const Rewrite kRewrites[] = {
    {"delete", [] { return openMailList() == 0 ? ListResult::NoRecords : deleteListRecord(2); }},
    {"insert", [] {
       setDest({"Bea", "Side St"});
       return insertRecordAlphabetically();
     }},
};

TEST_F(ListTest, AnInterruptedRewriteLeavesTheOldListOrTheNewOne) {
  const std::string old = "*\r\n*\r\nAnn\r\nOne St\r\n*\r\n*\r\nBob\r\nTwo St\r\n*\r\n*\r\nCy\r\nThree";
  rewriteChunkBytes = 1;
  for (const Rewrite& rw : kRewrites) {
    SCOPED_TRACE(rw.name);
    writeList(old);
    ASSERT_EQ(rw.run(), ListResult::Ok);
    const std::string fresh = list();
    ASSERT_NE(fresh, old);
    closeMailList();
    rewriteProbe = stopRewrite;
    g_crash = false;
    int sawOld = 0, sawNew = 0;
    const RewriteStep steps[] = {RewriteStep::Write, RewriteStep::Sync, RewriteStep::Rename,
                                 RewriteStep::Renamed};
    for (RewriteStep step : steps) {
      const uint64_t last = step == RewriteStep::Write ? fresh.size() : 0;
      for (uint64_t k = 0; k <= last; ++k) {
        writeList(old);
        g_stopStep = step;
        g_stopAt = k;
        bool stopped = false;
        try {
          rw.run();
        } catch (const plat::BreakSignal&) {
          stopped = true;
        }
        closeMailList();
        const std::string now = list();
        ASSERT_TRUE(now == old || now == fresh) << "stopped at byte " << k;
        EXPECT_EQ(leftoverTemps(), std::vector<std::string>{}) << k;
        sawOld += now == old;
        sawNew += now == fresh;
        EXPECT_EQ(stopped, step != RewriteStep::Write || k < fresh.size()) << k;
      }
    }
    EXPECT_EQ(sawNew, 2);  // a stop after the rename, and the run never stopped
    EXPECT_EQ(sawOld, static_cast<int>(fresh.size()) + 2);
    rewriteProbe = nullptr;
  }
  rewriteChunkBytes = 256 * 1024;
}

TEST_F(ListTest, AKilledRewriteLeavesTheOldListOrTheNewOne) {
  const std::string old = "*\r\n*\r\nAnn\r\n*\r\n*\r\nBob\r\nTwo St\r\n*\r\n*\r\nCy";
  writeList(old);
  ASSERT_EQ(openMailList(), 3);
  ASSERT_EQ(deleteListRecord(2), ListResult::Ok);
  const std::string fresh = list();
  closeMailList();
  rewriteChunkBytes = 3;
  rewriteProbe = stopRewrite;
  g_crash = true;
  struct Stop { RewriteStep step; uint64_t at; };
  const Stop stops[] = {{RewriteStep::Write, 0},  {RewriteStep::Write, 3},  {RewriteStep::Write, 9},
                        {RewriteStep::Write, 14}, {RewriteStep::Sync, 0},   {RewriteStep::Rename, 0},
                        {RewriteStep::Renamed, 0}};
  for (const Stop& s : stops) {
    writeList(old);
    g_stopStep = s.step;
    g_stopAt = s.at;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (openMailList() == 3) deleteListRecord(2);
      _exit(1);  // the stop was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no stop at " << s.at;
    const std::string now = list();
    EXPECT_EQ(now, s.step == RewriteStep::Renamed ? fresh : old) << static_cast<int>(s.step) << " " << s.at;
  }
  g_crash = false;
  rewriteChunkBytes = 256 * 1024;
}

}  // namespace
