// imb_command_test.cpp - the real program and the Intelligent Mail barcode:
// --imb-encode against the USPS worked examples, --imb and --imb-serial on a
// list job, and a list job killed at its end whose stored next serial stays
// above every serial it printed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "barcode/imb.h"
#include "barcode/imb_print.h"
#include "model/imb_settings.h"
#include "support/pcl_reader.h"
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

std::string bars(const char* mailer, const char* service, uint32_t serial, const std::string& zip,
                 const char* barcodeId = "00") {
  std::string tracking, error;
  EXPECT_TRUE(imbTrackingCode(barcodeId, service, mailer, serial, tracking, error)) << error;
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

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ImbPrintOptions, MailerIdAloneTakesTheSetupsServiceTypeAndBarcodeId) {
  TempDir dir;
  writeFile(dir.file("ONE.ML"), "*\r\nJOHN DOE\r\n1 MAIN ST\r\nANYTOWN ST 12345\r\n*\r\n");
  writeFile(dir.file("BRX.IMB"), "BREVIX IMB SETTINGS 1\r\n1 POSTNET 01 300 654321 77\r\n");
  const RunResult r = run_brevix(dir, {"USER", "--print-list", dir.file("ONE.ML"), "--imb", "123456", "--imb-serial",
                                       "9", "--lpt1=" + dir.file("out.pcl")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(barcodesIn(readFile(dir.file("out.pcl"))),
            std::vector<std::string>{bars("123456", "300", 9, "12345", "01")});
  EXPECT_NE(readFile(dir.file("BRX.IMB")).find("654321 77\r\n"), std::string::npos) << "nothing saved";

  // A setup line without a service type: the user is told to give one.
  writeFile(dir.file("BRX.IMB"), "BREVIX IMB SETTINGS 1\r\n1 POSTNET - - - 0\r\n");
  const RunResult e = run_brevix(dir, {"USER", "--print-list", dir.file("ONE.ML"), "--imb", "123456",
                                       "--imb-serial", "9", "--lpt1=" + dir.file("refused.pcl")});
  EXPECT_EQ(e.exit_code, 2);
  EXPECT_NE(e.err.find("SERVICETYPE"), std::string::npos) << e.err;
  EXPECT_FALSE(fileExists(dir.file("refused.pcl")));
}

TEST(ImbPrintOptions, ListJobWhoseSerialsRunOutIsRefusedWhole) {
  TempDir dir;
  writeList(dir, 2);
  const RunResult r = run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--imb", "912345678,270",
                                       "--imb-serial", "999999", "--lpt1=" + dir.file("out.pcl")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("nothing was printed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("serial number"), std::string::npos) << r.err;
  EXPECT_TRUE(!fileExists(dir.file("out.pcl")) || readFile(dir.file("out.pcl")).empty());

  // The last serial that fits still prints.
  const RunResult ok = run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--imb", "912345678,270",
                                        "--imb-serial", "999998", "--lpt1=" + dir.file("out.pcl")});
  ASSERT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_EQ(barcodesIn(readFile(dir.file("out.pcl"))).size(), 2u);
}

TEST(ImbPrintOptions, DamagedSettingsAreToldOnceAndPrintPostnet) {
  TempDir dir;
  writeList(dir, 3);
  writeFile(dir.file("BRX.IMB"), "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 12345X 9\r\n");
  const std::string told = "ERROR: BRX.IMB IS DAMAGED - POSTNET BARCODES ARE PRINTED";
  const RunResult one = run_brevix(dir, {"USER", "--print", "--lpt1=" + dir.file("one.pcl")});
  ASSERT_EQ(one.exit_code, 3) << one.err;  // printed, with warnings
  EXPECT_EQ(occurrences(one.err, told), 1u) << one.err;
  const RunResult list =
      run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--lpt1=" + dir.file("list.pcl")});
  ASSERT_EQ(list.exit_code, 3) << list.err;
  EXPECT_EQ(occurrences(list.err, told), 1u) << list.err;
  EXPECT_TRUE(barcodesIn(readFile(dir.file("list.pcl"))).empty());
}

TEST(ImbSerials, KilledAfterTheFirstEnvelopeLeavesTheNextSerialAboveThePrintedOnes) {
  TempDir dir;
  writeList(dir, 31);
  const std::string settings = "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 123456 4000\r\n";
  // The whole job once, to learn where its second envelope begins.
  writeFile(dir.file("BRX.IMB"), settings);
  ASSERT_EQ(run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--lpt1=" + dir.file("all.pcl")}).exit_code,
            0);
  const std::string all = readFile(dir.file("all.pcl"));
  const size_t second = all.find("PERSON 1\r") == std::string::npos ? all.find("PERSON 1") : all.find("PERSON 1\r");
  ASSERT_NE(second, std::string::npos);

  writeFile(dir.file("BRX.IMB"), settings);
  std::ofstream(dir.file("killer.sh")) << "head -c " << second + 8 << " > got.pcl\nkill -9 $PPID\n";
  run_brevix(dir, {"USER", "--print-list", dir.file("people.ml"), "--lpt1=|/bin/sh killer.sh"});
  const std::vector<std::string> printed = barcodesIn(readFile(dir.file("got.pcl")));
  ASSERT_GE(printed.size(), 1u);
  ASSERT_LT(printed.size(), 31u);
  for (size_t n = 0; n < printed.size(); ++n)
    EXPECT_EQ(printed[n], bars("123456", "270", 4000 + n, std::to_string(10000 + n))) << n;
  ImbSettings stored;
  ASSERT_EQ(readImbSettings(dir.file("BRX.IMB"), stored), ImbFileStatus::Loaded);
  EXPECT_GT(stored.slot[0].nextSerial, 4000u + printed.size() - 1);
}

}  // namespace
