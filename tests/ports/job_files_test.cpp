// job_files_test.cpp - PDF and PNG destinations chosen in the program: one
// file per job (NAME.pdf, NAME-2.pdf ...), never over a file another job of
// the run wrote, or one document for the whole run when the port says so;
// the command line's pdf:FILE as one document; "~" and "$HOME" in the
// names; and the port line that keeps a long file name's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "support/command_output.h"
#include "support/render_fixture.h"
#include "support/temp_dir.h"
#include "support/user_home.h"

namespace {

int pdfPages(const std::string& path) {
  std::smatch m;
  const std::string out = commandOutput("pdfinfo '" + path + "'");
  return std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

std::string pdfText(const std::string& path) { return commandOutput("pdftotext '" + path + "' -"); }

// The names of the files in dir, sorted.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class JobFiles : public testing::Test {
 protected:
  void SetUp() override {
    rt::startJobTest();
    char* cwd = getcwd(nullptr, 0);
    old = cwd;
    free(cwd);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    userMode = true;  // BRX.CFG in the current directory
    reloadAppSettings();
  }
  void TearDown() override {
    for (int port = 0; port < 3; ++port) choosePortDestination(port, "");
    choosePortOneDocument(0, false);
    userMode = false;
    reloadAppSettings();
    EXPECT_EQ(chdir(old.c_str()), 0);
  }
  // One job through port 0: a page with text on it, or ("") the reset alone.
  bool job(const std::string& text) {
    std::string bytes = "\x1b" "E";
    if (!text.empty()) bytes += "\x1b*p300x300Y\x1b*c100a100b0P\x1b*p300x600Y" + text + "\f";
    notePortJobStart(0);
    for (char c : bytes)
      if (!plat::printer_send(0, static_cast<uint8_t>(c))) return false;
    return plat::printer_end_job(0);
  }
  // Chosen in the window's port menu, as the menu hands it over.
  void chooseInWindow(const std::string& typed) { choosePortDestination(0, destinationWithPath(typed, true)); }
  UserHome user;
  TempDir dir;
  std::string old;
};

TEST_F(JobFiles, EachJobOfAPdfChosenInTheWindowIsAFileOfItsOwn) {
  chooseInWindow("pdf-envelope:envelope.pdf");
  const std::string docs = user.documents();
  EXPECT_EQ(portDestination(0), "pdf-envelope:" + docs + "/envelope.pdf");
  struct Step {
    const char* text;       // "" a job with no page
    const char* file;       // the file it writes, "" none
    const char* notice;     // what the notice after it says, the documents folder as "DOCS"
  };
  const Step steps[] = {
      {"FIRST", "envelope.pdf", "SENT TO DOCS/envelope.pdf"},
      {"", "", nullptr},  // no page: no file, no number used
      {"SECOND", "envelope-2.pdf", "SENT TO DOCS/envelope-2.pdf"},
      {"THIRD", "envelope-3.pdf", "SENT TO DOCS/envelope-3.pdf"},
  };
  std::vector<std::string> expected;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    ASSERT_TRUE(job(s.text)) << plat::printer_error(0);
    if (s.notice != nullptr) {
      std::string notice = s.notice;
      notice.replace(notice.find("DOCS"), 4, docs);
      EXPECT_EQ(portSentText(0), notice);
    }
    if (s.file[0] != '\0') expected.push_back(s.file);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(docs), expected);
  }
  for (const Step& s : steps) {
    if (s.file[0] == '\0') continue;
    SCOPED_TRACE(s.file);
    const std::string path = docs + "/" + s.file;
    EXPECT_EQ(pdfPages(path), 1);
    EXPECT_NE(pdfText(path).find(s.text), std::string::npos);
  }
  EXPECT_EQ(pdfText(docs + "/envelope-3.pdf").find("SECOND"), std::string::npos);
}

TEST_F(JobFiles, EachJobOfPngPicturesChosenInTheWindowHasItsOwnNames) {
  chooseInWindow("png-envelope:page");
  ASSERT_TRUE(job("FIRST")) << plat::printer_error(0);
  EXPECT_EQ(portSentText(0), "SENT TO " + user.documents() + "/page-001.png");
  ASSERT_TRUE(job("SECOND")) << plat::printer_error(0);
  EXPECT_EQ(portSentText(0), "SENT TO " + user.documents() + "/page-2-001.png");
  EXPECT_EQ(filesIn(user.documents()), (std::vector<std::string>{"page-001.png", "page-2-001.png"}));
}

