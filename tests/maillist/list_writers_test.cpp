// list_writers_test.cpp - lists with more than one writer, and lists that
// must not be replaced: concurrent imports, appends, insertions and deletes
// from separate processes; a held lock; read-only and hard-linked lists; the
// owner, group and mode of a rewritten list; an append on a full disk; and a
// list edited by another program while a delete copies it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "maillist/list_lock.h"
#include "maillist/mail_list_internal.h"
#include "support/list_fixture.h"
#include "support/small_disk.h"

namespace {

using listtest::dest;
using listtest::ListTest;
using listtest::setDest;
using Record = std::vector<std::string>;

// The records of a list file, sorted, as the list reader reads them.
std::vector<Record> recordsOf(const char* name) {
  std::memset(setup.mailListName, 0, sizeof setup.mailListName);
  std::strcpy(setup.mailListName, name);
  std::vector<Record> out;
  openMailListQuietly();
  while (readNextRecord()) out.push_back(dest());
  closeMailList();
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<addr::Contact> contactsOf(const std::string& who, int n) {
  std::vector<addr::Contact> out;
  for (int i = 0; i < n; ++i) {
    addr::Contact c;
    c.name = who + " " + std::to_string(i);
    c.street = {std::to_string(i) + " Fake St"};
    c.city = "Nowhere";
    c.state = "ZZ";
    c.zip = "00000";
    out.push_back(c);
  }
  return out;
}

Record recordOf(const addr::Contact& c) { return {c.name, c.street[0], c.city + ", " + c.state + " " + c.zip}; }

// What a child process did, as its exit code.
enum Outcome { kDone = 0, kRefused = 1, kFailed = 2 };

// Runs job in a child process; its pid.
template <typename Job>
pid_t spawn(Job job) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(60);
    _exit(job());  // no destructors: the scratch directory is the parent's
  }
  return pid;
}

int outcomeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int importJob(const std::string& list, const std::vector<addr::Contact>& contacts, bool alphabetical) {
  addr::ImportCounts counts;
  std::string error;
  if (addr::importIntoList(list, contacts, alphabetical, counts, error))
    return counts.imported == static_cast<int>(contacts.size()) ? kDone : kFailed;
  return error.find("another program") != std::string::npos ? kRefused : kFailed;
}

int resultOutcome(ListResult r) {
  return r == ListResult::Ok ? kDone : r == ListResult::Busy || r == ListResult::Changed ? kRefused : kFailed;
}

// [SECTION] concurrent writers -------------------------------------------------------

TEST_F(ListTest, SixteenConcurrentImportsIntoOneDirectoryLoseNothing) {
  // Half the lists exist already, half are new; every import goes to its own.
  std::vector<pid_t> pids;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "L" + std::to_string(i) + ".ML";
    if (i % 2 == 0) writeList("*\r\n*\r\nFirst of " + name, name);
    pids.push_back(spawn([&, i, name] { return importJob(dir.file(name), contactsOf(name, 300), i % 4 == 0); }));
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(outcomeOf(pids[i]), kDone) << i;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "L" + std::to_string(i) + ".ML";
    std::vector<Record> want;
    for (const addr::Contact& c : contactsOf(name, 300)) want.push_back(recordOf(c));
    if (i % 2 == 0) want.push_back({"First of " + name});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(recordsOf(name.c_str()), want) << name;
  }
  EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
}

