// cups_port.cpp - print queues and IPP printers as printer port destinations:
// "cups:QUEUE" (the print system's queue; "cups:" its default queue) and
// "ipp://HOST[:PORT]/PATH", "ipps://..." (a printer that speaks IPP itself).
//
// Everything goes through libcups; no program and no shell is started.
// Opening the destination asks the printer what it is: whether it exists or
// refuses jobs (the port then reads as busy, with the reason), whether it is
// stopped (the job is queued all the same, as lp queues it), which document
// formats and media it takes. A raw queue, or a printer that lists PCL among
// its formats, gets the job's PCL exactly as it was sent; any other gets the
// job rendered to PDF (the renderer of the pdf: destinations, one page in
// memory at a time), with the media of its pages in the job's attributes.
//
// The job's bytes go to a temporary file until its end, so that one Brevix
// job (a list of 300 envelopes) is one print job. Then the job is sent and
// followed through the printer's states until it is completed, or can go no
// further. A job the printer will never print (refused, cancelled, aborted)
// is not printed; one that is in the queue and may still print (held,
// waiting too long, its queue stopped, its printer out of reach, a server
// that stopped answering, no longer watched) is left there and said so, with
// its number, so that nobody prints it twice. A job that is only the reset
// the program leaves the printer with is no job at all.
//
// Every request has a deadline of its own, and a printer that answers "busy"
// or fails one look at a job is asked again within the stall limit, as the
// print system's own IPP backend does.
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
  std::string pdfFormat;  // and the PDF, as the printer spells it
  // the job under way
  std::FILE* spool = nullptr;  // PCL as sent
  bool onlyResets = true;      // nothing but ESC E so far
  size_t resetBytes = 0;       // where in an ESC E we are (0 or 1)
  PrinterRender* render = nullptr;
  PrinterJobPage page;  // what the job's pages are (an envelope's media)
  int rotation = 0;     // how envelope pages are turned (printer_envelope_rotation)
  std::string stopped;  // why the queue was stopped when opened ("" when it was not)
  std::vector<std::string> media;  // media-supported: what the printer can print on
  std::string outcome;
  std::string left;     // the last job, left in the queue: where, and how to follow it
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectMs = 10000;           // a print server that never answers
constexpr double kUploadBytesPerSecond = 100e3;  // the slowest upload a job's deadline allows for
constexpr unsigned kFirstPollMs = 10;       // a local queue finishes a small job at once
constexpr unsigned kPollMs = 250;           // between two looks at the job, at most
constexpr unsigned kRetryMs = 1000;         // after a busy answer or a failed look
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

// The value as the printer spells it ("application/vnd.hp-PCL": a MIME
// type's case does not matter, but a printer may only take its own
// spelling), or "" when it does not list it.
std::string listedAs(ipp_t* response, const char* name, std::string_view value) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0; a != nullptr && i < ippGetCount(a); ++i) {
    const char* s = ippGetString(a, i, nullptr);
    if (s != nullptr && value.size() == std::strlen(s) && strncasecmp(s, value.data(), value.size()) == 0) return s;
  }
  return "";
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

bool isSystemQueue(const PrinterQueue& q) { return q.destination.compare(0, 5, "cups:") == 0; }

// "127.0.0.1:631", or the print system's local socket as it is.
std::string endpoint(const PrinterQueue& q) {
  return !q.host.empty() && q.host[0] == '/' ? q.host : q.host + ":" + std::to_string(q.ipPort);
}

// The reading of a request stops when nothing comes for a while; a server
// that trickles its answer is cut off at the request's deadline by shutting
// the connection from a watchdog, which wakes the blocked read.
class RequestDeadline {
 public:
  RequestDeadline(http_t* http, double seconds)
      : watchdog_([this, http, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!woken_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; })) {
            expired_ = true;
            httpShutdown(http);
          }
        }) {}
  ~RequestDeadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    watchdog_.join();
  }
  bool expired() const { return expired_; }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  std::atomic<bool> expired_{false};
  std::thread watchdog_;  // last: it starts once the rest is made
};

