// channel.cpp - the printer channel and the small PCL writers on top of it.
//
// Bytes go in order to the port of the current setup. The port's status is
// polled whenever the port's buffer has to be refilled, which is whenever
// the port could have changed its answer: its buffer filled and went out, a
// delay flushed it, another port was written. Whole commands and texts go as
// one run. The ports bound their waits (ports/printer_port.cpp), so a
// printer that goes away in the middle of a job cancels the job with a
// message instead of hanging it.
#include "pcl/channel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/print_notice.h"
#include "pcl/stop_signals.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

int16_t slotFontId[5] = {200, 201, 202, 203, 204};

namespace {

// Latched by a fault until the next printerReady; the window stays shut
// meanwhile, so sendByte's inline store never sees it.
bool jobFault = false;

constexpr uint8_t kEsc = 27;
constexpr uint8_t kNotBusy = 0x80;

int currentPort() { return setup.printerPort; }


constexpr int kNoticeRow = 10;
constexpr size_t kNoticeChars = 74;  // what a box in the notice row can hold

// A text for the notice row, cut to what fits and in the box's blanks.
std::string noticeText(const std::string& text) {
  std::string shown = text.size() > kNoticeChars ? text.substr(0, kNoticeChars - 3) + "..." : text;
  return " " + shown + " ";
}

// A box in the notice row in the colours given. A print queue's outcome
// stays there until the next key (a job without a screen has none to wait
// for); any other notice for a moment.
void outcomeNotice(const std::string& text, int16_t back, bool untilKey) {
  const int16_t fore = screen_style.text_color, behind = screen_style.back_color;
  screen_style.text_color = 15;
  screen_style.back_color = back;
  msg_box(0, kNoticeRow, 0, noticeText(text).c_str(), 1);
  if (!untilKey) {
    plat::delay_ms(1500);
  } else if (plat::backend() != plat::Backend::Batch) {
    plat::present();
    while (!plat::key_waiting()) plat::wait_for_input(100);
    plat::read_key();
  }
  msg_box_close();
  screen_style.text_color = fore;
  screen_style.back_color = behind;
}

// A print queue says why; other printers only stop taking data.
void reportFault() {
  jobFault = true;
  plat::printer_shut_window();
  const std::string& why = plat::printer_error(currentPort());
  const std::string reason = why.substr(why.find(": ") + 2);
  if (portIsQueue(currentPort()) && !plat::printer_job_queued(currentPort()).empty()) {
    notePortJobOutcome(currentPort(), "IN THE QUEUE, NOT CONFIRMED");
    outcomeNotice("IN THE QUEUE, NOT CONFIRMED - " + reason, 6, true);
  } else if (portIsQueue(currentPort()) && !why.empty()) {
    notePortJobOutcome(currentPort(), "NOT PRINTED");
    outcomeNotice("NOT PRINTED - " + reason, 4, true);
  } else
    printNotice(kNoticeRow, " PRINTER STOPPED TAKING DATA - JOB CANCELLED ", 3000);
}

// [SECTION] a print queue's job as it goes --------------------------------------

bool stateBoxOpen = false;

void closeStateBox() {
  if (stateBoxOpen) msg_box_close();
  stateBoxOpen = false;
}

// Each new state of the job in the notice row (and on stderr without a
// screen), once; "" only asks whether to go on. ESC or a stop signal stops
// watching, and the job stays in the queue.
bool showJobState(int port, const std::string& state) {
  if (!state.empty()) {
    closeStateBox();
    const int16_t text = screen_style.text_color, back = screen_style.back_color;
    screen_style.text_color = 15;
    screen_style.back_color = 1;
    const std::string name = portDestinationText(port);
    msg_box(0, kNoticeRow, 0, noticeText(name.substr(0, name.rfind(" (")) + ": " + state).c_str(), 1);
    screen_style.text_color = text;
    screen_style.back_color = back;
    stateBoxOpen = true;
    plat::present();
  }
  if (stopSignal() != 0) return false;
  while (plat::key_waiting())
    if ((plat::read_key() & 0xFF) == 27) return false;
  return true;
}

// After a job that printed: where it went, and what the printer said.
void reportSent() {
  if (plat::printer_captured(currentPort())) return;  // a preview: nothing was sent
  const bool queue = portIsQueue(currentPort());
  if (queue) {
    const std::string outcome = plat::printer_job_outcome(currentPort());
    notePortJobOutcome(currentPort(), outcome.empty() ? "SENT" : outcome);
  }
  outcomeNotice(portSentText(currentPort()), 2, queue);
}

void countCommand() {
  // Its only reader asks whether anything was printed; a 16-bit count that
  // wrapped round to 0 would say no, so it stops at its top instead.
  if (commandCount != UINT16_MAX) ++commandCount;
}

}  // namespace

char8_t* channel_detail::sendByteSlow(uint8_t byte) {
  if (!jobFault) {
    const int port = currentPort();
    if ((plat::printer_status(port) & kNotBusy) == 0 || !plat::printer_send(port, byte)) reportFault();
  }
  return plat::printer_window.next;
}

void channel_detail::sendBytesSlow(const uint8_t* bytes, size_t count) {
  if (count == 0 || jobFault) return;
  plat::PrinterWindow& w = plat::printer_window;
  const int port = currentPort();
  if (w.port == port && static_cast<size_t>(w.limit - w.next) >= count) {
    std::memcpy(w.next, bytes, count);
    w.next += count;
    return;
  }
  if ((plat::printer_status(port) & kNotBusy) == 0 || !plat::printer_send_run(port, bytes, count)) reportFault();
}

