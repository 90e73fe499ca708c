// settings_trust_test.cpp - a BRX.CFG that someone else could have written
// (another owner, or writable by group or others) does not start programs
// or reach the network: such a port destination is ignored, named with its
// file and line, and the port writes its own file. The user's own file, a
// plain file destination and --lpt1= on the command line are obeyed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

TEST(SettingsTrust, OnlyTheUsersOwnFileStartsProgramsOrReachesTheNetwork) {
  struct Case {
    const char* name;
    const char* destination;  // lpt1.destination in BRX.CFG
    mode_t mode;
    bool otherOwner;          // the file belongs to another user (needs root to arrange)
    bool obeyed;
    const char* says;         // on stderr when ignored
  };
  const Case cases[] = {
      {"a program, the file writable by all", "|touch PLANTED", 0666, false, false, "writable by others"},
      {"a program, writable by the group", "pdf:|touch PLANTED", 0664, false, false, "writable by others"},
      {"the network, writable by all", "tcp:127.0.0.1:9", 0666, false, false, "writable by others"},
      {"a program, another user's file", "|touch PLANTED", 0644, true, false, "not yours"},
      {"a program, the user's own file", "|touch PLANTED", 0644, false, true, ""},
      {"a plain file, writable by all", "mine.pcl", 0666, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a file away
    TempDir dir;
    const std::string cfg = dir.file("BRX.CFG");
    std::ofstream(cfg) << "# settings\nlpt1.destination = " << c.destination << "\n";
    ASSERT_EQ(::chmod(cfg.c_str(), c.mode), 0);
    if (c.otherOwner) ASSERT_EQ(::chown(cfg.c_str(), 65534, 65534), 0);
    const RunResult r = run_brevix(dir, {"USER", "--print"});
    if (c.obeyed) {
      EXPECT_EQ(r.err.find("ignored"), std::string::npos) << r.err;
      EXPECT_FALSE(fileExists(dir.file("LPT1.PCL")));
      if (std::string(c.destination).find("PLANTED") != std::string::npos)
        EXPECT_TRUE(fileExists(dir.file("PLANTED"))) << "the user's own setting is obeyed";
      else
        EXPECT_TRUE(fileExists(dir.file(c.destination)));
      continue;
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fileExists(dir.file("PLANTED"))) << "the planted program ran";
    EXPECT_TRUE(fileExists(dir.file("LPT1.PCL"))) << "the port's own file";
    EXPECT_NE(r.err.find("BRX.CFG: line 2: lpt1.destination starts a program or reaches the network"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(SettingsTrust, TheCommandLineIsTheUsersOwn) {
  TempDir dir;
  const std::string cfg = dir.file("BRX.CFG");
  std::ofstream(cfg) << "lpt1.destination = |touch PLANTED\n";
  ASSERT_EQ(::chmod(cfg.c_str(), 0666), 0);
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=|touch TOLD"});
  EXPECT_TRUE(fileExists(dir.file("TOLD"))) << r.err;
  EXPECT_FALSE(fileExists(dir.file("PLANTED")));
}

}  // namespace