TEST_F(ListTest, SixteenConcurrentCommandLineImportsIntoOneDirectory) {
  // The program itself, as scripts run it: 16 imports at once, 12 into lists
  // of their own and 4 into one shared list.
  const std::string exe = std::string(BREVIX_BINARY_DIR) + "/brevix";
  std::vector<pid_t> pids;
  std::vector<std::string> lists;
  for (int i = 0; i < 16; ++i) {
    const std::string who = "Job" + std::to_string(i);
    std::string csv = "Name,Street,City,State,ZIP\n";
    for (const addr::Contact& c : contactsOf(who, 400))
      csv += c.name + "," + c.street[0] + "," + c.city + "," + c.state + "," + c.zip + "\n";
    std::ofstream(dir.file(who + ".csv")) << csv;
    lists.push_back(i < 12 ? who + ".ML" : "SHARED.ML");
    const std::string csvPath = dir.file(who + ".csv"), list = dir.file(lists.back());
    pids.push_back(spawn([&, csvPath, list] {
      if (!freopen("/dev/null", "w", stderr)) return 126;
      execl(exe.c_str(), exe.c_str(), "--import", csvPath.c_str(), "--into", list.c_str(), nullptr);
      return 127;
    }));
  }
  std::map<std::string, std::vector<Record>> want;
  for (int i = 0; i < 16; ++i) {
    const int code = outcomeOf(pids[i]);
    ASSERT_TRUE(code == 0 || (i >= 12 && code == 1)) << i << " exit " << code;
    if (code != 0) continue;  // refused: another import held the shared list too long
    for (const addr::Contact& c : contactsOf("Job" + std::to_string(i), 400)) want[lists[i]].push_back(recordOf(c));
  }
  for (auto& [list, records] : want) {
    std::sort(records.begin(), records.end());
    EXPECT_EQ(recordsOf(list.c_str()), records) << list;
  }
  EXPECT_EQ(want.size(), 13u) << "every own list, and the shared one";
  EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
}

TEST_F(ListTest, ConcurrentWritersOfOneListEachLandWholeOrAreRefused) {
  // One list, written at once by importers (by date and alphabetical),
  // appenders, alphabetical inserters and deleters of its first records;
  // a second list beside it imported into meanwhile.
  std::string start;
  for (int i = 0; i < 6; ++i) start += "*\r\n*\r\nOriginal " + std::to_string(i) + "\r\n";
  writeList(start);
  struct Writer {
    enum Kind { Import, Append, Insert, Delete } kind;
    std::string who;
  };
  std::vector<Writer> writers;
  for (int i = 0; i < 8; ++i) writers.push_back({Writer::Import, "Importer " + std::to_string(i)});
  for (int i = 0; i < 4; ++i) writers.push_back({Writer::Append, "Appender " + std::to_string(i)});
  for (int i = 0; i < 4; ++i) writers.push_back({Writer::Insert, "Inserter " + std::to_string(i)});
  for (int i = 0; i < 3; ++i) writers.push_back({Writer::Delete, "Original " + std::to_string(i)});

  std::vector<pid_t> pids;
  for (std::size_t k = 0; k < writers.size(); ++k) {
    const Writer w = writers[k];
    pids.push_back(spawn([&, w, k] {
      switch (w.kind) {
        case Writer::Import: return importJob(listFile(), contactsOf(w.who, 200), k % 2 == 1);
        case Writer::Append: setDest({w.who.c_str()}); return resultOutcome(appendRecord());
        case Writer::Insert: setDest({w.who.c_str()}); return resultOutcome(insertRecordAlphabetically());
        case Writer::Delete: {
          const uint16_t n = openMailListQuietly();
          for (uint16_t i = 1; i <= n; ++i)
            if (readRecord(i) && dest() == Record{w.who}) {
              const ListResult r = deleteListRecord(i);
              return resultOutcome(r);
            }
          // Replaced by another writer while this one looked for its record.
          return mailList.status == ListResult::Changed ? static_cast<int>(kRefused) : static_cast<int>(kFailed);
        }
      }
      return static_cast<int>(kFailed);
    }));
  }
  pids.push_back(spawn([&] { return importJob(dir.file("OTHER.ML"), contactsOf("Other", 500), false); }));

  std::vector<Record> want;
  for (int i = 0; i < 6; ++i) want.push_back({"Original " + std::to_string(i)});
  int done = 0;
  for (std::size_t k = 0; k < writers.size(); ++k) {
    const int outcome = outcomeOf(pids[k]);
    ASSERT_TRUE(outcome == kDone || outcome == kRefused) << writers[k].who << " " << outcome;
    if (outcome != kDone) continue;
    ++done;
    const Writer& w = writers[k];
    if (w.kind == Writer::Import)
      for (const addr::Contact& c : contactsOf(w.who, 200)) want.push_back(recordOf(c));
    else if (w.kind == Writer::Delete)
      want.erase(std::find(want.begin(), want.end(), Record{w.who}));
    else
      want.push_back({w.who});
  }
  EXPECT_EQ(outcomeOf(pids.back()), kDone);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(recordsOf("BRX.ML"), want);
  EXPECT_GT(done, 0);
  std::vector<Record> other;
  for (const addr::Contact& c : contactsOf("Other", 500)) other.push_back(recordOf(c));
  std::sort(other.begin(), other.end());
  EXPECT_EQ(recordsOf("OTHER.ML"), other);
  EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
}

