// command_line_test.cpp - the command line as a user types it: USER in any
// case, the three printer ports, malformed options, --help, a run without a
// display, and command-line jobs whose printer fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_program.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

struct ParseCase {
  std::vector<std::string> args;
  bool ok;
  bool user;
  std::string lpt[3];
  const char* error;  // part of the message when !ok
};

bool parse(const std::vector<std::string>& args, CommandLine& cmd, std::string& error) {
  std::vector<char*> argv{const_cast<char*>("brevix")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(args.size() + 1), argv.data(), cmd, error);
}

TEST(CommandLine, ParsesUserAndEachPortIntoItsOwnSlot) {
  const ParseCase cases[] = {
      {{"USER"}, true, true, {}, ""},
      {{"user"}, true, true, {}, ""},
      {{"UsEr", "--print"}, true, true, {}, ""},
      {{"--lpt1=a.pcl"}, true, false, {"a.pcl", "", ""}, ""},
      {{"--lpt2=tcp:printer:9100"}, true, false, {"", "tcp:printer:9100", ""}, ""},
      {{"--lpt3=|lpr -o raw"}, true, false, {"", "", "|lpr -o raw"}, ""},
      {{"USER", "--lpt3=c", "--lpt1=a", "--lpt2=b"}, true, true, {"a", "b", "c"}, ""},
      {{"--print", "USER"}, false, false, {}, "USER must be the first argument"},
      {{"--lpt4=x"}, false, false, {}, "unknown option: --lpt4=x"},
      {{"--lpt1"}, false, false, {}, "unknown option: --lpt1"},
      {{"--lpt2="}, false, false, {}, "--lpt2= needs a destination"},
      {{"--bogus"}, false, false, {}, "unknown option: --bogus"},
      {{"--print", "--headless", "--script", "s"}, false, false, {}, "cannot be used together"},
      {{"--headless"}, false, false, {}, "--headless needs --script FILE"},
      {{"--headless", "--script"}, false, false, {}, "--script needs a FILE"},
      {{"--script", "s"}, false, false, {}, "--script is for --headless"},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    CommandLine cmd;
    std::string error;
    ASSERT_EQ(parse(c.args, cmd, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(cmd.userMode, c.user);
    for (int port = 0; port < 3; ++port) EXPECT_EQ(cmd.lpt[port], c.lpt[port]) << "LPT" << port + 1;
  }
}

TEST(CommandLine, HelpListsEveryOptionDestinationAndExitCode) {
  TempDir dir;
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const RunResult r = run_brevix(dir, {"--print", help});  // help wins over the rest
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    for (const char* item : {"USER", "--lpt1=DEST", "--lpt2", "--lpt3", "--print", "--headless", "--script FILE",
                             "--no-mouse", "--help", "tcp:HOST:PORT", "|PROGRAM", "LPTn.PCL", "30 seconds",
                             "exit codes", "  0 ", "  1 ", "  2 ", "  3 "})
      EXPECT_NE(r.out.find(item), std::string::npos) << item;
  }
  EXPECT_FALSE(fileExists(dir.file("LPT1.PCL"))) << "--help printed nothing";
}

TEST(CommandLine, BadOptionsExitTwoWithTheReasonAndNoJob) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--prnt"}, {"--lpt9=x", "--print"}, {"--print", "user"}}) {
    SCOPED_TRACE(args[0]);
    const RunResult r = run_brevix(dir, args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.rfind("brevix: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fileExists(dir.file("LPT1.PCL")));
}

TEST(CommandLine, NoDisplayGivesTheMonitorMessageAndTheReason) {
  TempDir dir;
  const RunResult r = run_brevix(dir, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "An EGA or VGA Monitor is required.\n");
  EXPECT_EQ(r.err, "brevix: no X or Wayland display: set DISPLAY, or use --print or --headless\n");
  // Asked for X by name: the same words, SDL's reason after them, no noise.
  const RunResult x11 = run_brevix(dir, {"USER"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(x11.exit_code, 1);
  EXPECT_EQ(x11.out, "An EGA or VGA Monitor is required.\n");
  EXPECT_EQ(x11.err.rfind("brevix: no X or Wayland display", 0), 0u) << x11.err;
  EXPECT_EQ(x11.err.find('\n'), x11.err.size() - 1) << "one line only: " << x11.err;
}

// --print through a program: the job fails when the program does not take
// every byte or does not end well, with the reason on stderr.
TEST(CommandLine, PrintThroughAFailingProgramExitsOne) {
  TempDir dir;
  struct Case {
    std::string destination;
    const char* reason;
  };
  const Case cases[] = {
      {"|sleep 1", "sleep ended before it read all the data"},
      {"|sh -c cat>/dev/null;false", "sh exited with status 1"},
      {"|sh -c head${IFS}-c${IFS}100>/dev/null", "sh ended before it read all the data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    const RunResult r = run_brevix(dir, {"--print", "--lpt1=" + c.destination});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("brevix: the envelope was not printed: LPT1 (" + c.destination + "): " + c.reason),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("JOB CANCELLED"), std::string::npos) << r.err;
  }
}

}  // namespace