namespace {

// Decimal digits of value, a leading minus when negative, as %d writes
// them; returns the end. to has room for 11 characters.
char* formatInt(char* to, int value) {
  unsigned magnitude = static_cast<unsigned>(value);
  if (value < 0) {
    *to++ = '-';
    magnitude = 0u - magnitude;
  }
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *to++ = digits[--n];
  return to;
}

}  // namespace

void sendCommand(const char* text) {
  // ESC and the text as one run; formed commands are short.
  const size_t length = std::strlen(text);
  uint8_t run[64];
  if (length < sizeof run) {
    run[0] = kEsc;
    std::memcpy(run + 1, text, length);
    sendBytes(run, length + 1);
  } else {
    sendByte(kEsc);
    sendBytes(reinterpret_cast<const uint8_t*>(text), length);
  }
  countCommand();
}

void sendText(const char* text) { sendBytes(reinterpret_cast<const uint8_t*>(text), std::strlen(text)); }

void printAt(int x, int y, const char* text) {
  if (text[0] == '\0') return;
  // The cursor move ESC "*p%dx%dY" and the text in one run; the move counts
  // as a command.
  char run[160];
  char* end = run;
  *end++ = static_cast<char>(kEsc);
  *end++ = '*';
  *end++ = 'p';
  end = formatInt(end, x);
  *end++ = 'x';
  end = formatInt(end, y);
  *end++ = 'Y';
  const size_t move = static_cast<size_t>(end - run);
  const size_t length = std::strlen(text);
  if (move + length <= sizeof run) {
    std::memcpy(end, text, length);
    sendBytes(reinterpret_cast<const uint8_t*>(run), move + length);
  } else {
    sendBytes(reinterpret_cast<const uint8_t*>(run), move);
    sendBytes(reinterpret_cast<const uint8_t*>(text), length);
  }
  countCommand();
}

void selectFontId(int id) {
  char command[16];
  std::snprintf(command, sizeof command, "(%dX", id);
  sendCommand(command);
}

void selectSlotFont(int slot) {
  if (slot < 0 || slot >= kFontSlotCount) return;
  if (setup.fontIsSoft[slot] == 1) {
    selectFontId(slotFontId[slot]);
    return;
  }
  // The stored command carries its own ESCs. A record from a damaged file
  // may lack the NUL: never read past the field.
  char command[sizeof setup.fontCommand[0] + 1];
  std::memcpy(command, setup.fontCommand[slot], sizeof setup.fontCommand[0]);
  command[sizeof setup.fontCommand[0]] = '\0';
  sendText(command);
}

bool printerReady() {
  plat::printer_set_job_watch(showJobState);
  notePortJobStart(currentPort());
  if (plat::printer_status(currentPort()) & kNotBusy) {
    jobFault = false;
    return true;
  }
  // A print queue knows why (no such queue, no print server, not
  // reachable), and says it instead of the printer's generic heading.
  const std::string& why = plat::printer_error(currentPort());
  if (portIsQueue(currentPort()) && !why.empty()) {
    notePortJobOutcome(currentPort(), "NOT PRINTED");
    printNotice(kNoticeRow, noticeText("NOT PRINTED - " + why.substr(why.find(": ") + 2)).c_str(), 4000);
  } else {
    printNotice(10, " PRINTER BUSY OR OFFLINE - JOB CANCELLED ", 3000);
  }
  return false;
}

void horizontalRule(int x1, int y, int x2, int thickness) {
  char command[40];
  std::snprintf(command, sizeof command, "*p%dx%dY", x1, y);
  sendCommand(command);
  std::snprintf(command, sizeof command, "*c%da%db100g2P", x2 - x1, thickness);
  sendCommand(command);
}

void verticalRule(int x, int y1, int y2, int thickness) {
  char command[40];
  std::snprintf(command, sizeof command, "*p%dx%dY", x, y1);
  sendCommand(command);
  // Height (b) before width (a): the printer takes either order, and the
  // byte stream keeps the one it has always had.
  std::snprintf(command, sizeof command, "*c%db%da100g2P", y2 - y1, thickness);
  sendCommand(command);
}

void drawBox(int x, int y, int w, int h, int thickness) {
  const int x2 = x + w, y2 = y + h;
  horizontalRule(x, y, x2, thickness);
  verticalRule(x, y, y2, thickness);
  verticalRule(x2 - thickness, y, y2, thickness);
  horizontalRule(x, y2 - thickness, x2, thickness);
}

void exitReset() {
  if (commandCount == 0 || setup.lanShared) return;
  const int port = currentPort();
  // A print queue's printer is reset by every job of its own: a reset
  // alone would be a job without a page.
  if (portIsQueue(port)) return;
  if ((plat::printer_status(port) & kNotBusy) == 0) return;
  // Straight to the port, without the channel's polling; the pause lets the
  // printer take the ESC on its own (the delay flushes it out first).
  plat::printer_send(port, kEsc);
  plat::delay_ms(300);
  plat::printer_send(port, 'E');
  plat::printer_end_job(port);
}

void formFeed() { sendByte(12); }

bool printerFault() { return jobFault; }

bool finishPrinterJob() {
  if (jobFault) {
    plat::printer_end_job(currentPort());  // the port may take the next job
    return false;
  }
  // Printed means taken by the printer (a program: read, and ended well; a
  // print queue: reported completed), not merely handed to the system.
  const bool ended = plat::printer_end_job(currentPort());
  closeStateBox();
  if (!ended)
    reportFault();
  else
    reportSent();
  return !jobFault;
}
