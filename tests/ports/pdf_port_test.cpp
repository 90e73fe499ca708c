// pdf_port_test.cpp - the rendering destinations read back with real
// tools: pdf:FILE documents (pages, page sizes, text, a document kept
// complete across jobs), the POSTNET bars of a PDF rasterised again against
// the PCL's own, pdf:|PROGRAM, png:PREFIX, and the program's command-line
// jobs to all of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "barcode/postnet.h"
#include "envelope/print_jobs.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/command_output.h"
#include "support/printer_capture.h"
#include "support/render_fixture.h"
#include "support/run_brevix.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

// [SECTION] reading back ----------------------------------------------------------

struct PdfInfo {
  int pages = -1;
  double width = 0, height = 0;  // points, of the page asked for
};

PdfInfo pdfInfo(const std::string& path, int page = 1) {
  PdfInfo info;
  const std::string out = commandOutput("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                  path + "'");
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)")) ||
      std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
    info.width = std::stod(m[1]);
    info.height = std::stod(m[2]);
  }
  return info;
}

std::string pdfText(const std::string& path, int page = 0) {
  const std::string range = page > 0 ? "-f " + std::to_string(page) + " -l " + std::to_string(page) + " " : "";
  return commandOutput("pdftotext " + range + "'" + path + "' -");
}

// A 1-bit picture: ink where a bit is set.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<bool> ink;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y) * width + x];
  }
};

// A binary PBM (P4) as pdftoppm -mono writes it.
Bitmap readPbm(const std::string& path) {
  Bitmap b;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic >> b.width >> b.height;
  in.get();
  if (magic != "P4" || b.width <= 0 || b.height <= 0) return Bitmap{};
  const int stride = (b.width + 7) / 8;
  std::vector<unsigned char> row(static_cast<size_t>(stride));
  b.ink.assign(static_cast<size_t>(b.width) * b.height, false);
  for (int y = 0; y < b.height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), stride);
    for (int x = 0; x < b.width; ++x) b.ink[static_cast<size_t>(y) * b.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return b;
}

Bitmap fromPage(const render::Page& page) {
  Bitmap b;
  b.width = page.width;
  b.height = page.height;
  b.ink.resize(static_cast<size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) b.ink[static_cast<size_t>(y) * b.width + x] = render::dotSet(page, x, y);
  return b;
}

struct Bar {
  int x, width, top, height;
  bool operator==(const Bar&) const = default;
};

