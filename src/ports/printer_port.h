// printer_port.h - the three printer ports, LPT1 to LPT3: where each one's
// bytes go (a file or device, a network printer's raw port, a program, a
// rendering destination, a print queue or IPP printer), buffered for speed
// and delivered whole by each job's end and before every delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// [SECTION] printer ports --------------------------------------------------------
// LPT1-LPT3 (ports 0-2). A destination is a file or device path,
// "tcp:HOST:PORT", "|PROGRAM ARG..." or a rendering destination (below:
// "pdf:FILE", "pdf:|PROGRAM ARG...", "png:PREFIX", and "pdf-envelope:FILE",
// "pdf-envelope:|PROGRAM ARG...", "png-envelope:PREFIX", which make an
// envelope job's pages the envelope alone); without one, port n writes the file
// LPTn.PCL in the current directory, created at its first byte.

void printer_set_destination(int port, const std::string& destination);
// Bit 7 (0x80) set when the destination is open, or can be opened, and takes
// bytes; a destination that cannot be opened or connected reads as busy.
uint8_t printer_status(int port);
// Queues one byte (buffered for speed). False when the port cannot take it.
bool printer_send(int port, uint8_t byte);
// Queues a run of bytes, in order; false when the port could not take them all.
bool printer_send_run(int port, const uint8_t* bytes, size_t count);
// The free part of the buffer of the port written last, for a writer that
// fills it in place (the printer channel, one byte at a time). Every other
// printer call takes over what was put there first. Open only while the port
// takes bytes; port is -1 when there is none. char8_t, unlike uint8_t, never
// aliases the pointers, so they stay in registers in a sending loop.
struct PrinterWindow {
  char8_t* next = nullptr;
  char8_t* limit = nullptr;
  int port = -1;
};
extern PrinterWindow printer_window;
// Takes over what the window holds and shuts it (next == limit) until the
// next printer call that sends.
void printer_shut_window();
// Every queued byte reaches the destination, in order. False on failure.
bool printer_flush(int port);
void printer_flush_all();
// The end of a job: flushes, then waits (bounded by the stall timeout) until
// the destination has taken every byte; a program's input is closed and it
// must finish with status 0. False, with printer_error, when it did not.
bool printer_end_job(int port);
// Ends the jobs and closes the destinations (the program's end).
void printer_close_all();
// Why the port last read as busy or refused a byte ("" when it did not).
const std::string& printer_error(int port);

// Says what the port's next job is: its bytes queued so far go out first, so
// they keep the page of the job they belong to. Every job's end (or a new
// destination) makes it a sheet again: a job that says nothing is a sheet.
void printer_set_job_page(int port, const PrinterJobPage& page);
const PrinterJobPage& printer_job_page(int port);
// How the port's print queue or IPP printer is to turn envelope pages: 0,
// 90, 180 or 270 degrees clockwise (anything else is 0). Kept until the
// destination changes.
void printer_set_envelope_rotation(int port, int degrees);
int printer_envelope_rotation(int port);
// How long a destination may refuse bytes before the port gives up on it and
// reads as busy (30 s unless changed).
void printer_set_stall_timeout(unsigned ms);
unsigned printer_stall_timeout();

// [SECTION] rendering destinations ----------------------------------------------
// "pdf:FILE", "pdf:|PROGRAM ARG..." and "png:PREFIX" take no PCL away: a
// renderer turns it into pages (the "-envelope" forms of each cut an
// envelope job's pages to the envelope). The renderer is
// src/ports/render_port.cpp; the port only hands it bytes and job ends.

struct PrinterRender;  // one port's renderer, kept for the run
// Null, with why, when the destination cannot be used (an unwritable
// directory, a program that cannot be found).
PrinterRender* render_port_open(const std::string& destination, std::string& why);
// A renderer whose jobs' PDF is handed back at each job's end, for a print
// queue that takes PDF.
PrinterRender* render_port_open_document(std::string& why);
bool render_port_write(PrinterRender* render, const uint8_t* data, size_t size, std::string& why);
// The end of a job: its last page ends and its pages are written. For a
// program destination programInput becomes a file descriptor holding the
// job's document, for the port to hand to the program, or -1 when the job
// had no page.
bool render_port_end_job(PrinterRender* render, int& programInput, std::string& why);
// A job cancelled half-way: what it sent is forgotten.
void render_port_abort_job(PrinterRender* render);
// The page of the job whose bytes come next (printer_set_job_page).
void render_port_set_job_page(PrinterRender* render, const PrinterJobPage& page);
// How an envelope page is turned for its printer: 0, 90, 180 or 270
// degrees clockwise (the PDF page's /Rotate); sheets are never turned.
void render_port_set_rotation(PrinterRender* render, int degrees);
// The paper of the first page of the job last ended, as the print system
// names it ("na_letter_8.5x11in"); "" before any.
const std::string& render_port_job_media(const PrinterRender* render);
// A destination chosen in the program (chosen) never writes over a file
// another job of the run wrote, and with perJob writes each job to a file of
// its own: FILE, FILE-2.pdf, ... and PREFIX-001.png, PREFIX-2-001.png, ....
// Given on the command line it writes the run's document as it always did.
void render_port_set_per_job(PrinterRender* render, bool chosen, bool perJob);
// The first file the last job wrote that had a page, for a chosen
// destination ("" otherwise); replaces: the file was there before the run.
const std::string& render_port_job_file(const PrinterRender* render, bool& replaces);
void render_port_close(PrinterRender* render);

