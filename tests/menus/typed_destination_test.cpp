// typed_destination_test.cpp - a destination typed or pasted by the user is
// not replaced by a record of the browser without a question, one taken
// from the list is, and a job of tagged records leaves the destination as
// it was. The real program on headless scripts over a list in a scratch
// directory; what the destination ended as is read from the envelope that
// P prints afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/portable_copy.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

constexpr char kList[] =
    "*\r\n*\r\nANN ONE\r\n1 ELM ST\r\nSALEM, OR 97301\r\n"
    "*\r\n*\r\nBOB TWO\r\n2 ELM ST\r\nSALEM, OR 97301\r\n"
    "*\r\n*\r\nCY THREE\r\n3 ELM ST\r\nSALEM, OR 97301";

// The names the envelopes carry, in the order they were printed.
std::vector<std::string> printedNames(const std::string& pcl) {
  static const char* const kNames[] = {"ANN ONE", "BOB TWO", "CY THREE", "TYPED PERSON",
                                       "PASTED PERSON"};
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const char* name : kNames)
    for (std::size_t at = pcl.find(name); at != std::string::npos; at = pcl.find(name, at + 1))
      found.emplace_back(at, name);
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.second);
  return names;
}

// The destination entry: the old address erased, two lines typed (or
// pasted), Enter on the third.
const std::string kTyped =
    "key D\nkey Delete\ntype TYPED PERSON\nkey Enter\ntype 9 OAK RD\nkey Enter\nkey Enter\n";
const std::string kPasted =
    "key D\nkey Delete\npaste PASTED PERSON\\n9 OAK RD\nkey Enter\nkey Enter\n";
// The record 1 typed in by hand, letter for letter.
const std::string kTypedAsRecord =
    "key D\nkey Delete\ntype ANN ONE\nkey Enter\ntype 1 ELM ST\nkey Enter\ntype SALEM, OR "
    "97301\nkey Enter\n"
    "key Enter\n";
const std::string kBrowse = "key M\nkey 2\n";
// A job of the tagged records, given time to end before the next key (it
// reads the keyboard for Esc between envelopes).
const std::string kTaggedJob = "key P\nkey T\nkey y\nwait 200\n";
// The envelope of the destination as it now is.
const std::string kPrint = "key P\nkey P\n";

struct Case {
  const char* name;
  std::string script;  // after the welcome screen; the program then quits
  std::vector<std::string> printed;
};

TEST(TypedDestination, TheBrowserAsksBeforeReplacingWhatWasTypedAndJobsKeepIt) {
  const Case cases[] = {
      // A question when leaving on another record; no keeps the typed address.
      {"typed, Esc, no",
       kTyped + kBrowse + "key Down\nkey Esc\nkey n\n" + kPrint,
       {"TYPED PERSON"}},
      {"typed, Esc, yes", kTyped + kBrowse + "key Down\nkey Esc\nkey y\n" + kPrint, {"BOB TWO"}},
      {"typed, Enter, no",
       kTyped + kBrowse + "key Down\nkey Enter\nkey N\n" + kPrint,
       {"TYPED PERSON"}},
      {"typed, right button, no",
       kTyped + kBrowse + "key Down\nclick 600 460 right\nkey n\n" + kPrint,
       {"TYPED PERSON"}},
      {"typed, Esc, another key",
       kTyped + kBrowse + "key Down\nkey Esc\nkey Esc\n" + kPrint,
       {"TYPED PERSON"}},
      {"pasted, Esc, no",
       kPasted + kBrowse + "key Down\nkey Esc\nkey n\n" + kPrint,
       {"PASTED PERSON"}},
      {"pasted, Esc, yes", kPasted + kBrowse + "key Esc\nkey Y\n" + kPrint, {"ANN ONE"}},
      // No question: each P below would answer one and leave the print undone.
      {"taken from the list",
       kBrowse + "key Down\nkey Esc\n" + kBrowse + "key End\nkey Esc\n" + kPrint,
       {"CY THREE"}},
      {"typed, then replaced by a record",
       kTyped + kBrowse + "key Down\nkey Esc\nkey y\n" + kBrowse + "key End\nkey Esc\n" + kPrint,
       {"CY THREE"}},
      {"typed, then added to the list",
       kTyped + "key M\nkey 1\n" + kBrowse + "key Esc\n" + kPrint,
       {"ANN ONE"}},
      {"typed as the record left on", kTypedAsRecord + kBrowse + "key Esc\n" + kPrint, {"ANN ONE"}},
      // A tagged job prints the tagged record and leaves the destination as it was.
      {"typed, tagged job",
       kTyped + kBrowse + "key Down\nkey Tab\nkey Esc\nkey n\n" + kTaggedJob + kPrint,
       {"BOB TWO", "TYPED PERSON"}},
      {"from the list, tagged job",
       kBrowse + "key Tab\nkey Down\nkey Esc\n" + kTaggedJob + kPrint,
       {"ANN ONE", "BOB TWO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string exe = portableBrevix(dir);
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << kList;
    std::ofstream(dir.file("input.txt")) << kPastWelcome << c.script << "key Q\n";
    const RunResult r =
        run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, {}, exe);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(printedNames(readFile(dir.file("LPT1.PCL"))), c.printed);
    EXPECT_EQ(readFile(dir.file("BRX.ML")).rfind(kList, 0), 0u)
        << "the list's records are as they were";
  }
}

}  // namespace
