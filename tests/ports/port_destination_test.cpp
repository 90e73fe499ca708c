// port_destination_test.cpp - how the program names where a port goes: the
// destination in words for each kind, the notice after a job (the file's
// full name once a run, a file of an earlier run being replaced), and the
// destination kept in BRX.CFG with the command line's for one run.
#include "ports/port_destination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"

namespace {

class PortDestination : public testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    old = cwd;
    free(cwd);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    userMode = true;  // BRX.CFG in the current directory
    reloadAppSettings();
  }
  void TearDown() override {
    for (int port = 0; port < 3; ++port) plat::printer_set_destination(port, "");
    userMode = false;
    reloadAppSettings();
    EXPECT_EQ(chdir(old.c_str()), 0);
  }
  TempDir dir;
  std::string old;
};

TEST_F(PortDestination, EachKindIsNamedAsPeopleKnowIt) {
  struct Case {
    std::string destination, text;
  };
  const Case cases[] = {
      {"", "LPT1.PCL"},
      {"out.pcl", "out.pcl"},
      {"tcp:10.0.0.7:9100", "10.0.0.7:9100 (network)"},
      {"|lp -d Office -o raw", "lp (program)"},
      {"pdf:envelopes.pdf", "envelopes.pdf (PDF)"},
      {"pdf-envelope:|lp -d Inkjet", "lp (PDF to a program)"},
      {"png:page", "page-001.png (PNG)"},
      {"cups:Office", "Office (cups)"},
      {"cups:", "default queue (cups)"},
      {"ipp://10.0.0.7:631/ipp/print", "10.0.0.7:631 (IPP)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    plat::printer_set_destination(0, c.destination);
    EXPECT_EQ(portDestinationText(0), c.text);
    EXPECT_EQ(portLine(0), "LPT1 -> " + c.text);
  }
}

TEST_F(PortDestination, OnlyDevicesNetworkPrintersAndProgramsArePrinters) {
  struct Case {
    std::string destination;
    bool printer;
  };
  const Case cases[] = {
      {"", false},          {"out.pcl", false},          {"pdf:a.pdf", false},
      {"cups:Office", false}, {"ipp://h/ipp/print", false}, {"tcp:h:9100", true},
      {"|cat", true},       {"/dev/null", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    plat::printer_set_destination(0, c.destination);
    EXPECT_EQ(portIsPrinter(0), c.printer);
  }
}

TEST_F(PortDestination, AFileIsNamedInFullOnceAndAReplacedOneIsSaid) {
  std::ofstream(dir.file("LPT2.PCL")) << "an earlier run's envelope";
  choosePortDestination(1, "");  // fresh notes for the port
  notePortJobStart(1);
  EXPECT_EQ(portSentText(1), "SENT TO " + dir.file("LPT2.PCL") + " (REPLACES AN EARLIER RUN'S FILE)");
  notePortJobStart(1);
  EXPECT_EQ(portSentText(1), "SENT TO LPT2.PCL");  // this run's own file: nothing replaced
  // A port whose file no earlier run left says nothing of replacing.
  choosePortDestination(2, "");
  notePortJobStart(2);
  EXPECT_EQ(portSentText(2), "SENT TO " + dir.file("LPT3.PCL"));
}

TEST_F(PortDestination, ThePortLineShowsTheLastOutcomeUntilTheNextJob) {
  plat::printer_set_destination(0, "cups:Office");
  const std::string plain = portLine(0);
  notePortJobOutcome(0, "IN THE QUEUE, NOT CONFIRMED");
  EXPECT_EQ(portLine(0), plain + ": IN THE QUEUE, NOT CONFIRMED");
  notePortJobStart(0);
  EXPECT_EQ(portLine(0), plain);
  plat::printer_set_destination(0, "");
}

TEST_F(PortDestination, TheChoiceIsKeptAndTheCommandLineWinsForARun) {
  choosePortDestination(0, "cups:Office");
  ASSERT_TRUE(saveAppSettings());
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("lpt1.destination = cups:Office\n"), std::string::npos);
  reloadAppSettings();
  plat::printer_set_destination(0, "");
  const std::string none[3];
  applyStoredDestinations(none);
  EXPECT_EQ(portDestination(0), "cups:Office");
  const std::string given[3] = {"tcp:10.0.0.7:9100", "", ""};
  applyStoredDestinations(given);
  EXPECT_EQ(portDestination(0), "tcp:10.0.0.7:9100");
  EXPECT_EQ(appSetting("lpt1.destination"), "cups:Office");  // the run's own is not stored
  // The default again: the setting goes.
  choosePortDestination(0, "");
  ASSERT_TRUE(saveAppSettings());
  EXPECT_EQ(readFile(dir.file("BRX.CFG")).find("lpt1.destination"), std::string::npos);
}

TEST_F(PortDestination, AQueuesTurnIsKeptWithItAndForgottenWithIt) {
  choosePortDestination(0, "cups:Office");
  choosePortRotation(0, 180);
  EXPECT_EQ(portRotation(0), 180);
  EXPECT_EQ(portLine(0), "LPT1 -> Office (cups), ENVELOPES TURNED 180");
  ASSERT_TRUE(saveAppSettings());
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("lpt1.rotation = 180\n"), std::string::npos);
  // Read back at the next start; not for another destination given for a run.
  reloadAppSettings();
  plat::printer_set_destination(0, "");
  const std::string none[3];
  applyStoredDestinations(none);
  EXPECT_EQ(portRotation(0), 180);
  const std::string given[3] = {"cups:Home", "", ""};
  applyStoredDestinations(given);
  EXPECT_EQ(portRotation(0), 0);
  applyStoredDestinations(none);
  // Choosing the same queue again keeps it; turns that are not a quarter's are refused.
  choosePortDestination(0, "cups:Office");
  EXPECT_EQ(portRotation(0), 180);
  choosePortRotation(0, 45);
  EXPECT_EQ(portRotation(0), 180);
  // Another destination forgets it, in the port and in the file.
  choosePortDestination(0, "cups:Home");
  EXPECT_EQ(portRotation(0), 0);
  EXPECT_EQ(appSetting("lpt1.rotation"), "");
  choosePortDestination(0, "cups:Office");
  EXPECT_EQ(portRotation(0), 0);
}

}  // namespace
