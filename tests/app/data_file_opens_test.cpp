// data_file_opens_test.cpp - every file the program reads in whole jobs of
// every kind (the tables, templates, paper sizes, help, soft fonts, lists,
// imports) is opened as a data file: without blocking, so that a FIFO or a
// device under its name is refused instead of waited on. The opens are the
// kernel's record of them, from strace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Paths of the system's own that the C library, fonts and locales read.
bool systemPath(const std::string& path) {
  for (const char* prefix : {"/lib", "/usr/lib", "/etc/", "/proc/", "/sys/", "/dev/", "/run/", "/usr/share/fonts/",
                             "/usr/share/locale", "/usr/share/zoneinfo", "/usr/share/X11/", "/var/cache/fontconfig"})
    if (path.compare(0, std::string(prefix).size(), prefix) == 0) return true;
  return false;
}

struct Open {
  std::string path, flags;
};

// The successful opens for reading of the trace in log.
std::vector<Open> readsOf(const std::string& log) {
  static const std::regex line(R"re(open(?:at)?\((?:AT_FDCWD, )?"([^"]*)", ([A-Z_|]+)(?:, [0-9]+)?\)\s+= ([0-9]+))re");
  std::vector<Open> reads;
  std::istringstream in(log);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    const std::string flags = m[2];
    bool reading = true;
    for (const char* writes : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_DIRECTORY", "O_PATH", "O_TMPFILE"})
      reading = reading && flags.find(writes) == std::string::npos;
    if (reading && !systemPath(m[1])) reads.push_back({m[1], flags});
  }
  return reads;
}

TEST(DataFileOpens, EveryFileAJobReadsIsOpenedWithoutBlocking) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  std::ofstream(dir.file("L.ML"), std::ios::binary)
      << "*\r\n*\r\nJohn Doe\r\n12 Main Street\r\nSpringfield, IL 62704\r\n"
         "*\r\n*\r\nFrank Fischer\r\nHauptstr 1\r\n10115 Berlin\r\nGermany\r\n";
  std::ofstream(dir.file("in.csv")) << "Name,Street,City,State,ZIP\nAnn Lee,4 Elm Ct,Salem,OR,97301\n";
  const std::vector<std::string> jobs = {
      "--check L.ML",
      "--standardize L.ML",
      "--import in.csv --into N.ML",
      "--export L.ML --to out.csv",
      "--label-sheets",
      "--lpt1=envelope.pcl --print",
      "--lpt1=samples.pcl --print-samples",
      "--lpt1=labels.pcl --labels L.ML",
      "--lpt1=avery.pcl --labels L.ML --label-sheet 5160",
      "--lpt1=list.pcl --print-list L.ML",
  };
  std::set<std::string> seen;
  for (const std::string& job : jobs) {
    SCOPED_TRACE(job);
    const std::string log = dir.file("trace.log");
    const std::string command = "cd '" + dir.path() + "' && strace -f -qq -e trace=open,openat -o '" + log + "' '" +
                                BREVIX_BINARY_DIR + "/brevix' USER " + job + " >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
    std::ifstream in(log);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(trace.empty()) << "no trace";
    for (const Open& o : readsOf(trace)) {
      EXPECT_NE(o.flags.find("O_NONBLOCK"), std::string::npos) << o.path << " opened " << o.flags;
      seen.insert(o.path.substr(o.path.rfind('/') + 1));
    }
  }
  // The runs read what they are about: the tables, a template, the lists.
  for (const char* file : {"USPSSFX.TXT", "USPSZIPX.TXT", "BRX.CTY", "paper-sizes.xml", "L.ML", "in.csv",
                           "BRXHB12.SFL"})
    EXPECT_EQ(seen.count(file), 1u) << file << " was not read by any job";
}

}  // namespace