TEST_F(JobFiles, OneDocumentForTheWholeRunIsStoredBesideTheDestination) {
  choosePortOneDocument(0, true);
  chooseInWindow("pdf-envelope:run.pdf");
  ASSERT_TRUE(saveAppSettings());
  const std::string cfg = readFile(dir.file("BRX.CFG"));
  EXPECT_NE(cfg.find("lpt1.one_document = yes\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("lpt1.destination = pdf-envelope:" + user.documents() + "/run.pdf\n"), std::string::npos) << cfg;
  for (const char* text : {"FIRST", "SECOND", "THIRD"}) ASSERT_TRUE(job(text)) << plat::printer_error(0);
  EXPECT_EQ(filesIn(user.documents()), std::vector<std::string>{"run.pdf"});
  EXPECT_EQ(pdfPages(user.documents() + "/run.pdf"), 3);

  // Read back at the next start, as the stored destination is.
  reloadAppSettings();
  EXPECT_TRUE(portOneDocument(0));
  choosePortOneDocument(0, false);
  ASSERT_TRUE(saveAppSettings());
  EXPECT_EQ(readFile(dir.file("BRX.CFG")).find("one_document"), std::string::npos);
  // From the next job on each job is its own file again; the run's document stays whole.
  ASSERT_TRUE(job("FOURTH")) << plat::printer_error(0);
  EXPECT_EQ(filesIn(user.documents()), (std::vector<std::string>{"run-2.pdf", "run.pdf"}));
  EXPECT_EQ(pdfPages(user.documents() + "/run.pdf"), 3);
  EXPECT_NE(pdfText(user.documents() + "/run-2.pdf").find("FOURTH"), std::string::npos);
}

TEST_F(JobFiles, NoJobWritesOverAFileAnotherJobOfTheRunWrote) {
  std::ofstream(user.documents() + "/letters.pdf") << "an earlier run's document";
  chooseInWindow("pdf-envelope:letters.pdf");
  ASSERT_TRUE(job("FIRST")) << plat::printer_error(0);
  EXPECT_EQ(portSentText(0), "SENT TO " + user.documents() + "/letters.pdf (REPLACES AN EARLIER RUN'S FILE)");
  ASSERT_TRUE(job("SECOND")) << plat::printer_error(0);
  // The same destination chosen again, and then as one document: still no file of this run is written over.
  chooseInWindow("pdf-envelope:letters.pdf");
  ASSERT_TRUE(job("THIRD")) << plat::printer_error(0);
  choosePortOneDocument(0, true);
  chooseInWindow("pdf-envelope:letters.pdf");
  ASSERT_TRUE(job("FOURTH")) << plat::printer_error(0);
  ASSERT_TRUE(job("FIFTH")) << plat::printer_error(0);
  struct Kept {
    const char* file;
    std::vector<std::string> texts;
  };
  const Kept kept[] = {
      {"letters.pdf", {"FIRST"}},
      {"letters-2.pdf", {"SECOND"}},
      {"letters-3.pdf", {"THIRD"}},
      {"letters-4.pdf", {"FOURTH", "FIFTH"}},
  };
  EXPECT_EQ(filesIn(user.documents()).size(), std::size(kept));
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.file);
    const std::string path = user.documents() + "/" + k.file;
    EXPECT_EQ(pdfPages(path), static_cast<int>(k.texts.size()));
    for (const std::string& text : k.texts) EXPECT_NE(pdfText(path).find(text), std::string::npos) << text;
  }
}

TEST_F(JobFiles, ThePdfOfTheCommandLineIsOneDocumentAsBefore) {
  chooseInWindow("pdf-envelope:stored.pdf");  // what BRX.CFG holds; the command line wins
  const std::string given[3] = {"pdf:" + dir.file("run.pdf"), "", ""};
  applyStoredDestinations(given);
  EXPECT_EQ(portDestination(0), given[0]);
  for (const char* text : {"FIRST", "SECOND", "THIRD"}) {
    ASSERT_TRUE(job(text)) << plat::printer_error(0);
    EXPECT_EQ(portSentText(0).rfind("SENT TO ", 0), 0u);
  }
  EXPECT_EQ(pdfPages(dir.file("run.pdf")), 3);
  EXPECT_FALSE(fileExists(dir.file("run-2.pdf")));
  EXPECT_TRUE(filesIn(user.documents()).empty());
  // Without it, the stored destination is used, a file a job.
  const std::string none[3];
  applyStoredDestinations(none);
  ASSERT_TRUE(job("FOURTH")) << plat::printer_error(0);
  ASSERT_TRUE(job("FIFTH")) << plat::printer_error(0);
  EXPECT_EQ(filesIn(user.documents()), (std::vector<std::string>{"stored-2.pdf", "stored.pdf"}));
}