// The bars inside a box: runs of inked columns, each with its extent.
std::vector<Bar> barsIn(const Bitmap& b, int x0, int y0, int w, int h) {
  std::vector<Bar> bars;
  bool inBar = false;
  for (int x = x0; x <= x0 + w; ++x) {
    int top = -1, bottom = -1;
    for (int y = y0; y < y0 + h && x < x0 + w; ++y)
      if (b.at(x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top >= 0) {
      if (!inBar) bars.push_back({x, 0, top, bottom - top + 1});
      Bar& bar = bars.back();
      ++bar.width;
      bar.top = std::min(bar.top, top);
      bar.height = std::max(bar.top + bar.height, bottom + 1) - bar.top;
    }
    inBar = top >= 0;
  }
  return bars;
}

// POSTNET: frame bars round groups of five, two of them full (7 4 2 1 0;
// 7 + 4 stands for 0). Empty when the bars are not a code.
std::string postnetDigits(const std::vector<Bar>& bars) {
  if (bars.size() < 7 || (bars.size() - 2) % 5 != 0) return "";
  int tallest = 0;
  for (const Bar& b : bars) tallest = std::max(tallest, b.height);
  std::string digits;
  static constexpr int kWeights[5] = {7, 4, 2, 1, 0};
  for (size_t i = 1; i + 1 < bars.size(); i += 5) {
    int value = 0, full = 0;
    for (int k = 0; k < 5; ++k)
      if (bars[i + k].height * 4 > tallest * 3) {
        value += kWeights[k];
        ++full;
      }
    if (full != 2) return "";
    digits += static_cast<char>('0' + (value == 11 ? 0 : value));
  }
  return digits;
}

// [SECTION] jobs in this process, through the real port -----------------------------

class RenderPort : public testing::Test {
 protected:
  void SetUp() override { rt::startJobTest(); }
  void TearDown() override { plat::printer_set_destination(0, dir.file("after.pcl")); }
  // One job of these bytes through port 0, as the channel sends them.
  bool sendJob(const std::string& bytes) {
    for (char c : bytes)
      if (!plat::printer_send(0, static_cast<uint8_t>(c))) return false;
    return plat::printer_end_job(0);
  }
  // The bytes of one envelope job, printed to a PCL file.
  std::string envelopePcl() {
    plat::printer_set_destination(0, dir.file("job.pcl"));
    EXPECT_TRUE(printEnvelopeJob(false));
    return readFile(dir.file("job.pcl"));
  }
  TempDir dir;
};

TEST_F(RenderPort, PdfFileHoldsEveryJobOfTheRunAndIsCompleteAfterEach) {
  const std::string pdf = dir.file("run.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  EXPECT_EQ(pdfInfo(pdf).pages, 1);
  std::string text = pdfText(pdf);
  for (int i = 0; i < 6 && setup.destAddress.line[i][0]; ++i)
    EXPECT_NE(text.find(setup.destAddress.line[i]), std::string::npos) << setup.destAddress.line[i];

  // The second job downloads nothing (the fonts are in the "printer"), so
  // its text can only come out in the fonts the first job sent.
  ASSERT_NE(fontsLoaded, 0);
  std::strcpy(setup.destAddress.line[0], "SECOND ENVELOPE LTD");
  ASSERT_TRUE(printEnvelopeJob(false));
  EXPECT_EQ(pdfInfo(pdf).pages, 2);
  EXPECT_NE(pdfText(pdf, 2).find("SECOND ENVELOPE LTD"), std::string::npos);
  EXPECT_EQ(pdfText(pdf, 1).find("SECOND ENVELOPE LTD"), std::string::npos);

  // A job with no page (the reset sent at the program's end) leaves the
  // file as it was, and no temporary file behind.
  struct stat before {}, after {};
  ASSERT_EQ(stat(pdf.c_str(), &before), 0);
  const std::string bytes = readFile(pdf);
  ASSERT_TRUE(sendJob("\x1b" "E"));
  ASSERT_EQ(stat(pdf.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(readFile(pdf), bytes);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "only run.pdf";
}

struct TrayCase {
  int paperSource;
  double width, height;  // points
};

class PdfPageSize : public RenderPort, public testing::WithParamInterface<TrayCase> {};

TEST_P(PdfPageSize, IsThePhysicalPageThePaperSizeCommandSelects) {
  const TrayCase& c = GetParam();
  setup.paperSource = c.paperSource;
  const std::string pdf = dir.file("tray.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  const PdfInfo info = pdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.width, c.width, 0.5);
  EXPECT_NEAR(info.height, c.height, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Trays, PdfPageSize,
                         testing::Values(TrayCase{1, 792, 612},     // letter, automatic feed
                                         TrayCase{2, 792, 612},     // letter, manual feed
                                         TrayCase{3, 684, 296.9},   // COM-10 envelope tray
                                         TrayCase{4, 540, 278.9},   // Monarch
                                         TrayCase{5, 649, 459.1},   // C5
                                         TrayCase{6, 623.5, 311.8}  // DL
                                         ),
                         [](const testing::TestParamInfo<TrayCase>& info) {
                           return "paperSource" + std::to_string(info.param.paperSource);
                         });

TEST_F(RenderPort, PostnetBarsFromThePdfMatchThePclBarForBar) {
  const std::string job = envelopePcl();
  const std::vector<render::Page> pages = render::renderAll(job);
  ASSERT_EQ(pages.size(), 1u);
  const std::string pdf = dir.file("bars.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(sendJob(job));
  commandOutput("pdftoppm -r 300 -mono '" + pdf + "' '" + dir.file("bars") + "'");
  const Bitmap fromPdf = readPbm(dir.file("bars-1.pbm"));
  ASSERT_EQ(fromPdf.width, 3300);
  ASSERT_EQ(fromPdf.height, 2550);

  const int x = geometry.barcodePos.x - 10, y = geometry.barcodePos.y - 20, w = 8 * 80 + 40, h = 70;
  const std::vector<Bar> pclBars = barsIn(fromPage(pages[0]), x, y, w, h);
  const std::vector<Bar> pdfBars = barsIn(fromPdf, x, y, w, h);
  std::string expected = barcodeText(setup.destAddress);  // A, the digits, B
  expected = expected.substr(1, expected.size() - 2);
  ASSERT_EQ(postnetDigits(pclBars), expected);
  EXPECT_EQ(postnetDigits(pdfBars), expected);
  ASSERT_EQ(pdfBars.size(), pclBars.size());
  for (size_t i = 0; i < pclBars.size(); ++i) {
    EXPECT_EQ(pdfBars[i], pclBars[i]) << "bar " << i << ": x " << pdfBars[i].x << " w " << pdfBars[i].width
                                      << " top " << pdfBars[i].top << " h " << pdfBars[i].height;
  }
}

// The date cairo stamps is the only difference two writes may have.
std::string withoutDate(std::string pdf) {
  return std::regex_replace(pdf, std::regex(R"(/CreationDate \([^)]*\))"), "");
}

// What poppler says of the file on its standard error while it reads the
// document and draws its last page.
std::string popplerComplaints(const std::string& pdf, int lastPage, const std::string& prefix) {
  return commandOutput("sh -c \"pdfinfo '" + pdf + "' 2>&1 >/dev/null; pdftoppm -r 30 -mono -f " +
                       std::to_string(lastPage) + " -l " + std::to_string(lastPage) + " '" + pdf + "' '" + prefix +
                       "' 2>&1\"");
}

TEST_F(RenderPort, PdfFileGrowsByEachJobsPagesAndIsValidAfterEveryJob) {
  const std::string pdf = dir.file("session.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  std::string before;
  for (int job = 1; job <= 5; ++job) {
    SCOPED_TRACE(job);
    const std::string name = "CUSTOMER NUMBER " + std::to_string(job);
    std::strcpy(setup.destAddress.line[0], name.c_str());
    ASSERT_TRUE(printEnvelopeJob(false)) << plat::printer_error(0);
    const std::string bytes = readFile(pdf);
    // Earlier jobs are never written again: the file only grows.
    EXPECT_EQ(bytes.compare(0, before.size(), before), 0);
    EXPECT_EQ(pdfInfo(pdf).pages, job);
    EXPECT_EQ(popplerComplaints(pdf, job, dir.file("page")), "");
    EXPECT_NE(pdfText(pdf, job).find(name), std::string::npos);
    if (job > 1) {
      EXPECT_EQ(pdfText(pdf, job - 1).find(name), std::string::npos);
    }
    before = bytes;
  }
}

// A page of a rule and a line of text, written to a rendering port.
bool writeTextPage(plat::PrinterRender* port, const std::string& text, std::string& why) {
  const std::string bytes = pcl("\\eE\\e*p300x300Y\\e*c100a100b0P\\e*p300x600Y" + text + "\f");
  return plat::render_port_write(port, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

TEST_F(RenderPort, AStoppedJobIsCutFromThePdfFile) {
  const std::string pdf = dir.file("cut.pdf");
  std::string why;
  plat::PrinterRender* port = plat::render_port_open("pdf:" + pdf, why);
  ASSERT_NE(port, nullptr) << why;
  auto job = [&](const std::string& text) { return writeTextPage(port, text, why); };
  int program = -1;
  ASSERT_TRUE(job("FIRST"));
  ASSERT_TRUE(plat::render_port_end_job(port, program, why)) << why;
  const std::string first = readFile(pdf);
  ASSERT_TRUE(job("SECOND"));
  plat::render_port_abort_job(port);
  EXPECT_EQ(readFile(pdf), first) << "the stopped job's page is cut off again";
  ASSERT_TRUE(job("THIRD"));
  ASSERT_TRUE(plat::render_port_end_job(port, program, why)) << why;
  plat::render_port_close(port);
  EXPECT_EQ(pdfInfo(pdf).pages, 2);
  EXPECT_EQ(popplerComplaints(pdf, 2, dir.file("cut")), "");
  EXPECT_NE(pdfText(pdf, 2).find("THIRD"), std::string::npos);
  EXPECT_EQ(pdfText(pdf).find("SECOND"), std::string::npos);
}

TEST_F(RenderPort, AJobThatCannotBeAppendedOnAFullDiskLeavesThePdfFileAsItWas) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
  const std::string pdf = disk.file("full.pdf");
  std::string why;
  plat::PrinterRender* port = plat::render_port_open("pdf:" + pdf, why);
  ASSERT_NE(port, nullptr) << why;
  auto job = [&](const std::string& text) {
    int program = -1;
    return writeTextPage(port, text, why) && plat::render_port_end_job(port, program, why);
  };
  ASSERT_TRUE(job("FIRST")) << why;
  const std::string first = readFile(pdf);
  disk.fill();
  EXPECT_FALSE(job("SECOND"));
  EXPECT_NE(why.find("the disk is full"), std::string::npos) << why;
  EXPECT_EQ(readFile(pdf), first);
  plat::render_port_close(port);
  EXPECT_EQ(disk.leftovers({"full.pdf"}), "");
}

TEST_F(RenderPort, PdfToAProgramIsTheDocumentPdfFileWrites) {
  const std::string job = envelopePcl();
  const std::string viaFile = dir.file("file.pdf"), viaProgram = dir.file("program.pdf");
  plat::printer_set_destination(0, "pdf:" + viaFile);
  ASSERT_TRUE(sendJob(job));
  plat::printer_set_destination(0, "pdf:|sh -c cat>" + viaProgram);
  ASSERT_TRUE(sendJob(job)) << plat::printer_error(0);
  ASSERT_TRUE(fileExists(viaProgram));
  EXPECT_EQ(pdfInfo(viaProgram).pages, 1);
  EXPECT_EQ(withoutDate(readFile(viaProgram)), withoutDate(readFile(viaFile)));

  // A job with no page starts no program.
  ASSERT_TRUE(std::filesystem::remove(viaProgram));
  ASSERT_TRUE(sendJob("\x1b" "E"));
  EXPECT_FALSE(fileExists(viaProgram));
}

TEST_F(RenderPort, AProgramThatFailsFailsTheJobWithItsReason) {
  plat::printer_set_destination(0, "pdf:|false");
  EXPECT_FALSE(printEnvelopeJob(false));
  EXPECT_NE(plat::printer_error(0).find("LPT1 (pdf:|false)"), std::string::npos) << plat::printer_error(0);
  EXPECT_NE(plat::printer_error(0).find("status 1"), std::string::npos) << plat::printer_error(0);
  // The port takes the next job: a program that reads it prints it.
  const std::string out = dir.file("next.pdf");
  plat::printer_set_destination(0, "pdf:|sh -c cat>" + out);
  EXPECT_TRUE(printEnvelopeJob(false)) << plat::printer_error(0);
  EXPECT_EQ(pdfInfo(out).pages, 1);
}

struct BadDestination {
  const char* name;
  const char* destination;
  const char* why;  // in printer_error
};

class UnusableDestination : public RenderPort, public testing::WithParamInterface<BadDestination> {};

TEST_P(UnusableDestination, ReadsAsBusySoTheJobNeverStarts) {
  std::string destination = GetParam().destination;
  const size_t at = destination.find("DIR");
  if (at != std::string::npos) destination.replace(at, 3, dir.path());
  plat::printer_set_destination(0, destination);
  EXPECT_EQ(plat::printer_status(0) & 0x80, 0);
  EXPECT_NE(plat::printer_error(0).find(GetParam().why), std::string::npos) << plat::printer_error(0);
  EXPECT_FALSE(printEnvelopeJob(false));
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, UnusableDestination,
    testing::Values(BadDestination{"missingProgram", "pdf:|brevix-no-such-program -x", "not found"},
                    BadDestination{"noProgram", "pdf:|", "no program"},
                    BadDestination{"pdfInMissingDirectory", "pdf:DIR/missing/out.pdf", "No such file"},
                    BadDestination{"pngInMissingDirectory", "png:DIR/missing/page", "No such file"},
                    BadDestination{"noFile", "pdf:", "no file"},
                    BadDestination{"envelopeMissingProgram", "pdf-envelope:|brevix-no-such-program", "not found"},
                    BadDestination{"envelopeNoProgram", "pdf-envelope:|", "no program named after 'pdf-envelope:|'"},
                    BadDestination{"envelopeNoFile", "pdf-envelope:", "no file named after 'pdf-envelope:'"},
                    BadDestination{"envelopePngInMissingDirectory", "png-envelope:DIR/missing/page", "No such file"}),
    [](const testing::TestParamInfo<BadDestination>& info) { return std::string(info.param.name); });

TEST_F(RenderPort, PngPagesAreNumberedOnAcrossJobs) {
  const std::string prefix = dir.file("page");
  plat::printer_set_destination(0, "png:" + prefix);
  ASSERT_TRUE(printEnvelopeJob(false));
  ASSERT_TRUE(printEnvelopeJob(true));  // the test sheet: a second page
  Shot first, second;
  ASSERT_TRUE(read_png(prefix + "-001.png", first));
  ASSERT_TRUE(read_png(prefix + "-002.png", second));
  EXPECT_FALSE(fileExists(prefix + "-003.png"));
  EXPECT_EQ(first.width, 3300);
  EXPECT_EQ(first.height, 2550);
  // The test sheet has the envelope's outline: ink on its left edge, which
  // lies 60 dots right of the corner's x (the landscape logical page's offset).
  EXPECT_EQ(second.at(60 + geometry.originX, geometry.originY + geometry.height / 2), 0x000000u);
  EXPECT_EQ(first.at(60 + geometry.originX, geometry.originY + geometry.height / 2), 0xFFFFFFu);
}

TEST_F(RenderPort, CopiesArePrintedSheetsInEveryDestination) {
  copies = 3;
  const std::string pdf = dir.file("copies.pdf"), prefix = dir.file("copy");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  EXPECT_EQ(pdfInfo(pdf).pages, 3);
  EXPECT_NE(pdfText(pdf, 3).find(setup.destAddress.line[0]), std::string::npos);
  ASSERT_TRUE(printEnvelopeJob(true));  // the test sheet asks for one copy
  EXPECT_EQ(pdfInfo(pdf).pages, 4);
  fontsLoaded = 0;
  plat::printer_set_destination(0, "png:" + prefix);
  ASSERT_TRUE(printEnvelopeJob(false));
  EXPECT_TRUE(fileExists(prefix + "-003.png"));
  EXPECT_FALSE(fileExists(prefix + "-004.png"));
}

TEST_F(RenderPort, InternalFontTextIsEmbeddedOutlineTextInThePdf) {
  useInternalFonts(false);
  const std::string pdf = dir.file("internal.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  // Courier medium and bold, as Courier's metric clone, each embedded once.
  const std::string fonts = commandOutput("pdffonts '" + pdf + "'");
  for (const char* face : {"NimbusMonoPS-Regular ", "NimbusMonoPS-Bold "}) {
    const size_t at = fonts.find(face);
    ASSERT_NE(at, std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(face, at + 1), std::string::npos) << "once: " << fonts;
    EXPECT_NE(fonts.substr(at, fonts.find('\n', at) - at).find(" yes "), std::string::npos) << "embedded";
  }
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find(returnAddressInUse().line[0]), std::string::npos) << text;
  EXPECT_NE(text.find(setup.destAddress.line[0]), std::string::npos) << text;
}

// [SECTION] the program's own jobs ---------------------------------------------------

void writeList(const std::string& path, int records) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= records; ++i)
    out << "*\r\nCUSTOMER NUMBER " << i << "\r\n" << i << "0 MAPLE ROAD\r\nSPRINGFIELD, IL 6270" << i << "\r\n";
  out << "*\r\n";
}

TEST(RenderCommand, PrintToPdfGivesOneLetterPageWithTheAddress) {
  TempDir dir;
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=pdf:out.pdf"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const PdfInfo info = pdfInfo(dir.file("out.pdf"));
  EXPECT_EQ(info.pages, 1);
  EXPECT_DOUBLE_EQ(info.width, 792);
  EXPECT_DOUBLE_EQ(info.height, 612);
  resetSetup();
  const std::string text = pdfText(dir.file("out.pdf"));
  for (int i = 0; i < 6 && setup.destAddress.line[i][0]; ++i)
    EXPECT_NE(text.find(setup.destAddress.line[i]), std::string::npos) << setup.destAddress.line[i];
}

TEST(RenderCommand, PrintListGivesAPagePerRecordAsPdfAndAsPng) {
  TempDir dir;
  writeList(dir.file("list.ml"), 3);
  RunResult r = run_brevix(dir, {"USER", "--print-list", dir.file("list.ml"), "--lpt1=pdf:list.pdf"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(pdfInfo(dir.file("list.pdf")).pages, 3);
  for (int page = 1; page <= 3; ++page)
    EXPECT_NE(pdfText(dir.file("list.pdf"), page).find("CUSTOMER NUMBER " + std::to_string(page)), std::string::npos);

  r = run_brevix(dir, {"USER", "--print-list", dir.file("list.ml"), "--lpt1=png:env"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* name : {"env-001.png", "env-002.png", "env-003.png"}) {
    Shot shot;
    EXPECT_TRUE(read_png(dir.file(name), shot)) << name;
    EXPECT_EQ(shot.width, 3300);
  }
  EXPECT_FALSE(fileExists(dir.file("env-004.png")));
  EXPECT_FALSE(fileExists(dir.file("LPT1.PCL")));
}

TEST(RenderCommand, PrintToAMissingProgramFailsWithTheReason) {
  TempDir dir;
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=pdf:|brevix-no-such-program"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("brevix-no-such-program"), std::string::npos) << r.err;
}

}  // namespace
