// font_samples.cpp - the font sample sheet and its command-line job. Each
// font is downloaded under ID 1000 + its list position and printed below a
// grey strip with its file name; pages break before a font, never inside.
#include "softfonts/font_samples.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/data_file_check.h"
#include "pcl/job_warnings.h"
#include "pcl/print_notice.h"
#include "pcl/stop_signals.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ports/printer_port.h"
#include "softfonts/soft_font.h"
#include "softfonts/soft_font_files.h"
#include "ui/message_box.h"

namespace {

constexpr int kFirstSampleId = 1000;
constexpr uint32_t kSmallestFont = 1000;  // bytes; smaller files are listed only
constexpr int kPageBreakY = 2190;
constexpr int kHeaderHeight = 272;

constexpr const char* kSampleLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ";
constexpr const char* kSampleSigns = "1234567890 ~`!@#$%^&*()_-+=|\\{}[]:;'<>,.?/  ";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

void printSampleHeader() {
  sendCommand("*p300x30Y");
  sendCommand("*c2625a220B");
  sendCommand("*c15g2P");
  drawBox(300, 30, 2625, 220, 7);
  sendCommand("(10U");
  sendCommand("(s0p10.00h12.0v0s0b3T");
  printAt(450, 100, formatted("ALL LANDSCAPE (.SFL) FONTS FOUND IN THE %s DIRECTORY", programDir().c_str()).c_str());
  printAt(450, 150, "BREVIX ENVELOPE PRINTING - SOFT FONT SAMPLE SHEET");
  printAt(450, 200, "EACH FONT: ITS FILE NAME, THEN ITS LETTERS, DIGITS AND SIGNS");
}

// The whole file, or nothing after its message.
bool readFontFile(const char* name, std::unique_ptr<uint8_t[]>& buffer, size_t& size) {
  const std::string path = programPath(name);
  std::string why;
  FilePtr file(plat::open_data_stream(path, why));
  if (!file) {
    // Listed a moment ago and gone now: the sheet goes on without it.
    printNotice(10, formatted(" ERROR: FONT %s IS MISSING! ", path.c_str()).c_str(), 3000);
    noteJobWarning(std::string("soft font ") + name + " left out");
    return false;
  }
  long length = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) length = std::ftell(file.get());
  std::rewind(file.get());
  if (length >= 0 && static_cast<unsigned long>(length) <= kSoftFontMaxFile) {
    buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1]);
  }
  if (!buffer) {
    printNotice(10, " ERROR: NOT ENOUGH MEMORY TO READ FONT ", 3000);
    noteJobWarning(std::string("soft font ") + name + " left out");
    return false;
  }
  size = std::fread(buffer.get(), 1, static_cast<size_t>(length), file.get());
  return true;
}

// One font's block at page position y; y moves below it.
void printFontSample(const char* name, int position, int& y) {
  const int id = kFirstSampleId + position;
  const std::string path = programPath(name);
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  {
    std::string why;
    FilePtr probe(plat::open_data_stream(path, why));
    if (probe && std::fseek(probe.get(), 0, SEEK_END) == 0 && std::ftell(probe.get()) < static_cast<long>(kSmallestFont))
      return;
  }
  if (!readFontFile(name, buffer, size)) return;
  // A damaged file would make the printer take the sample text as font
  // data; framing around the font is left out.
  SoftFontSummary summary;
  if (checkSoftFont(buffer.get(), size, &summary) != SoftFontError::none) {
    printNotice(10, formatted(" ERROR: FONT %s IS CORRUPTED ", path.c_str()).c_str(), 3000);
    noteJobWarning(std::string("soft font ") + name + " left out");
    return;
  }
  readSoftFontMetrics(name);

  sendCommand("(10U");
  sendCommand("(s0p10.00h12.0v0s3b3T");
  printAt(305, y + 30, formatted("FONT NAME: ---> %s ", name).c_str());
  drawBox(300, y - 5, 2625, 2 * fontHeightDots + 52, 3);
  drawBox(300, y - 5, 2625, 45, 3);
  sendCommand(formatted("*p300x%dY", y - 5).c_str());
  sendCommand("*c2625a45b10g2P");
  y += 42;

  const std::string idCommand = formatted("*c%dD", id);
  sendCommand(idCommand.c_str());
  for (size_t i = summary.fontBegin; i < summary.fontEnd; ++i) sendByte(buffer[i]);
  buffer.reset();
  sendCommand(idCommand.c_str());
  sendCommand("*c4F");

  selectFontId(id);
  printAt(305, y + fontAscentDots, kSampleLetters);
  y += fontHeightDots;
  printAt(305, y + fontAscentDots, kSampleSigns);
  y += fontHeightDots + 25;
}

}  // namespace

