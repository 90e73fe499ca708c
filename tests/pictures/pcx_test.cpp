// pcx_test.cpp - PCX pictures: header verdicts, run-length decoding, the
// measuring of a picture and its download as a raster macro, on files made
// by netpbm and ImageMagick and on small fixtures written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/setup.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"
#include "ui/message_box.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<std::string>;  // rows of '#' (black) and '.' (white)

// [SECTION] fixtures ------------------------------------------------------------

struct HeaderFields {
  uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t bytesPerLine = 0;
  uint8_t manufacturer = 10, encoding = 1, bitsPerPixel = 1, planes = 1;
};

Bytes header(const HeaderFields& s) {
  Bytes h(128, 0);
  auto put = [&](int at, uint16_t v) {
    h[at] = static_cast<uint8_t>(v & 0xFF);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  h[0] = s.manufacturer;
  h[1] = 5;
  h[2] = s.encoding;
  h[3] = s.bitsPerPixel;
  put(4, s.xMin);
  put(6, s.yMin);
  put(8, s.xMax);
  put(10, s.yMax);
  h[65] = s.planes;
  put(66, s.bytesPerLine);
  return h;
}

// PCX run-length coding of one line: runs of up to 63, and a single byte
// with both top bits set goes out as a run of one.
void encodeLine(const Bytes& raw, Bytes& out) {
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t n = 1;
    while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) ++n;
    if (n > 1 || (raw[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
    out.push_back(raw[i]);
    i += n;
  }
}

// A file in the PCX convention (1 = white). Padding bits are written as 0,
// black, so that a reader that keeps them would show it.
Bytes pcxFile(const Picture& pic, int bytesPerLine, HeaderFields fields = {}) {
  const int width = static_cast<int>(pic[0].size());
  fields.xMax = static_cast<uint16_t>(fields.xMin + width - 1);
  fields.yMax = static_cast<uint16_t>(fields.yMin + pic.size() - 1);
  fields.bytesPerLine = static_cast<uint16_t>(bytesPerLine);
  Bytes file = header(fields);
  for (const std::string& row : pic) {
    Bytes raw(bytesPerLine, 0);
    for (int x = 0; x < width; ++x)
      if (row[x] == '.') raw[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    encodeLine(raw, file);
  }
  return file;
}

// The same picture under a white-then-black header palette, so black is
// stored as 1; the padding bits are 1 here, black by that palette.
Bytes whiteFirstPcxFile(const Picture& pic, int bytesPerLine) {
  const int width = static_cast<int>(pic[0].size());
  HeaderFields fields;
  fields.xMax = static_cast<uint16_t>(width - 1);
  fields.yMax = static_cast<uint16_t>(pic.size() - 1);
  fields.bytesPerLine = static_cast<uint16_t>(bytesPerLine);
  Bytes file = header(fields);
  const uint8_t palette[6] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
  std::copy(palette, palette + 6, file.begin() + 16);
  for (const std::string& row : pic) {
    Bytes raw(bytesPerLine, 0xFF);
    for (int x = 0; x < width; ++x)
      if (row[x] == '.') raw[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    encodeLine(raw, file);
  }
  return file;
}

// An asymmetric picture, so that a turn or a mirror shows: a frame open on
// the right, a diagonal and a block in the top left corner.
Picture testPicture(int width, int height) {
  Picture pic(height, std::string(width, '.'));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = y == 0 || y == height - 1 || x == 0;
      const bool diagonal = x == (y * width) / height;
      const bool block = x < 5 && y < 3;
      if (frame || diagonal || block) pic[y][x] = '#';
    }
  }
  return pic;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// A plain PBM (1 = black) of the picture.
void writePbm(const std::string& path, const Picture& pic) {
  std::string text = "P1\n" + std::to_string(pic[0].size()) + " " + std::to_string(pic.size()) + "\n";
  for (const std::string& row : pic) {
    for (char c : row) text += c == '#' ? '1' : '0';
    text += '\n';
  }
  writeFile(path, Bytes(text.begin(), text.end()));
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Without a display a message box also goes to stderr, trimmed of the
// spaces round its text.
bool shown(const std::string& messages, const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return messages.find(text.substr(first, last - first + 1) + "\n") != std::string::npos;
}

// [SECTION] reading the macro back ----------------------------------------------

struct Macro {
  std::string error;  // empty when the stream had the expected framing
  int rowBytes = 0;
  std::vector<Bytes> rows;
};

Macro parseMacro(const std::string& pcl, int macroId) {
  Macro m;
  const std::string head = "\x1b&f" + std::to_string(macroId) + "y0X\x1b*t300R\x1b*r1A";
  const std::string tail = "\x1b*rB\x1b&f1X";
  if (pcl.compare(0, head.size(), head) != 0) return m.error = "bad macro start", m;
  if (pcl.size() < head.size() + tail.size() || pcl.compare(pcl.size() - tail.size(), tail.size(), tail) != 0)
    return m.error = "bad macro end", m;
  std::size_t pos = head.size();
  const std::size_t end = pcl.size() - tail.size();
  while (pos < end) {
    int n = 0;
    if (std::sscanf(pcl.c_str() + pos, "\x1b*b%dW", &n) != 1) return m.error = "bad raster row", m;
    pos = pcl.find('W', pos) + 1;
    if (m.rows.empty()) m.rowBytes = n;
    if (n != m.rowBytes || pos + n > end) return m.error = "uneven raster rows", m;
    m.rows.emplace_back(pcl.begin() + pos, pcl.begin() + pos + n);
    pos += n;
  }
  return m;
}

// Raster row j is picture column dots - 1 - j; its bits are lines 0 down.
bool blackAt(const Macro& m, int line, int column) {
  const Bytes& row = m.rows[m.rows.size() - 1 - column];
  return (row[line / 8] >> (7 - line % 8)) & 1;
}

// Compares the macro with the picture; every padding column must be white.
void expectPicture(const Macro& m, const Picture& pic, int dots) {
  ASSERT_EQ(m.error, "");
  ASSERT_EQ(static_cast<int>(m.rows.size()), dots);
  const int lines = static_cast<int>(pic.size());
  ASSERT_EQ(m.rowBytes, (lines + 7) / 8);
  int wrong = 0;
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < dots; ++x) {
      const bool black = x < static_cast<int>(pic[y].size()) && pic[y][x] == '#';
      if (blackAt(m, y, x) != black && ++wrong <= 5)
        ADD_FAILURE() << "line " << y << " column " << x << (black ? " should be black" : " should be white");
    }
  EXPECT_EQ(wrong, 0);
  // Bits after the last line in a raster row are zero.
  for (const Bytes& row : m.rows)
    for (int bit = lines; bit < m.rowBytes * 8; ++bit)
      ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0);
}

class PcxJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::start(plat::StartOptions{plat::Backend::Batch, "", true}));
    saved_ = setup;
    setup.printerPort = 2;
    plat::printer_set_destination(2, dir_.file("lpt3.pcl"));
    for (auto& p : pictureSize) p = PictureSize{};
  }
  void TearDown() override {
    plat::printer_set_destination(2, "");
    setup = saved_;
    plat::stop();
  }
  void usePicture(int slot, const std::string& path) {
    std::snprintf(setup.pictureFile[slot], sizeof setup.pictureFile[slot], "%s", path.c_str());
  }
  std::string fixture(const std::string& name, const Bytes& bytes) {
    writeFile(dir_.file(name), bytes);
    return dir_.file(name);
  }
  std::string printed() {
    plat::printer_flush_all();
    return readPortFile(dir_.file("lpt3.pcl"));
  }
  // Downloads slot 0 as macro 207; the messages shown come back.
  std::string download(bool* sent) {
    testing::internal::CaptureStderr();
    *sent = downloadPicture(0, 207);
    return testing::internal::GetCapturedStderr();
  }
  TempDir dir_;
  ::Setup saved_{};
};

