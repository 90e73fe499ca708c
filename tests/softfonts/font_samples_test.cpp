// font_samples_test.cpp - the font sample sheet in its PCL bytes: the
// progress count, the header box, the small file left out, page breaks
// before a font, and the command-line job's exit codes.
#include "ports/printer_port.h"
#include "softfonts/font_samples.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "support/printer_capture.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string defaultFont(const char* name) { return readFile(std::string(BREVIX_BINARY_DIR) + "/" + name); }

size_t countOf(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

// The y of each font block: its name line is printed 30 dots below it.
std::vector<int> blockStarts(const std::string& pcl) {
  std::vector<int> ys;
  const std::regex nameLine("\x1b\\*p305x(\\d+)YFONT NAME: ---> ");
  for (std::sregex_iterator it(pcl.begin(), pcl.end(), nameLine), end; it != end; ++it)
    ys.push_back(std::stoi((*it)[1]) - 30);
  return ys;
}

// A name that lists like a file but can no longer be opened, as a font
// deleted after the list was made (a socket: even root cannot open it).
bool makeUnopenable(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

class FontSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(capture_.dir().path() + "/fonts/");
    std::filesystem::create_directory(capture_.dir().file("fonts"));
    resetSetup();
    setup.printerPort = 0;
  }
  std::string font(const std::string& name) const { return capture_.dir().path() + "/fonts/" + name; }
  // Prints the sheet; the progress and messages it showed.
  std::string print(bool expected = true) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(printFontSamples(), expected);
    return ::testing::internal::GetCapturedStderr();
  }
  PrinterCapture capture_;
};

TEST_F(FontSamples, FiveFontsCountedWithHeaderAndIds) {
  const char* names[] = {"BRXHB10.SFL", "BRXHB12.SFL", "BRXTB10.SFL", "BRXTB12.SFL", "EXTRA.USL"};
  for (const char* n : names) writeFile(font(n), defaultFont(n[0] == 'E' ? "BRXTB10.SFL" : n));
  fontsLoaded = 1;
  const std::string messages = print();
  for (int i = 1; i <= 5; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "PRINTING FONT %02d OF 05  --> %13s", i, names[i - 1]);
    EXPECT_NE(messages.find(line), std::string::npos) << line << "\n" << messages;
  }
  EXPECT_EQ(fontsLoaded, 0);
  const std::string pcl = capture_.bytes();
  EXPECT_EQ(pcl.rfind("\x1b" "E\x1b&l1o8d1E", 0), 0u) << "the sheet starts with a reset";
  EXPECT_EQ(countOf(pcl, "\x1b*c2625a220B"), 1u);
  EXPECT_NE(pcl.find("ALL LANDSCAPE (.SFL) FONTS FOUND IN THE " + capture_.dir().path() + "/fonts/ DIRECTORY"),
            std::string::npos);
  for (int i = 0; i < 5; ++i) {
    const std::string id = "\x1b*c" + std::to_string(1000 + i) + "D";
    EXPECT_EQ(countOf(pcl, id), 2u) << id;
    EXPECT_NE(pcl.find("\x1b(" + std::to_string(1000 + i) + "X"), std::string::npos);
  }
  const std::string fontBytes = defaultFont("BRXHB10.SFL");
  EXPECT_NE(pcl.find("\x1b*c1000D" + fontBytes + "\x1b*c1000D\x1b*c4F\x1b(1000X"), std::string::npos);
  EXPECT_NE(pcl.find("1234567890 ~`!@#$%^&*()_-+=|\\{}[]:;'<>,.?/  "), std::string::npos);
  EXPECT_EQ(blockStarts(pcl).front(), 272);
  EXPECT_EQ(pcl.substr(pcl.size() - 3), "\x0c\x1b" "E");
}

TEST_F(FontSamples, OneFontHasNoHeaderBox) {
  writeFile(font("ONLY.SFL"), defaultFont("BRXTB12.SFL"));
  print();
  const std::string pcl = capture_.bytes();
  EXPECT_EQ(pcl.find("\x1b*c2625a220B"), std::string::npos);
  EXPECT_EQ(pcl.find("FONTS FOUND IN THE"), std::string::npos);
  EXPECT_EQ(blockStarts(pcl), std::vector<int>{0});
}