bool printFontSamples() {
  msg_box(0, 10, 0, "Scanning for *.SFL FONTS in the BRX Directory", 1);
  int y = 0;
  scanSoftFonts();
  msg_box_close();
  const int count = softFontList.count;
  if (count == 0) {
    printNotice(10, "NO .SFL FONTS WERE FOUND!", 3000);
    return false;
  }
  sendCommand("E");
  fontsLoaded = 0;
  sendCommand("&l1o8d1E");
  for (int i = 0; i < count; ++i) {
    if (y > kPageBreakY) {
      formFeed();
      sendCommand("E");
      sendCommand("*c1F");
      sendCommand("&l1o8d1E");
      y = 0;
    }
    // A page that begins with the last font has no header box.
    if (y == 0 && i != count - 1) {
      printSampleHeader();
      y = kHeaderHeight;
    }
    msg_box(0, 10, 0, formatted(" PRINTING FONT %02d OF %02d  --> %13s ", i + 1, count, softFontList.name[i]).c_str(), 1);
    printFontSample(softFontList.name[i], i, y);
    msg_box_close();
    if (plat::key_waiting() && plat::read_key() == plat::kKeyEsc) break;
    if (stopSignal() != 0) break;  // a command-line job asked to stop: after this font
  }
  if (y != 0) formFeed();
  sendCommand("E");
  return finishPrinterJob();
}

int runPrintSamplesCommand(const CommandLine&) {
  plat::StartOptions options;
  options.backend = plat::Backend::Batch;
  if (!plat::start(options)) {
    std::fprintf(stderr, "brevix: %s\n", plat::last_error().c_str());
    return 1;
  }
  // The defaults until the setup file is read by command-line jobs.
  resetSetup();
  const int port = setup.printerPort;
  std::string why;
  bool printed = false;
  clearJobWarnings();
  StopSignals stops;  // the sample under way is finished whatever comes
  scanSoftFonts();
  std::vector<std::string> fonts;
  for (int i = 0; i < softFontList.count; ++i) fonts.push_back(programPath(softFontList.name[i]));
  if (refuseSpecialFiles(fonts)) {
    plat::stop();
    return 1;
  }
  if (!printerReady()) {
    why = plat::printer_error(port);
    if (why.empty()) why = "the printer is busy or offline";
  } else {
    scanSoftFonts();
    if (softFontList.count == 0) {
      why = "no soft font files (.SFL, .USL) in " + programDir();
    } else {
      printed = printFontSamples();
      if (!printed) why = plat::printer_error(port).empty() ? "the printer stopped taking data" : plat::printer_error(port);
    }
  }
  const std::string queued = plat::printer_job_queued(port);
  plat::printer_close_all();
  int code = printed ? stoppedExitCode(printedExitCode()) : 1;
  if (!printed) {
    code = reportUnprinted("the font samples were", why, queued);
  } else if (stopSignal() != 0 || !jobWarnings().empty()) {
    std::fprintf(stderr, "brevix: the font samples were printed%s%s%s\n", jobWarningsText().c_str(),
                 stopSignal() != 0 ? "; stopped by " : "", stopSignal() != 0 ? stopSignalName(stopSignal()) : "");
  }
  plat::stop();
  return code;
}
