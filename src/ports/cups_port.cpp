// cups_port.cpp - print queues and IPP printers as printer port destinations:
// "cups:QUEUE" (the print system's queue; "cups:" its default queue) and
// "ipp://HOST[:PORT]/PATH", "ipps://..." (a printer that speaks IPP itself).
//
// Everything goes through libcups; no program and no shell is started.
// Opening the destination asks the printer what it is: whether it exists,
// is stopped or refuses jobs (the port then reads as busy, with the reason)
// and which document formats it takes. A raw queue, or a printer that lists
// PCL among its formats, gets the job's PCL exactly as it was sent; any
// other gets the job rendered to PDF (the renderer of the pdf: destinations,
// one page in memory at a time), with the media in the job's attributes.
//
// The job's bytes go to a temporary file until its end, so that one Brevix
// job (a list of 300 envelopes) is one print job. Then the job is sent and
// followed through the printer's states until it is completed, or fails:
// held, stopped, cancelled, aborted, or pending for longer than the limit,
// when it is left in the queue and said so. A job that is only the reset
// the program leaves the printer with is no job at all.
#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ports/printer_port.h"

namespace plat {

struct PrinterQueue {
  int port = 0;
  std::string destination;
  std::string name;       // what the user knows it by: the queue's name, or the host
  std::string host;
  int ipPort = 631;
  std::string resource;   // /printers/NAME, or the URI's path
  std::string printerUri;
  http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
  bool pcl = false;       // takes our PCL as it is
  std::string rawFormat;  // the document format our PCL is sent as
  // the job under way
  std::FILE* spool = nullptr;  // PCL as sent
  bool onlyResets = true;      // nothing but ESC E so far
  size_t resetBytes = 0;       // where in an ESC E we are (0 or 1)
  PrinterRender* render = nullptr;
  PrinterJobPage page;  // what the job's pages are (an envelope's media)
  std::string outcome;
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectMs = 10000;           // a print server that never answers
constexpr double kRequestSeconds = 30.0;    // one IPP request, at most
constexpr unsigned kFirstPollMs = 10;       // a local queue finishes a small job at once
constexpr unsigned kPollMs = 250;           // between two looks at the job, at most
unsigned pendingLimitMs = 60000;            // a job that does not start
constexpr unsigned kQuietLimitMs = 600000;  // a job that shows no change at all
PrinterJobWatch jobWatch = nullptr;

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// What the printer's state reasons mean to the person at the printer. The
// keyword is matched without its -report, -warning or -error suffix.
struct ReasonText {
  const char* keyword;
  const char* text;
};
static constexpr ReasonText kReasonTexts[] = {
    {"media-empty", "OUT OF PAPER OR ENVELOPES"},        // the tray is empty
    {"media-needed", "WAITS FOR PAPER OR ENVELOPES"},    // load the media the job asks for
    {"media-jam", "PAPER JAM"},                          //
    {"offline", "OFFLINE"},                              // the device does not answer
    {"connecting-to-device", "CANNOT REACH THE PRINTER"},  // the queue cannot get through
    {"paused", "STOPPED"},                               // the queue was stopped
    {"shutdown", "SHUT DOWN"},                           //
    {"door-open", "A DOOR IS OPEN"},                     //
    {"cover-open", "A COVER IS OPEN"},                   //
    {"toner-empty", "OUT OF TONER"},                     //
    {"marker-supply-empty", "OUT OF TONER OR INK"},      //
    {"input-tray-missing", "A TRAY IS MISSING"},         //
    {"output-area-full", "THE OUTPUT TRAY IS FULL"},     //
    {"spool-area-full", "THE PRINT SERVER IS FULL"},     //
    {"stopped-partly", "PARTLY STOPPED"},                //
};

std::string stripSuffix(std::string_view reason) {
  for (std::string_view suffix : {"-report", "-warning", "-error"})
    if (reason.size() > suffix.size() && reason.substr(reason.size() - suffix.size()) == suffix)
      return std::string(reason.substr(0, reason.size() - suffix.size()));
  return std::string(reason);
}

// The worst of the printer's reasons, in words; "" when none is known.
std::string reasonText(ipp_t* response) {
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
    const std::string keyword = stripSuffix(ippGetString(reasons, i, nullptr));
    for (const ReasonText& r : kReasonTexts)
      if (keyword == r.keyword) return r.text;
  }
  return "";
}

std::string stringOf(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
  return s ? s : "";
}

int intOf(ipp_t* response, const char* name, int fallback) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  return a ? ippGetInteger(a, 0) : fallback;
}