// [SECTION] decoding --------------------------------------------------------------

TEST(PcxDecode, DecodesLinesOfRunsAndLiterals) {
  const struct Case {
    const char* name;
    Bytes data;
    int bytesPerLine, pixelWidth;
    std::vector<Bytes> lines;  // expected lines, inverted
    bool endsEarly;            // the last line runs out of data
  } cases[] = {
      {"run of three black bytes", {0xC3, 0x00}, 3, 24, {{0xFF, 0xFF, 0xFF}}, false},
      {"literal inverted", {0x55, 0x0F}, 2, 16, {{0xAA, 0xF0}}, false},
      {"run of one carries a high byte", {0xC1, 0xC0, 0x3F}, 2, 16, {{0x3F, 0xC0}}, false},
      {"run of zero writes nothing", {0xC0, 0x12, 0x00}, 1, 8, {{0xFF}}, false},
      {"run cut at the line end", {0xC5, 0x00, 0x0F, 0x3C, 0x00}, 3, 24,
       {{0xFF, 0xFF, 0xFF}, {0xF0, 0xC3, 0xFF}}, false},
      {"runs across two lines", {0xC2, 0xFF, 0xC4, 0x00, 0xC2, 0xFF}, 3, 24,
       {{0x00, 0x00, 0xFF}, {0x00, 0x00}}, true},
      {"padding cleared", {0x00, 0x00}, 2, 12, {{0xFF, 0xF0}}, false},
      {"padding of whole bytes cleared", {0xC3, 0x00}, 3, 8, {{0xFF, 0x00, 0x00}}, false},
      {"no pixels at all", {0x00}, 1, 0, {{0x00}}, false},
      {"data ends before the line", {0x00}, 2, 16, {{0xFF}}, true},
      {"data ends inside a run", {0xC2}, 2, 16, {{}}, true},
      {"no data", {}, 1, 8, {{}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcxStream in;
    in.data = c.data.data();
    in.size = c.data.size();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // A guard byte on each side catches writes outside the line.
      Bytes buffer(c.bytesPerLine + 2, 0x5A);
      const bool last = i + 1 == c.lines.size();
      EXPECT_EQ(decodePcxRow(in, buffer.data() + 1, c.bytesPerLine, c.pixelWidth), !(last && c.endsEarly));
      EXPECT_EQ(buffer.front(), 0x5A);
      EXPECT_EQ(buffer.back(), 0x5A);
      const Bytes& want = c.lines[i];
      EXPECT_TRUE(std::equal(want.begin(), want.end(), buffer.begin() + 1)) << "line " << i;
    }
  }
}

// [SECTION] header verdicts ---------------------------------------------------

TEST(PcxVerdict, TellsWhatIsWrongWithAHeader) {
  const struct Case {
    const char* name;
    HeaderFields fields;
    std::size_t length;
    int verdict;
    uint32_t bytes;
  } cases[] = {
      {"plain picture", {0, 0, 99, 49, 14}, 128, kPcxAccepted, 700},
      {"only the fields read", {0, 0, 99, 49, 14}, 70, kPcxAccepted, 700},
      {"header cut short", {0, 0, 99, 49, 14}, 60, kPcxNotPcx, 0},
      {"rows from Ymin", {0, 10, 99, 59, 14}, 128, kPcxAccepted, 700},
      {"exactly 65534 bytes", {0, 0, 15, 32766, 2}, 128, kPcxAccepted, 65534},
      {"65535 bytes", {0, 0, 23, 21844, 3}, 128, kPcxTooLarge, 65535},
      {"not a PCX file", {0, 0, 99, 49, 14, 0x42}, 128, kPcxNotPcx, 0},
      {"not run-length encoded", {0, 0, 99, 49, 14, 10, 0}, 128, kPcxNotPcx, 0},
      {"four planes", {0, 0, 99, 49, 14, 10, 1, 1, 4}, 128, kPcxNotMono, 0},
      {"no planes", {0, 0, 99, 49, 14, 10, 1, 1, 0}, 128, kPcxNotMono, 700},
      {"eight bits a pixel", {0, 0, 99, 49, 100, 10, 1, 8, 1}, 128, kPcxNotMono, 5000},
      {"planes test comes after the manufacturer", {0, 0, 99, 49, 14, 0, 1, 1, 3}, 128, kPcxNotMono, 0},
      {"bottom above top", {0, 50, 99, 10, 14}, 128, kPcxNotPcx, 0},
      {"right edge left of the left", {50, 0, 10, 49, 14}, 128, kPcxNotPcx, 700},
      {"no bytes per line", {0, 0, 99, 49, 0}, 128, kPcxNotPcx, 0},
      {"wider than a width in dots can hold", {0, 0, 99, 9, 5000}, 128, kPcxNotPcx, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes h = header(c.fields);
    uint32_t bytes = 12345;
    EXPECT_EQ(pcxVerdict(h.data(), c.length, &bytes), c.verdict);
    EXPECT_EQ(bytes, c.bytes);
  }
}

// [SECTION] measuring ---------------------------------------------------------

TEST_F(PcxJob, MeasureReadsRowsAndPaddedWidth) {
  const struct Case {
    const char* name;
    Bytes file;
    int rows, dots;
  } cases[] = {
      {"100 x 50, 14 bytes a line", pcxFile(testPicture(100, 50), 14), 50, 112},
      {"Ymin 10 to Ymax 59", pcxFile(testPicture(100, 50), 14, HeaderFields{0, 10}), 50, 112},
      {"not a PCX file", header({0, 0, 99, 49, 14, 0x0B}), 0, 0},
      {"two planes", header({0, 0, 99, 49, 14, 10, 1, 1, 2}), 0, 0},
      {"header cut short", Bytes(100, 10), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usePicture(1, fixture("m.pcx", c.file));
    pictureSize[1] = {77, 77};
    measurePicture(1);
    EXPECT_EQ(pictureSize[1].rows, c.rows);
    EXPECT_EQ(pictureSize[1].dots, c.dots);
  }
  pictureSize[1] = {77, 77};
  usePicture(1, "");
  measurePicture(1);
  EXPECT_EQ(pictureSize[1].rows, 0) << "an empty slot";
  usePicture(1, dir_.file("missing.pcx"));
  pictureSize[1] = {77, 77};
  measurePicture(1);
  EXPECT_EQ(pictureSize[1].dots, 0) << "a missing file";
}

// [SECTION] download ----------------------------------------------------------

TEST_F(PcxJob, PaddedPictureBecomesOneRasterRowPerColumn) {
  const Picture pic = testPicture(100, 50);
  usePicture(0, fixture("pic.pcx", pcxFile(pic, 14)));
  bool sent = false;
  const std::string messages = download(&sent);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(shown(messages, " DOWNLOADING 112 x 50 PCX IMAGE: SIZE 700 ")) << messages;
  EXPECT_EQ(pictureSize[0].rows, 50);
  EXPECT_EQ(pictureSize[0].dots, 112);
  const Macro m = parseMacro(printed(), 207);
  EXPECT_EQ(m.rows.size(), 112u);
  EXPECT_EQ(m.rowBytes, 7);
  expectPicture(m, pic, 112);
  EXPECT_EQ(msg_count, 0);
}

TEST_F(PcxJob, PicturesWrittenByNetpbmPrintAsDrawn) {
  const struct Case {
    int width, height;
  } cases[] = {{100, 50}, {37, 23}, {8, 1}, {203, 9}};
  int macro = 207;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Picture pic = testPicture(c.width, c.height);
    const std::string pbm = dir_.file("in.pbm"), pcx = dir_.file("netpbm.pcx");
    writePbm(pbm, pic);
    ASSERT_TRUE(run("ppmtopcx " + pbm + " > " + pcx + " 2>/dev/null"));
    usePicture(0, pcx);
    const std::string before = printed();
    testing::internal::CaptureStderr();
    const bool sent = downloadPicture(0, macro);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent);
    measurePicture(0);
    const int dots = pictureSize[0].dots;
    EXPECT_GE(dots, c.width);
    EXPECT_LT(dots, c.width + 16);
    EXPECT_EQ(pictureSize[0].rows, c.height);
    expectPicture(parseMacro(printed().substr(before.size()), macro), pic, dots);
    macro = macro == 210 ? 207 : macro + 1;
  }
}

TEST_F(PcxJob, ColourPictureFromImageMagickIsRefused) {
  const std::string pcx = dir_.file("colour.pcx");
  ASSERT_TRUE(run("convert -size 40x20 xc:white -fill red -draw 'rectangle 5,5 20,15' " + pcx));
  Bytes head(128);
  std::FILE* f = std::fopen(pcx.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
  std::fclose(f);
  ASSERT_GT(head[65], 1) << "ImageMagick wrote a planar colour file";
  EXPECT_EQ(pcxVerdict(head.data(), head.size(), nullptr), kPcxNotMono);

  usePicture(0, pcx);
  bool sent = true;
  const std::string messages = download(&sent);
  EXPECT_FALSE(sent);
  EXPECT_TRUE(shown(messages, " ERROR: YOUR .PCX FILE MUST BE BLACK & WHITE ")) << messages;
  EXPECT_EQ(printed(), "");
  measurePicture(0);
  EXPECT_EQ(pictureSize[0].dots, 0);
}

TEST_F(PcxJob, DamagedFilesAreReportedAndTheNextPictureStillGoesOut) {
  const Bytes good = pcxFile(testPicture(30, 12), 4);
  Bytes shortHeader(good.begin(), good.begin() + 60);
  const struct Case {
    const char* name;
    Bytes file;  // empty: no file at all
    const char* message;
  } cases[] = {
      {"missing file", {}, " ERROR: CANNOT OPEN YOUR .PCX FILE "},
      {"header cut short", shortHeader, " ERROR: YOUR .PCX FILE IS NON-STANDARD "},
      {"not a PCX file", header({0, 0, 29, 11, 4, 0x0A + 1}), " ERROR: YOUR .PCX FILE IS NON-STANDARD "},
      {"not run-length encoded", header({0, 0, 29, 11, 4, 10, 0}), " ERROR: YOUR .PCX FILE IS NON-STANDARD "},
      {"four planes", header({0, 0, 29, 11, 4, 10, 1, 1, 4}), " ERROR: YOUR .PCX FILE MUST BE BLACK & WHITE "},
      {"eight bits a pixel", header({0, 0, 29, 11, 32, 10, 1, 8, 1}),
       " ERROR: YOUR .PCX FILE MUST BE BLACK & WHITE "},
      {"bottom above top", header({0, 40, 29, 11, 4}), " ERROR: YOUR .PCX FILE IS NON-STANDARD "},
      {"no bytes per line", header({0, 0, 29, 11, 0}), " ERROR: YOUR .PCX FILE IS NON-STANDARD "},
      {"65535 bytes", header({0, 0, 23, 21844, 3}), " ERROR: YOUR 65535 BYTE .PCX IS TOO LARGE - 65534 max "},
      {"rows past 16 bits", header({0, 0, 7, 65535, 1}), " ERROR: YOUR 65536 BYTE .PCX IS TOO LARGE - 65534 max "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usePicture(0, c.file.empty() ? dir_.file("missing.pcx") : fixture("bad.pcx", c.file));
    const std::string before = printed();
    bool sent = true;
    const std::string messages = download(&sent);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(shown(messages, c.message)) << messages;
    EXPECT_EQ(printed(), before) << "nothing is sent for a refused picture";
    EXPECT_EQ(msg_count, 0);
  }
  usePicture(0, fixture("good.pcx", good));
  bool sent = false;
  download(&sent);
  ASSERT_TRUE(sent);
  expectPicture(parseMacro(printed(), 207), testPicture(30, 12), 32);
}

TEST_F(PcxJob, TruncatedImageDataLeavesTheMissingLinesWhite) {
  const Picture pic = testPicture(100, 50);
  const Bytes whole = pcxFile(pic, 14);
  // Cut the data three bytes into line 20.
  const Bytes firstLines = pcxFile(Picture(pic.begin(), pic.begin() + 20), 14);
  const std::size_t cut = firstLines.size() + 3;
  usePicture(0, fixture("cut.pcx", Bytes(whole.begin(), whole.begin() + cut)));
  bool sent = false;
  download(&sent);
  ASSERT_TRUE(sent);
  Picture expected = pic;
  for (int y = 20; y < 50; ++y) expected[y] = std::string(100, '.');
  const Macro m = parseMacro(printed(), 207);
  // Line 20 holds its first few bytes; compare the lines before and after.
  ASSERT_EQ(m.error, "");
  ASSERT_EQ(m.rows.size(), 112u);
  for (int y = 0; y < 50; ++y) {
    if (y == 20) continue;
    for (int x = 0; x < 112; ++x) {
      const bool black = x < 100 && expected[y][x] == '#';
      ASSERT_EQ(blackAt(m, y, x), black) << "line " << y << " column " << x;
    }
  }
  for (int x = 100; x < 112; ++x) EXPECT_FALSE(blackAt(m, 20, x)) << "padding of the cut line";
}

TEST_F(PcxJob, PictureOfExactly65534BytesIsSent) {
  // 16 dots by 32767 lines, all white except the first and last line.
  HeaderFields fields{0, 0, 15, 32766, 2};
  Bytes file = header(fields);
  for (int y = 0; y < 32767; ++y) {
    const bool black = y == 0 || y == 32766;
    encodeLine(Bytes(2, black ? 0x00 : 0xFF), file);
  }
  usePicture(0, fixture("tall.pcx", file));
  bool sent = false;
  const std::string messages = download(&sent);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(shown(messages, "SIZE 65534")) << messages;
  const Macro m = parseMacro(printed(), 207);
  ASSERT_EQ(m.error, "");
  ASSERT_EQ(m.rows.size(), 16u);
  EXPECT_EQ(m.rowBytes, 4096);
  for (int x = 0; x < 16; ++x) {
    EXPECT_TRUE(blackAt(m, 0, x));
    EXPECT_TRUE(blackAt(m, 32766, x));
    EXPECT_FALSE(blackAt(m, 1, x));
    EXPECT_FALSE(blackAt(m, 16000, x));
  }
}

// [SECTION] palettes ----------------------------------------------------------

TEST(PcxPalette, BlackIsStoredAsOneOnlyWhenEntryZeroIsLighter) {
  const struct Case {
    const char* name;
    uint8_t entries[6];  // RGB of palette entries 0 and 1
    bool inkIsOne;
  } cases[] = {
      {"left all zero", {0, 0, 0, 0, 0, 0}, false},
      {"black then white", {0, 0, 0, 255, 255, 255}, false},
      {"white then black", {255, 255, 255, 0, 0, 0}, true},
      {"light grey then dark blue", {192, 192, 192, 0, 0, 128}, true},
      {"two whites", {255, 255, 255, 255, 255, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes h = header({0, 0, 7, 0, 1});
    std::copy(c.entries, c.entries + 6, h.begin() + 16);
    PcxHeader parsed;
    ASSERT_TRUE(parsePcxHeader(h.data(), h.size(), parsed));
    EXPECT_EQ(parsed.inkIsOne, c.inkIsOne);
    // The run C3 00 is three white bytes under such a palette.
    const Bytes data = {0xC3, 0x00};
    PcxStream in;
    in.data = data.data();
    in.size = data.size();
    in.flip = pcxInkFlip(parsed);
    Bytes line(3, 0x5A);
    ASSERT_TRUE(decodePcxRow(in, line.data(), 3, 24));
    EXPECT_EQ(line, Bytes(3, c.inkIsOne ? 0x00 : 0xFF));
  }
}

TEST_F(PcxJob, WhiteFirstPalettePrintsTheRightWayRound) {
  const Picture pic = testPicture(100, 50);
  usePicture(0, fixture("white_first.pcx", whiteFirstPcxFile(pic, 14)));
  bool sent = false;
  download(&sent);
  ASSERT_TRUE(sent);
  // Padding stored black by this palette still prints white.
  expectPicture(parseMacro(printed(), 207), pic, 112);
}

// A plain PPM (P3) as written by pnmtoplainpnm: true where a pixel is dark.
std::vector<std::vector<bool>> readPlainPpm(const std::string& text) {
  std::vector<std::vector<bool>> dark;
  std::istringstream in(text);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (magic != "P3" || width <= 0 || height <= 0) return dark;
  dark.assign(height, std::vector<bool>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0;
      in >> r >> g >> b;
      dark[y][x] = r + g + b < 3 * maxval / 2;
    }
  return dark;
}

// ImageMagick writes a two-colour picture as one plane of one bit under a
// black-then-white palette. It is printed as that palette says, which is how
// netpbm's pcxtoppm reads the same file.
TEST_F(PcxJob, OneBitPictureFromImageMagickPrintsAsItsPaletteSays) {
  const std::string gif = dir_.file("in.gif"), pcx = dir_.file("magick.pcx"), ppm = dir_.file("back.ppm");
  ASSERT_TRUE(run("convert -size 45x21 xc:white +antialias -fill black -draw 'rectangle 2,2 20,10' "
                  "-draw 'line 0,20 44,0' -type palette " + gif));
  ASSERT_TRUE(run("convert " + gif + " " + pcx));
  Bytes head(128);
  std::FILE* f = std::fopen(pcx.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
  std::fclose(f);
  ASSERT_EQ(head[3], 1) << "one bit a pixel";
  ASSERT_EQ(head[65], 1) << "one plane";
  EXPECT_EQ(pcxVerdict(head.data(), head.size(), nullptr), kPcxAccepted);

  ASSERT_TRUE(run("pcxtoppm " + pcx + " 2>/dev/null | pnmtoplainpnm > " + ppm));
  const std::string plain = readFile(ppm);
  const auto dark = readPlainPpm(plain);
  ASSERT_EQ(dark.size(), 21u);
  Picture expected(21, std::string(45, '.'));
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 45; ++x)
      if (dark[y][x]) expected[y][x] = '#';

  usePicture(0, pcx);
  bool sent = false;
  download(&sent);
  ASSERT_TRUE(sent);
  expectPicture(parseMacro(printed(), 207), expected, pictureSize[0].dots);
}

}  // namespace
