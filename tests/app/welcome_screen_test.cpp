// welcome_screen_test.cpp - the welcome screen's line on where the documents
// are: the package's places only for a program run from an installed
// location, the manual beside the data for any other copy.
#include "app/welcome_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kInstalled = "Installed as a package: man brevix, and /usr/share/doc/brevix.";
const std::string kCopy = "Not installed: the manual is BRX.DOC, in the folder below.";

TEST(WelcomeDocsLine, PackagePlacesOnlyForAnInstalledProgram) {
  TempDir docs;  // stands in for /usr/share/doc/brevix
  const std::string present = docs.file("");
  const std::string missing = docs.file("no-such-dir");
  struct Case {
    const char* what;
    std::string exeDir, docDir, line;
  };
  const Case cases[] = {
      {"under /usr/ with the documents", "/usr/bin/", present, kInstalled},
      {"under /usr/local/ with the documents", "/usr/local/bin/", present, kInstalled},
      {"under /usr/ without the documents", "/usr/bin/", missing, kCopy},
      {"a build tree", "/home/ann/brevix/build/", present, kCopy},
      {"a name that only begins like /usr", "/usrlocal/bin/", present, kCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(welcomeDocsLine(c.exeDir, c.docDir), c.line);
  }
}

}  // namespace
