// label_template_fixtures.h - what the label template tests write into a
// folder of their own: the paper table and a file's text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "support/printer_capture.h"

inline constexpr char kLabelPapers[] = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" width="8.5in" height="11in"/>
  <Paper-size id="A6" _name="A6" width="105mm" height="148mm"/>
</Glabels-paper-sizes>
)";

// The file's folders are made when missing.
inline void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A label job's start: the default setup, one copy, no barcode, slot 1,
// the program directory (and its BRX.CFG) the captured printer's folder.
class LabelJobTest : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(printer.dir().path() + "/");
    reloadAppSettings();
    resetSetup();
    copies = 1;
    currentSetup = 0;
    setup.barcodePlacement = 0;
  }
  void TearDown() override {
    currentSetup = 0;
    reloadAppSettings();
  }
  PrinterCapture printer;
};