bool listed(ipp_t* response, const char* name, std::string_view value) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0; a != nullptr && i < ippGetCount(a); ++i) {
    const char* s = ippGetString(a, i, nullptr);
    if (s != nullptr && value == s) return true;
  }
  return false;
}

// "Office: STOPPED (the device failed)"; the printer's own words in brackets.
std::string withMessage(const std::string& what, const std::string& message) {
  if (message.empty() || message == what) return what;
  return what + " (" + message + ")";
}

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// Every request is bounded: a server that stops answering gives up the
// request rather than hanging the program.
int giveUp(http_t*, void*) { return 0; }

Http connectTo(const PrinterQueue& q, std::string& why) {
  errno = 0;
  http_t* http = httpConnect2(q.host.c_str(), q.ipPort, nullptr, AF_UNSPEC, q.encryption, 1, kConnectMs, nullptr);
  if (http == nullptr) {
    const int err = errno;
    std::string where = q.host;
    if (where.empty() || where[0] != '/') where += ":" + std::to_string(q.ipPort);
    why = "cannot reach " + (q.destination.compare(0, 5, "cups:") == 0 ? "the print system at " : std::string()) +
          where + ": " + (err != 0 ? std::strerror(err) : cupsLastErrorString());
    return nullptr;
  }
  httpSetTimeout(http, kRequestSeconds, giveUp, nullptr);
  return Http(http);
}

ipp_t* newRequest(const PrinterQueue& q, ipp_op_t op) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, q.printerUri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

Ipp printerAttributes(http_t* http, const PrinterQueue& q) {
  static const char* const kWanted[] = {
      "printer-state",         "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs",
      "document-format-supported", "printer-make-and-model", "media-supported",   "printer-name",
  };
  ipp_t* request = newRequest(q, IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
  return Ipp(cupsDoRequest(http, request, q.resource.c_str()));
}

// Why the printer cannot take a job now ("" when it can).
std::string notReady(const PrinterQueue& q, ipp_t* attributes) {
  const std::string message = stringOf(attributes, "printer-state-message");
  if (intOf(attributes, "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED) {
    const std::string reason = reasonText(attributes);
    return q.name + " is stopped" + (reason.empty() || reason == "STOPPED" ? "" : ", " + reason) +
           (message.empty() ? "" : " (" + message + ")");
  }
  ipp_attribute_t* accepting = ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting != nullptr && !ippGetBoolean(accepting, 0))
    return q.name + " does not accept jobs" + (message.empty() ? "" : " (" + message + ")");
  return "";
}

// cups:QUEUE on the print system's server; cups: alone its default queue.
bool locateQueue(PrinterQueue& q, std::string& why) {
  q.host = cupsServer();
  q.ipPort = ippPort();
  q.encryption = cupsEncryption();
  q.name = q.destination.substr(5);
  if (q.name.empty()) {
    Http http = connectTo(q, why);
    if (!http) return false;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    cups_dest_t* chosen = cupsGetDest(nullptr, nullptr, count, dests);
    if (chosen != nullptr) q.name = chosen->name;
    cupsFreeDests(count, dests);
    if (q.name.empty()) {
      why = "the print system has no default queue (name one: cups:QUEUE)";
      return false;
    }
  }
  for (char c : q.name)
    if (c == '/' || c == '#' || c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 32) {
      why = "\"" + q.name + "\" is not the name of a print queue";
      return false;
    }
  q.resource = "/printers/" + q.name;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", q.ipPort, "/printers/%s",
                   q.name.c_str());
  q.printerUri = uri;
  return true;
}

bool locatePrinter(PrinterQueue& q, std::string& why) {
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, q.destination.c_str(), scheme, sizeof scheme, user, sizeof user, host,
                      sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK ||
      host[0] == '\0') {
    why = "not of the form ipp://HOST[:PORT]/PATH";
    return false;
  }
  q.host = host;
  q.ipPort = port;
  q.resource = resource[0] ? resource : "/";
  q.encryption = std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
  q.name = host;
  q.printerUri = q.destination;
  return true;
}