TEST_F(FontSamples, SmallFileIsListedButNotPrinted) {
  writeFile(font("A.SFL"), defaultFont("BRXTB12.SFL"));
  writeFile(font("B.SFL"), std::string(999, 'x'));
  const std::string messages = print();
  EXPECT_NE(messages.find("PRINTING FONT 02 OF 02  -->         B.SFL"), std::string::npos) << messages;
  const std::string pcl = capture_.bytes();
  EXPECT_NE(pcl.find("\x1b*c1000D"), std::string::npos);
  EXPECT_EQ(pcl.find("\x1b*c1001D"), std::string::npos);
  EXPECT_EQ(countOf(pcl, "FONT NAME: --->"), 1u);
}

// The default font with another cell height, which sets the block's line height.
std::string withCellHeight(std::string font, int height) {
  const size_t header = font.find("\x1b)s");
  const size_t descriptor = font.find('W', header) + 1;
  if (header == std::string::npos || descriptor + 12 > font.size()) return {};
  font[descriptor + 10] = static_cast<char>(height >> 8);
  font[descriptor + 11] = static_cast<char>(height & 0xFF);
  return font;
}

// Where each font block stands in the stream and the page positions it used.
struct SampleBlock {
  size_t at = 0, end = 0;  // the name line, the line of signs
  int start = 0;           // y of the block
  int after = 0;           // y below it: the name strip, two sample lines, the gap
};

std::vector<SampleBlock> sampleBlocks(const std::string& pcl) {
  const std::regex nameLine("\x1b\\*p305x(\\d+)YFONT NAME: ---> "),
      letters("\x1b\\*p305x(\\d+)YABCDEFGHIJKLMNOPQRSTUVWXYZ "),
      signs("\x1b\\*p305x(\\d+)Y1234567890 ~");
  std::vector<SampleBlock> blocks;
  std::sregex_iterator n(pcl.begin(), pcl.end(), nameLine), l(pcl.begin(), pcl.end(), letters),
      s(pcl.begin(), pcl.end(), signs), end;
  for (; n != end && l != end && s != end; ++n, ++l, ++s) {
    SampleBlock b;
    b.at = static_cast<size_t>(n->position());
    b.end = static_cast<size_t>(s->position());
    b.start = std::stoi((*n)[1]) - 30;
    // The two sample lines are one font height apart.
    const int height = std::stoi((*s)[1]) - std::stoi((*l)[1]);
    b.after = b.start + 42 + 2 * height + 25;
    blocks.push_back(b);
  }
  return blocks;
}

TEST_F(FontSamples, NewPageBeforeAFontExactlyWhenYPassed2190) {
  // Heights chosen so that one block ends exactly on 2190 (no new page) and
  // a later one on 2191 (a new page), each block being 67 + 2 x height.
  static constexpr int kHeights[] = {
      126, 126, 126, 126, 126, 128,  // 272 + 6 blocks: 2190
      60,                            // starts on 2190, ends on 2377
      158, 158, 158, 158, 160,       // a new page: 272 + 5 blocks: 2191
      60,                            // a new page, with a header: 272 to 459
      60,                            // the last, on the same page
  };
  constexpr size_t kCount = sizeof kHeights / sizeof kHeights[0];
  const std::string base = defaultFont("BRXTB12.SFL");
  for (size_t i = 0; i < kCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%02zu.SFL", i);
    const std::string patched = withCellHeight(base, kHeights[i]);
    ASSERT_FALSE(patched.empty());
    writeFile(font(name), patched);
  }
  print();
  const std::string pcl = capture_.bytes();
  const std::vector<SampleBlock> blocks = sampleBlocks(pcl);
  ASSERT_EQ(blocks.size(), kCount);
  const std::string pageBreak = "\x0c\x1b" "E\x1b*c1F\x1b&l1o8d1E";
  std::vector<size_t> breaks;
  for (size_t p = pcl.find(pageBreak); p != std::string::npos; p = pcl.find(pageBreak, p + 1)) breaks.push_back(p);

  EXPECT_EQ(blocks[0].start, 272);
  EXPECT_EQ(blocks[5].after, 2190) << "the fonts give the heights they were made with";
  EXPECT_EQ(blocks[11].after, 2191);
  size_t newPages = 0;
  for (size_t i = 1; i < blocks.size(); ++i) {
    const SampleBlock &previous = blocks[i - 1], &block = blocks[i];
    SCOPED_TRACE("block " + std::to_string(i) + ", the one before ended on " + std::to_string(previous.after));
    bool newPage = false;
    for (size_t p : breaks) newPage = newPage || (p > previous.end && p < block.at);
    newPages += newPage;
    EXPECT_EQ(newPage, previous.after > 2190);
    if (newPage)
      EXPECT_EQ(block.start, i + 1 == blocks.size() ? 0 : 272) << "the top of a page, below its header";
    else
      EXPECT_EQ(block.start, previous.after) << "straight below the block before";
  }
  EXPECT_EQ(newPages, 2u);
  EXPECT_EQ(breaks.size(), newPages) << "no new page anywhere but before a font";
}