// [SECTION] print queues ----------------------------------------------------------
// "cups:QUEUE" (the print system's queue; "cups:" its default queue),
// "ipp://HOST[:PORT]/PATH" and "ipps://..." (an IPP printer) go through the
// print system's library (src/ports/cups_port.cpp). Opening one asks the
// printer whether it can print and what it takes; a job's end sends it as
// one print job and follows it until the printer reports it completed.

struct PrinterQueue;  // one port's print queue, for the run
bool is_queue_destination(const std::string& destination);
// Null, with why, when the queue does not exist, is stopped, refuses jobs
// or cannot be reached.
PrinterQueue* queue_port_open(int port, const std::string& destination, std::string& why);
bool queue_port_write(PrinterQueue* queue, const uint8_t* data, size_t size, std::string& why);
// Sends the job (none when it held no page) and follows it; true only when
// the printer reported it completed.
bool queue_port_end_job(PrinterQueue* queue, std::string& why);
void queue_port_abort_job(PrinterQueue* queue);
void queue_port_close(PrinterQueue* queue);
bool queue_port_takes_pcl(const PrinterQueue* queue);
const std::string& queue_port_name(const PrinterQueue* queue);
const std::string& queue_port_outcome(const PrinterQueue* queue);  // "COMPLETED" or ""
// Where the last job was left when it was handed over and not seen through:
// "job Office-12 is in the queue Office; follow it with lpstat -o Office,
// cancel it with cancel Office-12"; "" when it printed or was not taken.
const std::string& queue_port_left(const PrinterQueue* queue);
// The page of the job whose bytes come next (printer_set_job_page).
void queue_port_set_job_page(PrinterQueue* queue, const PrinterJobPage& page);

// What the printer said about the port's last job ("COMPLETED"); "" for a
// destination that reports nothing beyond taking the bytes.
const std::string& printer_job_outcome(int port);
// The port's last job is in a print system's queue and may still print:
// where it is and how to follow or cancel it (queue_port_left); "" otherwise.
// printer_end_job was false and printer_error says why it was not seen through.
const std::string& printer_job_queued(int port);
// Told each new state of a job being followed ("WAITING IN THE QUEUE",
// "PRINTING - 3 PAGES DONE - OUT OF PAPER OR ENVELOPES", "COMPLETED"), once
// when it changes; "" between, only asking whether to go on. Returning false
// stops following (the job stays in the queue).
using PrinterJobWatch = bool (*)(int port, const std::string& state);
void printer_set_job_watch(PrinterJobWatch watch);
// How long a job may wait in the queue before it is reported and left
// there (60 s unless changed).
void printer_set_queue_pending_limit(unsigned ms);

// The queues the print system has and the IPP printers it sees on the
// network (found within waitMs). False, with why, when the print system
// cannot be asked.
struct PrintQueueInfo {
  std::string name;
  std::string state;        // "idle", "printing", "stopped", "not accepting jobs"
  std::string destination;  // "cups:NAME", or the printer's ipp:// address
  bool isDefault = false;
  bool discovered = false;  // seen on the network, no queue of its own
};
bool print_queues(std::vector<PrintQueueInfo>& out, unsigned waitMs, std::string& why);
// The name a print queue or IPP printer gave itself at its last job ("" before).
const std::string& printer_queue_name(int port);
// The destination a port was given ("" for the default file).
const std::string& printer_destination(int port);
// Whether port's pdf: or png: destination was chosen in the program, and
// whether each job gets a file of its own (render_port_set_per_job). Kept
// until the destination changes.
void printer_set_file_per_job(int port, bool chosen, bool perJob);
// The first file port's last job wrote, for a destination chosen in the
// program ("" otherwise, and during a capture); replaces as above.
const std::string& printer_job_file(int port, bool& replaces);
// Whether a capture (the preview) stands in for the port.
bool printer_captured(int port);

// For one job (the preview) the port's bytes and its job end go to a
// renderer of the caller's instead of the destination, which is left
// untouched, open or not. Null ends the capture. The caller keeps the
// renderer.
void printer_capture(int port, PrinterRender* render);

}  // namespace plat
