// ipp_stub.h - an IPP printer for tests that real printers cannot be made to
// play on demand: one that answers "busy" to its first print jobs, one
// that trickles its answer to a print job a byte at a time, or one that
// names its media only in media-col-database. It listens on
// 127.0.0.1, serves one connection after another on a thread with libcups'
// own server side, and stops by itself after its time limit.
#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class IppStub {
 public:
  enum Mode {
    BusyFirst,  // the first `busy` Print-Job requests get server-error-busy
    Trickle,    // a Print-Job's answer comes one byte every 200 ms
    MediaDatabase,  // names its media only in media-col-database: letter, and 3x5in to 8.5x14in
  };

  IppStub(Mode mode, int busy = 0, int limitMs = 30000) : mode_(mode), busyLeft_(busy) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, limitMs] { run(limitMs); });
  }
  ~IppStub() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string uri() const { return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print"; }
  int printJobs() const { return printJobs_; }  // Print-Job requests seen
  int accepted() const { return accepted_; }    // ... and taken
  // The last job's media: "media NAME" or "media-col XxY" (hundredths of a millimetre).
  std::string lastMedia() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return lastMedia_;
  }

 private:
  void run(int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      http_t* http = httpAcceptConnection(listener_, 1);
      if (http == nullptr) continue;
      while (!stop_ && std::chrono::steady_clock::now() < end && serve(http, end)) {
      }
      httpClose(http);
    }
  }

  // One request and its answer; false when the connection is done.
  bool serve(http_t* http, std::chrono::steady_clock::time_point end) {
    pollfd p{httpGetFd(http), POLLIN, 0};
    while (poll(&p, 1, 50) <= 0)
      if (stop_ || std::chrono::steady_clock::now() >= end) return false;
    char resource[1024];
    if (httpReadRequest(http, resource, sizeof resource) != HTTP_STATE_POST) return false;
    http_status_t field;
    while ((field = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
    }
    if (field != HTTP_STATUS_OK) return false;
    // As a printer does: the client waits for this before it sends its body.
    if (httpGetExpect(http) == HTTP_STATUS_CONTINUE) httpWriteResponse(http, HTTP_STATUS_CONTINUE);
    ipp_t* request = ippNew();
    if (ippRead(http, request) != IPP_STATE_DATA) {
      ippDelete(request);
      return false;
    }
    char buffer[8192];
    while (httpRead2(http, buffer, sizeof buffer) > 0) {
    }
    const ipp_op_t op = ippGetOperation(request);
    ipp_t* response = ippNewResponse(request);
    if (op == IPP_OP_GET_PRINTER_ATTRIBUTES) {
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Stub");
      ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, "none");
      ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_MIMETYPE, "document-format-supported", nullptr,
                   "application/pdf");
      if (mode_ == MediaDatabase) addMediaDatabase(response);
    } else if (op == IPP_OP_PRINT_JOB) {
      ++printJobs_;
      noteMedia(request);
      if (mode_ == BusyFirst && busyLeft_ > 0) {
        --busyLeft_;
        ippSetStatusCode(response, IPP_STATUS_ERROR_BUSY);
      } else {
        ++accepted_;
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 7);
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
      }
      if (mode_ == Trickle) {
        ippDelete(request);
        return trickle(http, response, end);
      }
    } else if (op == IPP_OP_GET_JOB_ATTRIBUTES) {
      ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_COMPLETED);
    } else {
      ippSetStatusCode(response, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
    }
    ippDelete(request);
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(response));
    bool ok = httpWriteResponse(http, HTTP_STATUS_OK) >= 0 && ippWrite(http, response) == IPP_STATE_DATA;
    ippDelete(response);
    return ok;
  }

  static void addMediaDatabase(ipp_t* response) {
    ipp_t* letter = ippNew();
    ipp_t* letterSize = ippNew();
    ippAddInteger(letterSize, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", 21590);
    ippAddInteger(letterSize, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", 27940);
    ippAddCollection(letter, IPP_TAG_ZERO, "media-size", letterSize);
    ippAddString(letter, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-size-name", nullptr, "na_letter_8.5x11in");
    ipp_t* custom = ippNew();
    ipp_t* customSize = ippNew();
    ippAddRange(customSize, IPP_TAG_ZERO, "x-dimension", 7620, 21590);
    ippAddRange(customSize, IPP_TAG_ZERO, "y-dimension", 12700, 35560);
    ippAddCollection(custom, IPP_TAG_ZERO, "media-size", customSize);
    ipp_attribute_t* database = ippAddCollection(response, IPP_TAG_PRINTER, "media-col-database", letter);
    ippSetCollection(response, &database, 1, custom);
    for (ipp_t* col : {letter, letterSize, custom, customSize}) ippDelete(col);
  }

  void noteMedia(ipp_t* request) {
    std::string seen;
    if (const char* name = ippGetString(ippFindAttribute(request, "media", IPP_TAG_KEYWORD), 0, nullptr)) {
      seen = std::string("media ") + name;
    } else if (ipp_attribute_t* col = ippFindAttribute(request, "media-col", IPP_TAG_BEGIN_COLLECTION)) {
      ipp_t* size = ippGetCollection(ippFindAttribute(ippGetCollection(col, 0), "media-size", IPP_TAG_BEGIN_COLLECTION), 0);
      seen = "media-col " + std::to_string(ippGetInteger(ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER), 0)) +
             "x" + std::to_string(ippGetInteger(ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER), 0));
    }
    std::lock_guard<std::mutex> hold(mutex_);
    lastMedia_ = seen;
  }

  // The answer's bytes one at a time, until the client goes or time is up.
  bool trickle(http_t* http, ipp_t* response, std::chrono::steady_clock::time_point end) {
    const size_t length = ippLength(response);
    ippDelete(response);
    const int fd = httpGetFd(http);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                             std::to_string(length) + "\r\n\r\n";
    bool ok = send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (size_t i = 0; ok && i < length && !stop_ && std::chrono::steady_clock::now() < end; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const char byte = 0;
      ok = send(fd, &byte, 1, MSG_NOSIGNAL) == 1;
    }
    return false;
  }

  Mode mode_;
  std::atomic<int> busyLeft_;
  std::atomic<int> printJobs_{0};
  std::atomic<int> accepted_{0};
  mutable std::mutex mutex_;
  std::string lastMedia_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