// [SECTION] the job ---------------------------------------------------------------

bool watch(const PrinterQueue& q, const std::string& state) {
  return jobWatch == nullptr || jobWatch(q.port, state);
}

// Sends the document and returns the job's ID, or 0 with why.
int submit(http_t* http, PrinterQueue& q, int document, bool pdf, std::string& why) {
  const PrinterJobPage& page = q.page;
  ipp_t* request = newRequest(q, IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
               page.envelope ? "Brevix envelopes" : "Brevix");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               pdf ? "application/pdf" : q.rawFormat.c_str());
  // Envelope pages: the envelope's media, fed as the page lies (landscape).
  if (pdf && page.envelope) {
    if (!page.pwgMedia.empty())
      ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, page.pwgMedia.c_str());
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested", IPP_ORIENT_LANDSCAPE);
  }
  Ipp response(cupsDoIORequest(http, request, q.resource.c_str(), document, -1));
  const ipp_status_t status = cupsLastError();
  if (!response || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
    why = q.name + " refused the job: " + cupsLastErrorString();
    return 0;
  }
  const int id = intOf(response.get(), "job-id", 0);
  if (id <= 0) why = q.name + " gave the job no number";
  return id;
}

// Follows the job until it is completed (true) or can go no further.
bool follow(http_t* http, PrinterQueue& q, int jobId, std::string& why) {
  static const char* const kWanted[] = {
      "job-state", "job-state-reasons", "job-state-message", "job-impressions-completed", "job-media-sheets-completed",
  };
  const auto start = Clock::now();
  auto lastChange = start;
  int lastState = -1, lastPages = -1;
  std::string lastText;
  unsigned pause = kFirstPollMs;  // doubled after each look, up to kPollMs
  const std::string left = "; the job is left in the queue";
  for (;;) {
    ipp_t* request = newRequest(q, IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
    Ipp job(cupsDoRequest(http, request, q.resource.c_str()));
    if (!job || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
      why = q.name + " no longer answers about job " + std::to_string(jobId) + ": " + cupsLastErrorString();
      return false;
    }
    const int state = intOf(job.get(), "job-state", IPP_JSTATE_PENDING);
    const std::string jobMessage = stringOf(job.get(), "job-state-message");
    int pages = intOf(job.get(), "job-impressions-completed", -1);
    if (pages < 0) pages = intOf(job.get(), "job-media-sheets-completed", -1);
    if (state == IPP_JSTATE_COMPLETED) {
      q.outcome = "COMPLETED";
      watch(q, q.outcome);
      return true;
    }
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
      why = withMessage(q.name + ": " + (state == IPP_JSTATE_CANCELED ? "CANCELLED" : "ABORTED"), jobMessage);
      return false;
    }
    if (state == IPP_JSTATE_HELD) {
      why = withMessage(q.name + ": HELD", jobMessage) + left;
      return false;
    }
    // What the printer says beside the job: out of paper, offline, stopped.
    Ipp printer = printerAttributes(http, q);
    const std::string reason = printer ? reasonText(printer.get()) : "";
    const std::string printerMessage = printer ? stringOf(printer.get(), "printer-state-message") : "";
    const bool printerStopped = printer && intOf(printer.get(), "printer-state", 0) == IPP_PSTATE_STOPPED;
    if (state == IPP_JSTATE_STOPPED || printerStopped) {
      why = withMessage(q.name + ": STOPPED" + (reason.empty() || reason == "STOPPED" ? "" : ", " + reason),
                        printerMessage.empty() ? jobMessage : printerMessage) +
            left;
      return false;
    }
    std::string text = state == IPP_JSTATE_PENDING ? "WAITING IN THE QUEUE" : "PRINTING";
    if (state == IPP_JSTATE_PROCESSING && pages > 0) text += " - " + std::to_string(pages) + " PAGES DONE";
    if (!reason.empty()) text += " - " + reason;
    if (state != lastState || pages != lastPages || text != lastText) lastChange = Clock::now();
    lastState = state;
    lastPages = pages;
    if (text != lastText && !watch(q, text)) {
      why = q.name + ": " + text + "; no longer watched" + left;
      return false;
    }
    lastText = text;
    if (state == IPP_JSTATE_PENDING && msSince(start) >= static_cast<long long>(pendingLimitMs)) {
      why = q.name + ": still waiting in the queue after " + std::to_string(pendingLimitMs / 1000) + " seconds" +
            (reason.empty() ? "" : ", " + reason) + left;
      return false;
    }
    if (msSince(lastChange) >= static_cast<long long>(reason.empty() ? kQuietLimitMs : pendingLimitMs)) {
      why = q.name + ": " + text + ", no change for " + std::to_string(msSince(lastChange) / 1000) + " seconds" + left;
      return false;
    }
    poll(nullptr, 0, static_cast<int>(pause));
    pause = std::min(pause * 2, kPollMs);
    if (!watch(q, text)) {
      why = q.name + ": " + text + "; no longer watched" + left;
      return false;
    }
  }
}

