// command_output.h - the standard output of a tool the tests run (pdfinfo,
// pdftoppm, ...) through the shell; the commands are the tests' own text.
#pragma once

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