// Every wait for the server is bounded: one that stops answering gives up
// the request rather than hanging the program.
int giveUp(http_t*, void*) { return 0; }

// How long one request may take, from its start to its whole answer: the
// stall limit, as for any printer that stops taking part.
double requestSeconds() { return printer_stall_timeout() / 1000.0; }

// Why a connection could not be made, in a sentence of its own for each cause.
std::string connectFailure(const PrinterQueue& q, int err) {
  const std::string where = (isSystemQueue(q) ? "cannot reach the print system at " : "cannot reach ") + endpoint(q);
  switch (err) {
    case ECONNREFUSED:
      return where + ": the connection was refused" +
             (isSystemQueue(q) ? " (no print server runs there)" : " (nothing listens there)");
    case ETIMEDOUT:
      return where + ": no answer within " + std::to_string(kConnectMs / 1000) + " seconds";
    case EHOSTUNREACH:
    case ENETUNREACH:
      return where + ": no route to it on the network";
    case ENOENT:
      return where + ": no print server runs there";
    default:
      return where + ": " + (err != 0 ? std::strerror(err) : cupsLastErrorString());
  }
}

// Why a connection to the server fails, as errno tells it: libcups keeps
// no errno of the failed connect, so it is made once more here, by hand.
int connectError(const PrinterQueue& q) {
  http_addrlist_t* addresses = httpAddrGetList(q.host.c_str(), AF_UNSPEC, std::to_string(q.ipPort).c_str());
  if (addresses == nullptr) return ENOENT;
  int err = ETIMEDOUT;
  for (http_addrlist_t* a = addresses; a != nullptr; a = a->next) {
    const int fd = socket(a->addr.addr.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (connect(fd, &a->addr.addr, static_cast<socklen_t>(httpAddrLength(&a->addr))) == 0) {
      err = 0;
    } else if (errno != EINPROGRESS) {
      err = errno;
    } else {
      pollfd p{fd, POLLOUT, 0};
      socklen_t size = sizeof err;
      if (poll(&p, 1, kConnectMs) <= 0) err = ETIMEDOUT;
      else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0) err = errno;
    }
    close(fd);
    if (err == 0) break;
  }
  httpAddrFreeList(addresses);
  return err;
}

Http connectTo(const PrinterQueue& q, std::string& why) {
  if (q.host.empty() || q.host[0] != '/') {
    http_addrlist_t* addresses = httpAddrGetList(q.host.c_str(), AF_UNSPEC, std::to_string(q.ipPort).c_str());
    if (addresses == nullptr) {
      why = std::string(isSystemQueue(q) ? "cannot reach the print system at " : "cannot reach ") + q.host +
            ": there is no host of that name";
      return nullptr;
    }
    httpAddrFreeList(addresses);
  }
  http_t* http = httpConnect2(q.host.c_str(), q.ipPort, nullptr, AF_UNSPEC, q.encryption, 1, kConnectMs, nullptr);
  if (http == nullptr) {
    why = connectFailure(q, connectError(q));
    return nullptr;
  }
  httpSetTimeout(http, requestSeconds(), giveUp, nullptr);
  return Http(http);
}

ipp_t* newRequest(const PrinterQueue& q, ipp_op_t op) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, q.printerUri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

bool failed(const Ipp& response) { return !response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE; }

// What went wrong with the last request, in words: the server's status, or
// what happened to the connection.
std::string lastFailure(bool expired) {
  if (expired) return "no whole answer within " + std::to_string(static_cast<int>(requestSeconds())) + " seconds";
  const char* text = cupsLastErrorString();
  if (text == nullptr || *text == '\0' || std::strcmp(text, "Success") == 0) return "the connection was closed";
  return text;
}

// One request within its deadline; the response, null when it failed.
Ipp ask(http_t* http, const PrinterQueue& q, ipp_t* request, bool* expired = nullptr, int document = -1,
        double extraSeconds = 0) {
  RequestDeadline deadline(http, requestSeconds() + extraSeconds);
  Ipp response(cupsDoIORequest(http, request, q.resource.c_str(), document, -1));
  if (expired != nullptr) *expired = deadline.expired();
  return response;
}