TEST_F(ListTest, ASecondWriterWaitsBrieflyThenRefusesAndWritesNothing) {
  writeList("*\r\n*\r\nAnn\r\n*\r\n*\r\nBob");
  const std::string before = list();
  maillist_detail::ListLock held;
  std::string why;
  ASSERT_EQ(maillist_detail::lockList(listFile(), held, why), maillist_detail::LockOutcome::Locked) << why;
  const unsigned wait = maillist_detail::listLockWaitMs;
  maillist_detail::listLockWaitMs = 100;
  // Another process: flock excludes other open files, as of another program.
  const pid_t pid = spawn([&] {
    int refused = 0;
    refused += importJob(listFile(), contactsOf("Late", 3), false) == kRefused;
    setDest({"Carl"});
    refused += appendRecord() == ListResult::Busy;
    refused += insertRecordAlphabetically() == ListResult::Busy;
    openMailListQuietly();
    refused += deleteListRecord(1) == ListResult::Busy;
    return refused == 4 ? 0 : 10 + refused;
  });
  EXPECT_EQ(outcomeOf(pid), 0);
  maillist_detail::listLockWaitMs = wait;
  EXPECT_EQ(list(), before);
  held.release();
  setDest({"Carl"});
  EXPECT_EQ(appendRecord(), ListResult::Ok);  // free again
}

TEST_F(ListTest, TheBusyMessageSaysAnotherProgramIsChangingTheList) {
  std::string error;
  writeList("*\r\n*\r\nAnn");
  maillist_detail::ListLock held;
  ASSERT_EQ(maillist_detail::lockList(listFile(), held, error), maillist_detail::LockOutcome::Locked);
  const unsigned wait = maillist_detail::listLockWaitMs;
  maillist_detail::listLockWaitMs = 50;
  const pid_t pid = spawn([&] {
    std::string e;
    addr::ImportCounts c;
    const bool ok = addr::importIntoList(listFile(), contactsOf("X", 1), false, c, e);
    return !ok && e == "another program is changing the list; try again when it has finished" ? 0 : 1;
  });
  EXPECT_EQ(outcomeOf(pid), 0);
  maillist_detail::listLockWaitMs = wait;
  EXPECT_EQ(listResultMessage(ListResult::Busy).text,
            " MAIL LIST BRX.ML IS BEING CHANGED BY ANOTHER PROGRAM - TRY AGAIN ");
}

// [SECTION] lists that are not to be replaced ------------------------------------------

