// printer_capture.h - print tests: the batch platform (no window, virtual
// clock) and LPT1 sent to a scratch file whose bytes a test reads back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"

inline bool startBatchPlatform() {
  static const bool started = [] {
    plat::StartOptions options;
    options.backend = plat::Backend::Batch;
    return plat::start(options);
  }();
  return started;
}

class PrinterCapture {
 public:
  PrinterCapture() : path_(dir_.file("lpt1.pcl")) {
    startBatchPlatform();
    setup.printerPort = 0;
    plat::printer_set_destination(0, path_);
  }
  ~PrinterCapture() { plat::printer_set_destination(0, dir_.file("after.pcl")); }
  // Everything sent so far.
  std::string bytes() {
    plat::printer_flush(0);
    return readPortFile(path_);
  }
  bool created() const { return fileExists(path_) || temporaryFilesIn(dir_.path()) > 0; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string path_;
};

// PCL as written in the tests: "\e" stands for the ESC byte.
inline std::string pcl(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
      out += '\x1b';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