Ipp printerAttributes(http_t* http, const PrinterQueue& q, bool* expired = nullptr) {
  static const char* const kWanted[] = {
      "printer-state",         "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs",
      "document-format-supported", "printer-make-and-model", "media-supported",   "printer-name",
      "media-col-database",
  };
  ipp_t* r = newRequest(q, IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddStrings(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
  return ask(http, q, r, expired);
}

// Why the printer stands still, "" when it does not: stopped, and the
// printer's words for it.
std::string stoppedText(const PrinterQueue& q, ipp_t* attributes) {
  if (intOf(attributes, "printer-state", IPP_PSTATE_IDLE) != IPP_PSTATE_STOPPED) return "";
  const std::string reason = reasonText(attributes);
  const std::string message = stringOf(attributes, "printer-state-message");
  return q.name + " is stopped" + (reason.empty() || reason == "STOPPED" ? "" : ", " + reason) +
         (message.empty() ? "" : " (" + message + ")");
}

// Why the printer takes no job at all ("" when it does).
std::string refusesJobs(const PrinterQueue& q, ipp_t* attributes) {
  ipp_attribute_t* accepting = ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting == nullptr || ippGetBoolean(accepting, 0)) return "";
  const std::string message = stringOf(attributes, "printer-state-message");
  return q.name + " does not accept jobs" + (message.empty() ? "" : " (" + message + ")");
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

// [SECTION] media ----------------------------------------------------------------

// The size a PWG media name ends in ("na_number-10_4.125x9.5in", "custom_min_3x5in"),
// short side first, in hundredths of a millimetre; false when it has none.
bool mediaSize(std::string_view name, int& shortSide, int& longSide) {
  const size_t cut = name.rfind('_');
  if (cut == std::string_view::npos) return false;
  std::string size(name.substr(cut + 1));
  double perUnit = 0;
  if (size.size() > 2 && size.compare(size.size() - 2, 2, "in") == 0) perUnit = 2540;
  if (size.size() > 2 && size.compare(size.size() - 2, 2, "mm") == 0) perUnit = 100;
  if (perUnit == 0) return false;
  double w = 0, h = 0;
  char x = 0;
  if (std::sscanf(size.c_str(), "%lf%c%lf", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
  shortSide = static_cast<int>(std::lround(std::min(w, h) * perUnit));
  longSide = static_cast<int>(std::lround(std::max(w, h) * perUnit));
  return true;
}

enum class MediaFit { unknown, listed, custom, missing };

// How the printer can take a page on `wanted`: under one of its own names
// for that size (within a millimetre), as a custom size inside the range it
// lists, or not at all. A printer that lists nothing is not asked.
MediaFit fitMedia(const PrinterQueue& q, const std::string& wanted, std::string& name) {
  int s = 0, l = 0;
  if (q.media.empty() || !mediaSize(wanted, s, l)) return MediaFit::unknown;
  int minS = -1, minL = -1, maxS = -1, maxL = -1;
  for (const std::string& m : q.media) {
    int ms = 0, ml = 0;
    if (!mediaSize(m, ms, ml)) continue;
    if (m.compare(0, 11, "custom_min_") == 0) {
      minS = ms;
      minL = ml;
    } else if (m.compare(0, 11, "custom_max_") == 0) {
      maxS = ms;
      maxL = ml;
    } else if (std::abs(ms - s) <= 100 && std::abs(ml - l) <= 100) {
      name = m;
      return MediaFit::listed;
    }
  }
  if (minS >= 0 && maxS >= 0 && s >= minS && s <= maxS && l >= minL && l <= maxL) return MediaFit::custom;
  return MediaFit::missing;
}

// The sizes of media-col-database that media-supported does not name: a
// named size under its name, a range of sizes as the custom_min_/custom_max_
// pair media-supported would list for it.
void addMediaDatabase(PrinterQueue& q, ipp_t* attributes) {
  ipp_attribute_t* database = ippFindAttribute(attributes, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
  auto add = [&q](const std::string& name) {
    if (std::find(q.media.begin(), q.media.end(), name) == q.media.end()) q.media.push_back(name);
  };
  auto mm = [](int hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", hundredths / 100.0);
    return std::string(text);
  };
  for (int i = 0; database != nullptr && i < ippGetCount(database); ++i) {
    ipp_t* col = ippGetCollection(database, i);
    ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* dims = size != nullptr ? ippGetCollection(size, 0) : nullptr;
    ipp_attribute_t* x = dims != nullptr ? ippFindAttribute(dims, "x-dimension", IPP_TAG_ZERO) : nullptr;
    ipp_attribute_t* y = dims != nullptr ? ippFindAttribute(dims, "y-dimension", IPP_TAG_ZERO) : nullptr;
    if (x == nullptr || y == nullptr) continue;
    if (ippGetValueTag(x) == IPP_TAG_RANGE || ippGetValueTag(y) == IPP_TAG_RANGE) {
      int xHigh = 0, yHigh = 0;
      const int xLow = ippGetRange(x, 0, &xHigh), yLow = ippGetRange(y, 0, &yHigh);
      add("custom_min_" + mm(xLow) + "x" + mm(yLow) + "mm");
      add("custom_max_" + mm(xHigh) + "x" + mm(yHigh) + "mm");
      continue;
    }
    const char* name = ippGetString(ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO), 0, nullptr);
    if (name == nullptr) name = ippGetString(ippFindAttribute(col, "media-key", IPP_TAG_ZERO), 0, nullptr);
    int s = 0, l = 0;
    if (name != nullptr && mediaSize(name, s, l)) add(name);
  }
}

// "Office cannot print on na_monarch_3.875x7.5in; it offers na_letter_8.5x11in, ..."
std::string missingMedia(const PrinterQueue& q, const std::string& wanted) {
  std::string offered;
  for (const std::string& m : q.media) {
    if (m.compare(0, 7, "custom_") == 0) continue;
    offered += (offered.empty() ? "" : ", ") + m;
  }
  return q.name + " cannot print on " + wanted + "; it offers " + (offered.empty() ? "no listed size" : offered);
}

// The job's media: its name, or its size for a custom one (media-col).
void addMedia(ipp_t* request, MediaFit fit, const std::string& name, const std::string& wanted) {
  if (fit == MediaFit::custom) {
    int s = 0, l = 0;
    mediaSize(wanted, s, l);
    ipp_t* size = ippNew();
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", s);
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", l);
    ipp_t* col = ippNew();
    ippAddCollection(col, IPP_TAG_ZERO, "media-size", size);
    ippAddCollection(request, IPP_TAG_JOB, "media-col", col);
    ippDelete(size);
    ippDelete(col);
    return;
  }
  ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr,
               (fit == MediaFit::listed ? name : wanted).c_str());
}

// [SECTION] the job ---------------------------------------------------------------

// Tells the watcher a new state of the job; with "" only asks whether to go
// on (a key or a signal may have stopped the watching).
bool watch(const PrinterQueue& q, const std::string& state) {
  return jobWatch == nullptr || jobWatch(q.port, state);
}

bool temporaryAnswer(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_BUSY || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
         status == IPP_STATUS_ERROR_TEMPORARY;
}

// Sends the document and returns the job's ID, or 0 with why. A printer that
// answers busy is asked again (the document sent anew) until the stall limit.
int submit(Http& http, PrinterQueue& q, int document, bool pdf, const std::string& media, std::string& why) {
  const PrinterJobPage& page = q.page;
  const std::string wanted = page.envelope ? page.pwgMedia : media;
  std::string name;
  const MediaFit fit = pdf && !wanted.empty() ? fitMedia(q, wanted, name) : MediaFit::unknown;
  if (fit == MediaFit::missing) {
    why = missingMedia(q, wanted);
    return 0;
  }
  // Only a PDF page carries a turn: a printer that takes nothing but PCL
  // gets the envelope as it is, and the user is told.
  if (!pdf && page.envelope && q.rotation != 0)
    (void)watch(q, "ENVELOPE NOT TURNED " + std::to_string(q.rotation) + " DEGREES: " + q.name + " TAKES ONLY PCL");
  struct stat info {};
  const double upload = fstat(document, &info) == 0 ? info.st_size / kUploadBytesPerSecond : 0;
  const auto start = Clock::now();
  for (;;) {
    ipp_t* r = newRequest(q, IPP_OP_PRINT_JOB);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, page.envelope ? "Brevix envelopes" : "Brevix");
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 pdf ? q.pdfFormat.c_str() : q.rawFormat.c_str());
    // Every page's paper: an envelope's own size, a sheet's paper. The page
    // lies in the PDF as it is to be fed, turned by the destination's
    // rotation (/Rotate); no orientation is asked for, so the print system
    // turns it as it turns the same file printed with lp.
    if (pdf && !wanted.empty()) addMedia(r, fit, name, wanted);
    lseek(document, 0, SEEK_SET);
    bool expired = false;
    Ipp response = ask(http.get(), q, r, &expired, document, upload);
    const ipp_status_t status = cupsLastError();
    if (!failed(response)) {
      const int id = intOf(response.get(), "job-id", 0);
      if (id <= 0) why = q.name + " gave the job no number";
      return id;
    }
    if (!temporaryAnswer(status) || msSince(start) + kRetryMs > static_cast<long long>(printer_stall_timeout())) {
      why = q.name + " refused the job: " + lastFailure(expired);
      return 0;
    }
    if (!watch(q, "BUSY - TRYING AGAIN")) {
      why = q.name + " is busy; the job was not sent";
      return 0;
    }
    poll(nullptr, 0, kRetryMs);
    http.reset();
    http = connectTo(q, why);
    if (!http) return 0;
  }
}

// What a print system says of a printer it cannot get through to: the
// reasons, or (as its socket and IPP backends leave "none" there) the words
// of the printer's state message.
static constexpr const char* kUnreachableReasons[] = {"offline", "connecting-to-device", "timed-out", "shutdown"};
static constexpr const char* kUnreachableWords[] = {
    "may not exist or is unavailable",  // connection refused
    "not responding",                   // no answer
    "unreachable",                      // no route
    "unable to locate printer",         // no such host
    "unable to connect",                //
    "waiting for printer to become available",
};

bool unreachable(ipp_t* printer) {
  ipp_attribute_t* reasons = ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_KEYWORD);
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
    const std::string keyword = stripSuffix(ippGetString(reasons, i, nullptr));
    for (const char* r : kUnreachableReasons)
      if (keyword == r) return true;
  }
  std::string message = stringOf(printer, "printer-state-message");
  for (char& c : message) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* words : kUnreachableWords)
    if (message.find(words) != std::string::npos) return true;
  return false;
}