TEST_F(ListTest, AReadOnlyListIsRefusedByEveryWriter) {
  const std::string before = "*\r\n*\r\nAnn\r\n*\r\n*\r\nZed";
  writeList(before);
  ASSERT_EQ(chmod(listFile().c_str(), 0444), 0);
  addr::ImportCounts counts;
  std::string error;
  EXPECT_FALSE(addr::importIntoList(listFile(), contactsOf("X", 2), false, counts, error));
  EXPECT_EQ(error, "the list is read-only");
  setDest({"Bob"});
  EXPECT_EQ(appendRecord(), ListResult::ReadOnly);
  EXPECT_EQ(insertRecordAlphabetically(), ListResult::ReadOnly);
  ASSERT_EQ(openMailListQuietly(), 2);
  EXPECT_EQ(deleteListRecord(1), ListResult::ReadOnly);
  closeMailList();
  EXPECT_EQ(list(), before);
  struct stat st;
  ASSERT_EQ(stat(listFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(listtest::notices.back(), " MAIL LIST BRX.ML IS READ-ONLY - NOT CHANGED ");
}

TEST_F(ListTest, AHardLinkedListIsNotReplacedButMayGrowInPlace) {
  writeList("*\r\n*\r\nMike\r\n*\r\n*\r\nZed");
  const std::string other = dir.file("LINKED.ML");
  ASSERT_EQ(link(listFile().c_str(), other.c_str()), 0);
  addr::ImportCounts counts;
  std::string error;
  EXPECT_FALSE(addr::importIntoList(listFile(), contactsOf("X", 2), false, counts, error));
  EXPECT_NE(error.find("has 2 names (hard links)"), std::string::npos) << error;
  setDest({"Bob"});
  EXPECT_EQ(insertRecordAlphabetically(), ListResult::Linked);  // would go in the middle
  ASSERT_EQ(openMailListQuietly(), 2);
  EXPECT_EQ(deleteListRecord(1), ListResult::Linked);
  closeMailList();
  // An append, or an insertion that goes at the end, writes the one file both names share.
  setDest({"Zulu"});
  EXPECT_EQ(insertRecordAlphabetically(), ListResult::Ok);
  EXPECT_EQ(readFile(other), "*\r\n*\r\nMike\r\n*\r\n*\r\nZed\r\n*\r\n*\r\nZulu");
  EXPECT_EQ(list(), readFile(other));
}

TEST_F(ListTest, AListReachedThroughALinkIsChangedWhereItLies) {
  const std::string real = dir.file("shared.ml");
  std::ofstream(real, std::ios::binary) << "*\r\n*\r\nMike\r\n*\r\n*\r\nZed";
  ASSERT_EQ(symlink("shared.ml", listFile().c_str()), 0);
  setDest({"Bob"});
  ASSERT_EQ(insertRecordAlphabetically(), ListResult::Ok);
  ASSERT_EQ(openMailListQuietly(), 3);
  ASSERT_EQ(deleteListRecord(3), ListResult::Ok);
  closeMailList();
  addr::ImportCounts counts;
  std::string error;
  ASSERT_TRUE(addr::importIntoList(listFile(), contactsOf("X", 1), false, counts, error)) << error;
  struct stat st;
  ASSERT_EQ(lstat(listFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
  EXPECT_EQ(readFile(real), "*\r\n*\r\nBob\r\n*\r\n*\r\nMike\r\n*\r\n*\r\nX 0\r\n0 Fake St\r\nNowhere, ZZ 00000");
}

TEST_F(ListTest, ARewrittenListKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  writeList("*\r\n*\r\nAnn\r\n*\r\n*\r\nZed");
  ASSERT_EQ(chown(listFile().c_str(), 4321, 8765), 0);
  ASSERT_EQ(chmod(listFile().c_str(), 0640), 0);
  auto kept = [&](const char* what) {
    struct stat st;
    ASSERT_EQ(stat(listFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u) << what;
    EXPECT_EQ(st.st_gid, 8765u) << what;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << what;
  };
  addr::ImportCounts counts;
  std::string error;
  ASSERT_TRUE(addr::importIntoList(listFile(), contactsOf("X", 2), true, counts, error)) << error;
  kept("import");
  setDest({"Bob"});
  ASSERT_EQ(insertRecordAlphabetically(), ListResult::Ok);
  kept("insert");
  ASSERT_GT(openMailListQuietly(), 0);
  ASSERT_EQ(deleteListRecord(1), ListResult::Ok);
  kept("delete");
}

// [SECTION] faults during a change -------------------------------------------------------

TEST_F(ListTest, AnAppendOnAFullDiskLeavesTheListAsItWas) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
  setProgramDir(disk.path() + "/");
  // A list a few bytes short of its 4 KB page, then the disk filled: the
  // append needs a page the disk does not have.
  std::string start = "*\r\n*\r\nAnn Lee\r\n1 Main St";
  while (start.size() < 4080) start += "\r\n*\r\n*\r\nAnn Lee";
  std::ofstream(disk.file("BRX.ML"), std::ios::binary) << start;
  std::ofstream(disk.file("out.csv")) << "old\n";
  disk.fill();
  setDest({"Bob Roe", "A very long street line to need a new block", "Elsewhere"});
  EXPECT_EQ(appendRecord(), ListResult::CannotWrite);
  EXPECT_EQ(readFile(disk.file("BRX.ML")), start);
  EXPECT_EQ(listtest::notices.back(), " CANNOT CREATE DATABASE FILE! DISK FULL? ");
  // A rewrite on the full disk fails the same way, leaving no temporary file.
  addr::ImportCounts counts;
  std::string error;
  EXPECT_FALSE(addr::importIntoList(disk.file("BRX.ML"), contactsOf("X", 50), false, counts, error));
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  EXPECT_EQ(readFile(disk.file("BRX.ML")), start);
  // An export there leaves the old export as it was.
  int exported = 0, empty = 0;
  EXPECT_FALSE(addr::exportList(disk.file("BRX.ML"), disk.file("out.csv"), addr::ExportFormat::Csv, exported,
                                empty, error));
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  EXPECT_EQ(readFile(disk.file("out.csv")), "old\n");
  EXPECT_EQ(disk.leftovers({"BRX.ML", "out.csv"}), "");
  setProgramDir(dir.path());
}

// Another program's edit while a delete copies the list.
std::string g_editPath;
std::string g_editBytes;
off_t g_editAt = 0;
void editInPlace(RewriteStep step, uint64_t written) {
  if (step != RewriteStep::Write || written != 0 || g_editPath.empty()) return;
  const int fd = open(g_editPath.c_str(), O_WRONLY);
  if (fd >= 0) {
    if (pwrite(fd, g_editBytes.data(), g_editBytes.size(), g_editAt) < 0) {
    }
    close(fd);
  }
  g_editPath.clear();  // once
}

TEST_F(ListTest, AnEditByAnotherProgramDuringADeleteIsKept) {
  struct Case {
    const char* what;
    std::string bytes;  // written at offset 6 (record 1's first line)
  };
  const Case kCases[] = {
      {"a same-size edit in place", "Amy"},  // same size, new modification time
      {"an edit that grows the list", "Annabel"},
  };
  for (const Case& c : kCases) {
    writeList("*\r\n*\r\nAnn\r\n*\r\n*\r\nBob\r\n*\r\n*\r\nCid");
    // Written an hour ago, as lists are: the edit's time is then plainly
    // another (file times move in clock ticks of a few milliseconds).
    const struct timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, listFile().c_str(), anHourAgo, 0), 0);
    ASSERT_EQ(openMailListQuietly(), 3);
    std::string edited = list();
    edited.replace(6, 3, c.bytes);
    g_editPath = listFile();
    g_editBytes = edited.substr(6);
    g_editAt = 6;
    rewriteProbe = editInPlace;
    EXPECT_EQ(deleteListRecord(2), ListResult::Changed) << c.what;
    rewriteProbe = nullptr;
    EXPECT_EQ(list(), edited) << c.what;
    EXPECT_EQ(leftoverTemps(), std::vector<std::string>{}) << c.what;
    closeMailList();
  }
}

}  // namespace