void dropJob(PrinterQueue& q) {
  if (q.spool != nullptr) std::fclose(q.spool);
  q.spool = nullptr;
  q.onlyResets = true;
  q.resetBytes = 0;
  if (q.render != nullptr) render_port_abort_job(q.render);
}

}  // namespace

// [SECTION] the port's side ----------------------------------------------------------

bool is_queue_destination(const std::string& destination) {
  return destination.compare(0, 5, "cups:") == 0 || destination.compare(0, 6, "ipp://") == 0 ||
         destination.compare(0, 7, "ipps://") == 0;
}

PrinterQueue* queue_port_open(int port, const std::string& destination, std::string& why) {
  auto q = std::make_unique<PrinterQueue>();
  q->port = port;
  q->destination = destination;
  if (!(destination.compare(0, 5, "cups:") == 0 ? locateQueue(*q, why) : locatePrinter(*q, why))) return nullptr;
  Http http = connectTo(*q, why);
  if (!http) return nullptr;
  Ipp attributes = printerAttributes(http.get(), *q);
  if (!attributes || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
      why = destination.compare(0, 5, "cups:") == 0 ? "the print system has no queue named " + q->name
                                                      : "there is no printer at " + destination;
    else
      why = q->name + " does not answer: " + cupsLastErrorString();
    return nullptr;
  }
  // The printer's own name is the one people know (the default queue's,
  // an IPP printer's rather than its host's).
  const std::string own = stringOf(attributes.get(), "printer-name");
  if (!own.empty()) q->name = own;
  why = notReady(*q, attributes.get());
  if (!why.empty()) return nullptr;
  // A queue without a driver passes our bytes to the printer untouched.
  const bool raw = stringOf(attributes.get(), "printer-make-and-model") == "Local Raw Printer";
  if (raw) {
    q->pcl = true;
    q->rawFormat = "application/vnd.cups-raw";
  } else if (listed(attributes.get(), "document-format-supported", "application/vnd.hp-pcl")) {
    q->pcl = true;
    q->rawFormat = "application/vnd.hp-pcl";
  } else if (!listed(attributes.get(), "document-format-supported", "application/pdf") &&
             !listed(attributes.get(), "document-format-supported", "application/octet-stream")) {
    why = q->name + " takes neither PCL nor PDF";
    return nullptr;
  }
  if (!q->pcl) {
    // Envelope jobs become pages of the envelope's own size.
    q->render = render_port_open_document(why);
    if (q->render == nullptr) return nullptr;
  }
  return q.release();
}

bool queue_port_takes_pcl(const PrinterQueue* q) { return q != nullptr && q->pcl; }
const std::string& queue_port_name(const PrinterQueue* q) {
  static const std::string kNone;
  return q != nullptr ? q->name : kNone;
}