enum class Outcome { completed, notPrinted, queued };

// Where the job that is left lies, and how to follow it: for a print queue
// the print system's own commands.
std::string leftText(const PrinterQueue& q, int jobId) {
  if (isSystemQueue(q)) {
    const std::string job = q.name + "-" + std::to_string(jobId);
    return "job " + job + " is in the queue " + q.name + "; follow it with lpstat -o " + q.name +
           ", cancel it with cancel " + job;
  }
  return "job " + std::to_string(jobId) + " is in the queue of the printer at " + q.destination;
}

// Follows the job until it is completed, or can go no further: then it
// will not print (cancelled, aborted), or it is in the queue and may still.
Outcome follow(Http& http, PrinterQueue& q, int jobId, std::string& why) {
  static const char* const kWanted[] = {
      "job-state", "job-state-reasons", "job-state-message", "job-printer-state-message", "job-impressions-completed",
  };
  const auto start = Clock::now();
  auto lastChange = start, lastAnswer = start;
  auto reachable = start;  // the last time the printer did not say it cannot be reached
  int lastState = -1, lastPages = -1;
  std::string lastText;
  std::string fault;  // why the last look at the job failed
  unsigned pause = kFirstPollMs;  // doubled after each look, up to kPollMs
  for (;;) {
    Ipp job;
    if (http) {
      ipp_t* r = newRequest(q, IPP_OP_GET_JOB_ATTRIBUTES);
      ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
      ippAddStrings(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
      bool expired = false;
      job = ask(http.get(), q, r, &expired);
      if (failed(job)) fault = lastFailure(expired);
    }
    if (!http || failed(job)) {
      // A look that fails is tried again, on a new connection, until the
      // server has said nothing for the stall limit.
      if (msSince(lastAnswer) >= static_cast<long long>(printer_stall_timeout())) {
        why = q.name + " stopped answering about job " + std::to_string(jobId) + ": " + fault;
        return Outcome::queued;
      }
      if (!watch(q, "")) return Outcome::queued;
      poll(nullptr, 0, kRetryMs);
      http.reset();
      http = connectTo(q, fault);  // fault: why it cannot reconnect, when it cannot
      continue;
    }
    lastAnswer = Clock::now();
    const int state = intOf(job.get(), "job-state", IPP_JSTATE_PENDING);
    const std::string jobMessage = stringOf(job.get(), "job-state-message");
    const std::string jobPrinterMessage = stringOf(job.get(), "job-printer-state-message");
    // Pages a printer reports as printed; a print system's queue counts
    // what its filters passed on, which is not paper.
    const int pages = isSystemQueue(q) ? -1 : intOf(job.get(), "job-impressions-completed", -1);
    if (state == IPP_JSTATE_COMPLETED) {
      q.outcome = "COMPLETED";
      watch(q, q.outcome);
      return Outcome::completed;
    }
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
      why = withMessage(q.name + ": " + (state == IPP_JSTATE_CANCELED ? "CANCELLED" : "ABORTED"),
                        jobMessage.empty() ? jobPrinterMessage : jobMessage);
      return Outcome::notPrinted;
    }
    if (state == IPP_JSTATE_HELD) {
      why = withMessage(q.name + ": HELD", jobMessage);
      return Outcome::queued;
    }
    // What the printer says beside the job: out of paper, offline, stopped.
    Ipp printer = printerAttributes(http.get(), q);
    if (failed(printer)) printer.reset();
    const std::string reason = printer ? reasonText(printer.get()) : "";
    std::string printerMessage = printer ? stringOf(printer.get(), "printer-state-message") : "";
    if (printerMessage.empty()) printerMessage = jobPrinterMessage;
    const bool printerStopped = printer && intOf(printer.get(), "printer-state", 0) == IPP_PSTATE_STOPPED;
    if (state == IPP_JSTATE_STOPPED || printerStopped) {
      why = withMessage(q.name + " is stopped" + (reason.empty() || reason == "STOPPED" ? "" : ", " + reason),
                        printerMessage.empty() ? jobMessage : printerMessage) +
            "; it prints when the queue is started again";
      return Outcome::queued;
    }
    if (!(printer && unreachable(printer.get()))) reachable = Clock::now();
    std::string text = state == IPP_JSTATE_PENDING ? "WAITING IN THE QUEUE"
                       : pages > 0                 ? "PRINTING - " + std::to_string(pages) + (pages == 1 ? " PAGE DONE" : " PAGES DONE")
                                                   : "SENT TO THE PRINTER";
    if (!reason.empty()) text += " - " + reason;
    if (!printerMessage.empty()) text += " (" + printerMessage + ")";
    if (state != lastState || pages != lastPages || text != lastText) lastChange = Clock::now();
    lastState = state;
    lastPages = pages;
    // Told once for each change, never again while nothing changes.
    if (!watch(q, text != lastText ? text : "")) {
      why = q.name + ": " + text + "; no longer watched";
      return Outcome::queued;
    }
    lastText = text;
    if (msSince(reachable) >= static_cast<long long>(printer_stall_timeout())) {
      why = q.name + " cannot reach its printer" + (printerMessage.empty() ? "" : " (" + printerMessage + ")");
      return Outcome::queued;
    }
    if (state == IPP_JSTATE_PENDING && msSince(start) >= static_cast<long long>(pendingLimitMs)) {
      why = q.name + ": still waiting in the queue after " + std::to_string(pendingLimitMs / 1000) + " seconds" +
            (reason.empty() ? "" : ", " + reason);
      return Outcome::queued;
    }
    if (msSince(lastChange) >= static_cast<long long>(reason.empty() ? kQuietLimitMs : pendingLimitMs)) {
      why = q.name + ": " + text + ", no change for " + std::to_string(msSince(lastChange) / 1000) + " seconds";
      return Outcome::queued;
    }
    poll(nullptr, 0, static_cast<int>(pause));
    pause = std::min(pause * 2, kPollMs);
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
  bool expired = false;
  Ipp attributes = printerAttributes(http.get(), *q, &expired);
  if (failed(attributes)) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
      why = isSystemQueue(*q) ? "the print system has no queue named " + q->name
                              : "there is no printer at " + destination;
    else
      why = q->name + " does not answer: " + lastFailure(expired);
    return nullptr;
  }
  // The printer's own name is the one people know (the default queue's,
  // an IPP printer's rather than its host's).
  const std::string own = stringOf(attributes.get(), "printer-name");
  if (!own.empty()) q->name = own;
  why = refusesJobs(*q, attributes.get());
  if (!why.empty()) return nullptr;
  // A stopped queue takes the job and prints it when it is started, as it
  // does for lp; the job's end says so.
  q->stopped = stoppedText(*q, attributes.get());
  ipp_attribute_t* media = ippFindAttribute(attributes.get(), "media-supported", IPP_TAG_ZERO);
  for (int i = 0; media != nullptr && i < ippGetCount(media); ++i)
    if (const char* m = ippGetString(media, i, nullptr)) q->media.push_back(m);
  addMediaDatabase(*q, attributes.get());
  // A queue without a driver passes our bytes to the printer untouched. An
  // envelope that is to be turned goes as PDF to a printer that takes both:
  // only a PDF page carries its turn.
  q->rotation = printer_envelope_rotation(port);
  const bool raw = stringOf(attributes.get(), "printer-make-and-model") == "Local Raw Printer";
  const char* kFormats = "document-format-supported";
  const std::string pcl = listedAs(attributes.get(), kFormats, "application/vnd.hp-pcl");
  // A printer that only guesses the format (application/octet-stream) is
  // sent the PDF as that.
  q->pdfFormat = listedAs(attributes.get(), kFormats, "application/pdf");
  const bool takesPdf = !q->pdfFormat.empty();
  if (!takesPdf) q->pdfFormat = listedAs(attributes.get(), kFormats, "application/octet-stream");
  if (raw) {
    q->pcl = true;
    q->rawFormat = "application/vnd.cups-raw";
  } else if (!pcl.empty() && (q->rotation == 0 || !takesPdf)) {
    q->pcl = true;
    q->rawFormat = pcl;
  } else if (q->pdfFormat.empty()) {
    why = q->name + " takes neither PCL nor PDF";
    return nullptr;
  }
  if (!q->pcl) {
    // Envelope jobs become pages of the envelope's own size.
    q->render = render_port_open_document(why);
    if (q->render == nullptr) return nullptr;
    render_port_set_rotation(q->render, q->rotation);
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
  q->left.clear();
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
  Outcome outcome = Outcome::notPrinted;
  if (http) {
    const std::string sheetMedia = q->render != nullptr ? render_port_job_media(q->render) : "";
    const int id = submit(http, *q, document, q->render != nullptr, sheetMedia, why);
    if (id > 0) {
      if (!q->stopped.empty()) {
        why = q->stopped + "; it prints when the queue is started again";
        outcome = Outcome::queued;
      } else {
        outcome = watch(*q, "SENT AS JOB " + std::to_string(id)) ? follow(http, *q, id, why) : Outcome::queued;
        if (outcome == Outcome::queued && why.empty()) why = q->name + ": no longer watched";
      }
      if (outcome == Outcome::queued) q->left = leftText(*q, id);
    }
  }
  close(document);
  return outcome == Outcome::completed;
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

const std::string& queue_port_left(const PrinterQueue* q) {
  static const std::string kNone;
  return q != nullptr ? q->left : kNone;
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
