// imb_command_test.cpp - the real program and the Intelligent Mail barcode:
// --imb-encode against the USPS worked examples, --imb and --imb-serial on a
// list job, and a list job killed at its end whose stored next serial stays
// above every serial it printed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "print/imb.h"
#include "print/imb_print.h"
#include "print/pcl_reader.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

// The bar letters of every IMb on the page stream, envelope after envelope.
std::vector<std::string> barcodesIn(const std::string& stream) {
  std::vector<std::string> out;
  std::vector<PclMark> rules;
  for (const PclMark& m : readPcl(stream).marks)
    if (m.kind == PclMark::Rule && m.w == kImbBarWidth) rules.push_back(m);
  for (size_t first = 0; first + kImbBarCount <= rules.size(); first += kImbBarCount) {
    int top = rules[first].y;
    for (size_t i = first; i < first + kImbBarCount; ++i) top = std::min(top, rules[i].y);
    std::string letters;
    for (size_t i = first; i < first + kImbBarCount; ++i) {
      const bool up = rules[i].y == top, down = rules[i].y + rules[i].h == top + kImbFullBar;
      letters += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    out.push_back(letters);
  }
  return out;
}

std::string bars(const char* mailer, const char* service, uint32_t serial, const std::string& zip) {
  std::string tracking, error;
  EXPECT_TRUE(imbTrackingCode("00", service, mailer, serial, tracking, error)) << error;
  ImbBars b;
  EXPECT_TRUE(imbEncode(tracking, zip, b, error)) << error;
  return b.bar;
}

// Records whose ZIP codes are 10000 + n.
void writeList(const TempDir& dir, int records) {
  std::ofstream list(dir.file("people.ml"), std::ios::binary);
  list << "*\r\n";
  for (int n = 0; n < records; ++n)
    list << "PERSON " << n << "\r\n" << n << " MAIN ST\r\nANYTOWN ST " << 10000 + n << "\r\n*\r\n";
}

TEST(ImbEncodeCommand, WorkedExamplesAndBadFields) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  };
  const Case cases[] = {
      {{"01234567094987654321"}, 0, "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT\n", ""},
      {{"01234567094987654321", "01234"}, 0, "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT\n", ""},
      {{"01234567094987654321", "012345678"}, 0,
       "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA\n", ""},
      {{"01234567094987654321", "01234567891"}, 0,
       "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA\n", ""},
      {{"0123456709498765432"}, 1, "", "tracking code"},
      {{"07234567094987654321"}, 1, "", "barcode ID"},
      {{"01234567094987654321", "1234"}, 1, "", "routing code"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--imb-encode"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_brevix(dir, args);
    EXPECT_EQ(r.exit_code, c.code) << c.args[0];
    EXPECT_EQ(r.out, c.out);
    if (!c.err.empty()) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
  }
}

TEST(ImbPrintOptions, ListJobCountsUpFromTheGivenSerialAndSavesNothing) {
  TempDir dir;
  writeList(dir, 3);
  const RunResult r = run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--imb", "123456,270",
                                       "--imb-serial", "5", "--lpt1=" + dir.file("out.pcl")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> printed = barcodesIn(readFile(dir.file("out.pcl")));
  ASSERT_EQ(printed.size(), 3u);
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(printed[n], bars("123456", "270", 5 + n, std::to_string(10000 + n))) << n;
  EXPECT_FALSE(fileExists(dir.file("BRX.IMB")));

  struct Bad {
    std::vector<std::string> args;
    const char* reason;
  };
  const Bad bad[] = {
      {{"--print", "--imb", "12345,270", "--imb-serial", "1"}, "mailer ID"},
      {{"--print", "--imb", "123456", "--imb-serial", "1"}, "service type"},
      {{"--print", "--imb", "123456,270,07", "--imb-serial", "1"}, "barcode ID"},
      {{"--print", "--imb", "123456,270"}, "--imb-serial"},
      {{"--print", "--imb", "123456,270", "--imb-serial", "1000000000"}, "--imb-serial"},
  };
  for (const Bad& b : bad) {
    const RunResult e = run_brevix(dir, b.args);
    EXPECT_EQ(e.exit_code, 2) << b.reason;
    EXPECT_NE(e.err.find(b.reason), std::string::npos) << e.err;
  }
}

TEST(ImbSerials, KilledListJobLeavesTheNextSerialAboveEveryPrintedOne) {
  TempDir dir;
  writeList(dir, 31);
  std::ofstream(dir.file("BRX.IMB"), std::ios::binary) << "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 123456 4000\r\n";
  // The printer takes the whole job, then kills the program before it can
  // end on its own: the job's numbers must have been stored already.
  std::ofstream(dir.file("killer.sh")) << "cat > got.pcl\nkill -9 $PPID\n";
  const RunResult r =
      run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--lpt1=|/bin/sh killer.sh"});
  EXPECT_NE(r.exit_code, 0) << "killed";
  const std::vector<std::string> printed = barcodesIn(readFile(dir.file("got.pcl")));
  ASSERT_EQ(printed.size(), 31u);
  for (int n = 0; n < 31; ++n)
    EXPECT_EQ(printed[n], bars("123456", "270", 4000 + n, std::to_string(10000 + n))) << n;
  EXPECT_NE(readFile(dir.file("BRX.IMB")).find("\r\n1 IMB 00 270 123456 4031\r\n"), std::string::npos)
      << readFile(dir.file("BRX.IMB"));
}

}  // namespace