TEST_F(FontSamples, NoFontsPrintNothing) {
  const std::string messages = print(false);
  EXPECT_NE(messages.find("NO .SFL FONTS WERE FOUND!"), std::string::npos);
  EXPECT_EQ(capture_.bytes(), "");
}

TEST_F(FontSamples, FramedAndVanishedFontsLeaveTheRestAlone) {
  const std::string plain = defaultFont("BRXHB10.SFL");
  writeFile(font("A.SFL"), "\x1b*c9D" + plain + "\r\n(c) a font vendor\r\n");
  writeFile(font("B.SFL"), plain.substr(0, plain.size() - 4));  // damaged
  writeFile(font("C.SFL"), plain);
  ASSERT_TRUE(makeUnopenable(font("BB.SFL")));
  const std::string messages = print();
  EXPECT_NE(messages.find("ERROR: FONT " + font("B.SFL") + " IS CORRUPTED"), std::string::npos) << messages;
  EXPECT_NE(messages.find("ERROR: FONT " + font("BB.SFL") + " IS MISSING!"), std::string::npos) << messages;
  EXPECT_NE(messages.find("PRINTING FONT 04 OF 04"), std::string::npos) << messages;
  const std::string pcl = capture_.bytes();
  EXPECT_NE(pcl.find("\x1b*c1000D" + plain + "\x1b*c1000D"), std::string::npos);
  EXPECT_EQ(pcl.find("font vendor"), std::string::npos);
  EXPECT_EQ(pcl.find("\x1b*c1001D"), std::string::npos);
  EXPECT_EQ(pcl.find("\x1b*c1002D"), std::string::npos);
  EXPECT_NE(pcl.find("\x1b*c1003D" + plain + "\x1b*c1003D"), std::string::npos);
}

// [SECTION] command line ------------------------------------------------------------

TEST(PrintSamplesCommand, PrintsTheProgramsFontsAndTellsAFailure) {
  TempDir dir;
  RunResult ok = run_brevix(dir, {"--print-samples", "--lpt1=" + dir.file("out.pcl")});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  const std::string pcl = readFile(dir.file("out.pcl"));
  // The default fonts beside the program, in list order.
  for (const char* name : {"BRXHB10.SFL", "BRXHB12.SFL", "BRXTB10.SFL", "BRXTB12.SFL"})
    EXPECT_NE(pcl.find(std::string("FONT NAME: ---> ") + name), std::string::npos) << name;
  EXPECT_NE(ok.err.find("PRINTING FONT 04 OF 04"), std::string::npos) << ok.err;

  RunResult busy = run_brevix(dir, {"--print-samples", "--lpt1=" + dir.file("no/such/dir/out.pcl")});
  EXPECT_EQ(busy.exit_code, 1);
  EXPECT_NE(busy.err.find("brevix: the font samples were not printed: "), std::string::npos) << busy.err;
  EXPECT_EQ(busy.err.find("PRINTING FONT"), std::string::npos) << busy.err;

  RunResult both = run_brevix(dir, {"--print-samples", "--print"});
  EXPECT_EQ(both.exit_code, 2);
}

}  // namespace