bool queue_port_write(PrinterQueue* q, const uint8_t* data, size_t size, std::string& why) {
  if (q == nullptr) return false;
  for (size_t i = 0; i < size && q->onlyResets; ++i) {
    const uint8_t want = q->resetBytes == 0 ? 27 : 'E';
    if (data[i] != want) q->onlyResets = false;
    q->resetBytes ^= 1;
  }
  if (q->render != nullptr) return render_port_write(q->render, data, size, why);
  if (q->spool == nullptr) q->spool = std::tmpfile();
  if (q->spool == nullptr || std::fwrite(data, 1, size, q->spool) != size) {
    why = "the job cannot be kept for the print queue (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  return true;
}

bool queue_port_end_job(PrinterQueue* q, std::string& why) {
  if (q == nullptr) return false;
  q->outcome.clear();
  int document = -1;
  if (q->render != nullptr) {
    if (!render_port_end_job(q->render, document, why)) {
      dropJob(*q);
      return false;
    }
  } else if (q->spool != nullptr && !q->onlyResets) {
    if (std::fflush(q->spool) == 0) document = dup(fileno(q->spool));
    if (document < 0) why = "the job cannot be read back for the print queue";
    else lseek(document, 0, SEEK_SET);
  }
  const bool hadBytes = q->spool != nullptr || q->render != nullptr;
  const bool onlyResets = q->onlyResets;
  dropJob(*q);
  if (document < 0) return why.empty() || !hadBytes || onlyResets;  // no page: no job
  Http http = connectTo(*q, why);
  bool ok = false;
  if (http) {
    const int id = submit(http.get(), *q, document, q->render != nullptr, why);
    if (id > 0 && watch(*q, "SENT AS JOB " + std::to_string(id))) ok = follow(http.get(), *q, id, why);
  }
  close(document);
  return ok;
}

void queue_port_set_job_page(PrinterQueue* q, const PrinterJobPage& page) {
  if (q == nullptr) return;
  q->page = page;
  if (q->render != nullptr) render_port_set_job_page(q->render, page);
}

void queue_port_abort_job(PrinterQueue* q) {
  if (q != nullptr) dropJob(*q);
}

void queue_port_close(PrinterQueue* q) {
  if (q == nullptr) return;
  dropJob(*q);
  render_port_close(q->render);
  delete q;
}

const std::string& queue_port_outcome(const PrinterQueue* q) {
  static const std::string kNone;
  return q != nullptr ? q->outcome : kNone;
}

void printer_set_job_watch(PrinterJobWatch watch) { jobWatch = watch; }

void printer_set_queue_pending_limit(unsigned ms) { pendingLimitMs = ms; }

// [SECTION] what the system knows ------------------------------------------------------

namespace {

struct Found {
  std::vector<PrintQueueInfo>* out;
};

int addDest(void* data, unsigned flags, cups_dest_t* dest) {
  auto* found = static_cast<Found*>(data);
  if ((flags & CUPS_DEST_FLAGS_REMOVED) != 0 || dest->instance != nullptr) return 1;
  PrintQueueInfo info;
  info.name = dest->name;
  info.isDefault = dest->is_default != 0;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  const char* temporary = cupsGetOption("printer-is-temporary", dest->num_options, dest->options);
  const int s = state ? std::atoi(state) : 0;
  info.state = s == IPP_PSTATE_STOPPED ? "stopped" : s == IPP_PSTATE_PROCESSING ? "printing" : s ? "idle" : "";
  if (accepting != nullptr && std::strcmp(accepting, "false") == 0) info.state = "not accepting jobs";
  // A printer the system sees on the network but has no queue for.
  info.discovered = temporary != nullptr && std::strcmp(temporary, "true") == 0 && uri != nullptr &&
                    (std::strncmp(uri, "ipp://", 6) == 0 || std::strncmp(uri, "ipps://", 7) == 0);
  info.destination = info.discovered ? uri : "cups:" + info.name;
  for (const PrintQueueInfo& known : *found->out)
    if (known.name == info.name) return 1;
  found->out->push_back(info);
  return 1;
}

}  // namespace

bool print_queues(std::vector<PrintQueueInfo>& out, unsigned waitMs, std::string& why) {
  out.clear();
  Found found{&out};
  int cancel = 0;
  if (!cupsEnumDests(CUPS_DEST_FLAGS_NONE, static_cast<int>(waitMs), &cancel, 0, 0, addDest, &found) && out.empty()) {
    why = cupsLastErrorString();
    return false;
  }
  std::stable_sort(out.begin(), out.end(), [](const PrintQueueInfo& a, const PrintQueueInfo& b) {
    return a.discovered != b.discovered ? !a.discovered : a.name < b.name;
  });
  return true;
}

}  // namespace plat