TEST_F(JobFiles, TildeAndHomeAreExpandedInEveryFileNameOfADestination) {
  const std::string home = user.home(), docs = user.documents();
  struct Case {
    std::string given, commandLine, window;
  };
  const Case cases[] = {
      {"pdf:~/envelope.pdf", "pdf:" + home + "/envelope.pdf", "pdf:" + home + "/envelope.pdf"},
      {"pdf-envelope:$HOME/envelope.pdf", "pdf-envelope:" + home + "/envelope.pdf",
       "pdf-envelope:" + home + "/envelope.pdf"},
      {"png:~/pages/p", "png:" + home + "/pages/p", "png:" + home + "/pages/p"},
      {"png-envelope:$HOME", "png-envelope:" + home, "png-envelope:" + home},
      {"~/out.pcl", home + "/out.pcl", home + "/out.pcl"},
      {"$HOME/out.pcl", home + "/out.pcl", home + "/out.pcl"},
      // A bare name: the current directory's on the command line, the documents folder's in the window.
      {"pdf:envelope.pdf", "pdf:envelope.pdf", "pdf:" + docs + "/envelope.pdf"},
      {"out.pcl", "out.pcl", docs + "/out.pcl"},
      {"pdf:sub/envelope.pdf", "pdf:sub/envelope.pdf", "pdf:sub/envelope.pdf"},
      // Only "~", "~/" and "$HOME"; destinations that name no file stay as they are.
      {"pdf:~other/envelope.pdf", "pdf:~other/envelope.pdf", "pdf:~other/envelope.pdf"},
      {"pdf:$HOMEDIR/e.pdf", "pdf:$HOMEDIR/e.pdf", "pdf:$HOMEDIR/e.pdf"},
      {"pdf:|lp -d ~/x", "pdf:|lp -d ~/x", "pdf:|lp -d ~/x"},
      {"|cat ~/x", "|cat ~/x", "|cat ~/x"},
      {"tcp:10.0.0.7:9100", "tcp:10.0.0.7:9100", "tcp:10.0.0.7:9100"},
      {"cups:Office", "cups:Office", "cups:Office"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(destinationWithPath(c.given, false), c.commandLine);
    EXPECT_EQ(destinationWithPath(c.given, true), c.window);
    const std::string given[3] = {c.given, "", ""};
    applyStoredDestinations(given);
    EXPECT_EQ(portDestination(0), c.commandLine);
  }
  // A job to "~/envelope.pdf" lands in the home directory.
  const std::string given[3] = {"pdf:~/envelope.pdf", "", ""};
  applyStoredDestinations(given);
  ASSERT_TRUE(job("TILDE")) << plat::printer_error(0);
  EXPECT_EQ(portSentText(0), "SENT TO " + home + "/envelope.pdf");
  EXPECT_EQ(pdfPages(home + "/envelope.pdf"), 1);
  EXPECT_FALSE(fileExists(dir.file("~")));
}

TEST_F(JobFiles, ALongFileNameIsShortenedFromItsLeft) {
  struct Case {
    std::string destination;
    size_t width;
    std::string line;
  };
  const Case cases[] = {
      {"pdf:/home/pat/Documents/retlabels.pdf", 39, "LPT1 -> ...ocuments/retlabels.pdf (PDF)"},
      {"pdf:/home/pat/Documents/retlabels.pdf", 30, "LPT1 -> ...retlabels.pdf (PDF)"},
      {"pdf:short.pdf", 39, "LPT1 -> short.pdf (PDF)"},
      {"/var/spool/brevix/a/very/long/printer/file.pcl", 39, "LPT1 -> ...a/very/long/printer/file.pcl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    plat::printer_set_destination(0, c.destination);
    const std::string line = portLineFitting(0, c.width);
    EXPECT_LE(line.size(), c.width);
    EXPECT_EQ(line, c.line);
  }
}

TEST_F(JobFiles, TheTemporaryFilesOfAKilledRunBesideAnEnvelopePdfAreCleared) {
  // A rewrite's temporary file that a run long gone left in the folder.
  const std::string stale = user.documents() + "/envelope.pdf.brx~999999999~Ab3dEf";
  std::ofstream(stale) << "half a PDF";
  ASSERT_TRUE(fileExists(stale));
  chooseInWindow("pdf-envelope:envelope.pdf");
  ASSERT_TRUE(job("FIRST")) << plat::printer_error(0);
  EXPECT_FALSE(fileExists(stale));
  EXPECT_EQ(filesIn(user.documents()), std::vector<std::string>{"envelope.pdf"});
}

}  // namespace
