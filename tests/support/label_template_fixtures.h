// label_template_fixtures.h - what the label template tests write into a
// folder of their own: the paper table and a file's text.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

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
