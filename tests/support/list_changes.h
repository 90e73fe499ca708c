// list_changes.h - a printer that reads slowly enough for a list to be
// changed under a job: a FIFO read by a thread, which changes the list once
// a given number of bytes has come through and then reads on to the end;
// and the changes another program makes to a list.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ports/printer_port.h"
#include "support/temp_dir.h"

// Records "CUSTOMER 00001".. of three lines after a run of two separator lines.
inline std::string customerList(int n, int first = 1) {
  std::string s;
  char record[96];
  for (int i = first; i < first + n; ++i) {
    std::snprintf(record, sizeof record, "~\r\n~\r\nCUSTOMER %05d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n", i, i,
                  i % 10000);
    s += record;
  }
  return s;
}

// The customer numbers in the order they were printed.
inline std::vector<int> customersIn(const std::string& out) {
  std::vector<int> seen;
  for (size_t at = out.find("CUSTOMER "); at != std::string::npos; at = out.find("CUSTOMER ", at + 1))
    seen.push_back(std::stoi(out.substr(at + 9, 5)));
  return seen;
}

inline std::vector<int> firstCustomers(size_t n) {
  std::vector<int> v;
  for (size_t i = 1; i <= n; ++i) v.push_back(static_cast<int>(i));
  return v;
}

// What another program does to the list at `path`.
enum class ListChange { None, CutShort, Grown, EditedInPlace, Replaced };

inline const char* listChangeName(ListChange c) {
  switch (c) {
    case ListChange::None: return "unchanged";
    case ListChange::CutShort: return "cut to half its length";
    case ListChange::Grown: return "records added at its end";
    case ListChange::EditedInPlace: return "a letter changed in place";
    case ListChange::Replaced: return "replaced by another file of the same size";
  }
  return "";
}

// Makes the change; false when it could not be made.
inline bool changeList(const std::string& path, ListChange change) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  switch (change) {
    case ListChange::None:
      return true;
    case ListChange::CutShort:
      return truncate(path.c_str(), st.st_size / 2) == 0;
    case ListChange::Grown: {
      std::ofstream out(path, std::ios::binary | std::ios::app);
      out << customerList(10, 90000);
      return static_cast<bool>(out);
    }
    case ListChange::EditedInPlace: {
      // The file's times move on a coarse clock: let it tick first.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      const bool ok = pwrite(fd, "#", 1, st.st_size - 3) == 1;  // a digit of the last ZIP code
      close(fd);
      return ok;
    }
    case ListChange::Replaced: {
      const std::string bytes = readFile(path);
      const std::string other = path + ".new";
      std::ofstream(other, std::ios::binary) << bytes;
      return rename(other.c_str(), path.c_str()) == 0;
    }
  }
  return false;
}

// A FIFO printer read by a thread: after `changeAfter` bytes it calls
// change() once (the writer held up meanwhile), then reads on until the writer closes its end (after
// finish() for a writer in this process) or 30 seconds pass.
class FifoPrinter {
 public:
  FifoPrinter(const TempDir& dir, size_t changeAfter, std::function<bool()> change)
      : path_(dir.file("printer.fifo")), changeAfter_(changeAfter), change_(std::move(change)) {
    unlink(path_.c_str());
    if (mkfifo(path_.c_str(), 0600) == 0) fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The smallest pipe: the writer is held up as soon as it sends more
    // than a page beyond what was read, so the change comes mid-job even
    // when the job is little larger than the port's own buffer.
    if (fd_ >= 0) fcntl(fd_, F_SETPIPE_SZ, 4096);
    if (fd_ >= 0) thread_ = std::thread([this] { run(); });
  }
  ~FifoPrinter() {
    finish();
    if (fd_ >= 0) close(fd_);
  }
  FifoPrinter(const FifoPrinter&) = delete;
  FifoPrinter& operator=(const FifoPrinter&) = delete;
  bool ready() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Waits for the thread: every byte read, the change made or not.
  void finish() {
    writerDone_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // After finish().
  const std::string& bytes() const { return bytes_; }
  bool changed() const { return changed_; }
  bool changeFailed() const { return changeFailed_; }
  bool ended() const { return ended_; }

 private:
  void run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool opened = false;  // a writer has sent something
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{fd_, POLLIN, 0};
      poll(&pfd, 1, 20);
      char buffer[65536];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        bytes_.append(buffer, static_cast<size_t>(n));
        opened = true;
      }
      if (!changed_ && !changeFailed_ && bytes_.size() >= changeAfter_) {
        // The job is held up by the full pipe meanwhile.
        if (change_())
          changed_ = true;
        else
          changeFailed_ = true;
      }
      // No writer: the job closed its end, or (in this process) is over.
      if (n == 0 && (opened || writerDone_)) {
        ended_ = true;
        return;
      }
    }
  }

  std::string path_;
  size_t changeAfter_;
  std::function<bool()> change_;
  int fd_ = -1;
  std::thread thread_;
  std::string bytes_;
  std::atomic<bool> writerDone_{false};
  bool changed_ = false, changeFailed_ = false, ended_ = false;
};

// The customers a job cut short printed: fewer than `announced`, the first
// ones in order.
inline std::vector<int> firstCustomersOnly(const std::string& printed, size_t announced) {
  const std::vector<int> customers = customersIn(printed);
  EXPECT_LT(customers.size(), announced);
  EXPECT_EQ(customers, firstCustomers(customers.size()));
  return customers;
}

// A label job cut short: its last label whole, then the reset that ejects
// the sheet.
inline void expectLastLabelWholeThenReset(const std::string& printed, size_t labels) {
  char last[32];
  std::snprintf(last, sizeof last, "TESTVILLE, OH 4%04d", static_cast<int>(labels % 10000));
  EXPECT_NE(printed.find(last, printed.rfind("CUSTOMER ")), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 2), "\x1b" "E");
}

// What a window job did while its list changed under it: the job's result,
// what it wrote on stderr, what reached the printer, and whether the change
// was made.
struct ChangedListJob {
  bool ok = false;
  std::string said, printed;
  bool changed = false;
};

// Runs job with port 0 sending to a FIFO printer that changes dir's BRX.ML
// once changeAfter bytes have come; the port goes to a file afterwards.
inline ChangedListJob runWhileTheListChanges(const TempDir& dir, ListChange change, size_t changeAfter,
                                             const std::function<bool()>& job) {
  const std::string list = dir.file("BRX.ML");
  FifoPrinter printer(dir, changeAfter, [&] { return changeList(list, change); });
  EXPECT_TRUE(printer.ready());
  plat::printer_set_destination(0, printer.path());
  ChangedListJob result;
  testing::internal::CaptureStderr();
  result.ok = job();
  result.said = testing::internal::GetCapturedStderr();
  plat::printer_set_destination(0, dir.file("after.pcl"));  // closes the FIFO
  printer.finish();
  EXPECT_TRUE(printer.ended());
  EXPECT_FALSE(printer.changeFailed());
  result.printed = printer.bytes();
  result.changed = printer.changed();
  return result;
}

