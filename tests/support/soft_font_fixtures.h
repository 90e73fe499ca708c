// soft_font_fixtures.h - soft font fixtures for the tests: running the real
// builder on an installed Liberation font, and reading the characters of a
// soft font file back out of its escape sequences.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace sfltest {

inline std::string builderPath() { return std::string(BREVIX_BINARY_DIR) + "/softfont_builder"; }

// The installed copy of a Liberation font, or "" when none is found.
// The build's own lookup: the usual directories, then fontconfig, which
// knows where any installed copy lies ("LiberationSans-Bold.ttf" is asked
// for as "Liberation Sans:style=Bold" and taken only under that file name).
inline std::string liberationFont(const std::string& file) {
  for (const char* dir : {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}) {
    const std::string path = std::string(dir) + file;
    if (std::filesystem::exists(path)) return path;
  }
  const size_t dash = file.find('-'), dot = file.rfind('.');
  if (file.rfind("Liberation", 0) != 0 || dash == std::string::npos || dot == std::string::npos) return "";
  const std::string pattern = "Liberation " + file.substr(10, dash - 10) + ":style=" + file.substr(dash + 1, dot - dash - 1);
  const std::string command = "fc-match --format=%{file} '" + pattern + "' 2>/dev/null";
  std::string match;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) match.append(buffer, n);
    pclose(pipe);
  }
  if (std::filesystem::path(match).filename() != file || !std::filesystem::exists(match)) return "";
  return match;
}

inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct RunResult {
  int exitCode = -1;
  std::string stdoutText, stderrText;
};

// Runs the builder with the arguments (each quoted for the shell).
inline RunResult runBuilder(const std::vector<std::string>& args, const TempDir& dir) {
  std::string command = quoted(builderPath());
  for (const std::string& a : args) command += " " + quoted(a);
  command += " >" + quoted(dir.file("builder.out")) + " 2>" + quoted(dir.file("builder.err"));
  RunResult r;
  const int status = std::system(command.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.stdoutText = readFile(dir.file("builder.out"));
  r.stderrText = readFile(dir.file("builder.err"));
  return r;
}

// One character block of a soft font file.
struct CharBlock {
  int code = 0;
  std::vector<uint8_t> data;  // descriptor and raster
  int16_t s16(size_t at) const { return static_cast<int16_t>((data[at] << 8) | data[at + 1]); }
  int leftOffset() const { return s16(6); }
  int topOffset() const { return s16(8); }
  int width() const { return s16(10); }
  int height() const { return s16(12); }
  int deltaX() const { return s16(14); }
  bool bit(int row, int col) const {
    const int rowBytes = (width() + 7) / 8;
    return (data[16 + static_cast<size_t>(row) * rowBytes + col / 8] & (0x80 >> (col % 8))) != 0;
  }
};

// Reads a decimal number at bytes[p] up to the terminator; -1 on mismatch.
inline long numberUpTo(const std::string& bytes, size_t& p, char terminator) {
  long v = 0;
  size_t start = p;
  while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9') v = v * 10 + (bytes[p++] - '0');
  if (p == start || p >= bytes.size() || bytes[p] != terminator) return -1;
  ++p;
  return v;
}

// The 64 header bytes and the characters of a file in the builder's layout
// (ESC )s#W header, then ESC *c#E ESC (s#W pairs). Fails the test on anything else.
struct ParsedFont {
  std::vector<uint8_t> header;
  std::map<int, CharBlock> chars;
  int u16(size_t at) const { return (header[at] << 8) | header[at + 1]; }
};

inline ParsedFont parseFont(const std::string& bytes) {
  ParsedFont f;
  size_t p = 0;
  EXPECT_EQ(bytes.compare(0, 3, "\x1b)s"), 0);
  p = 3;
  const long n = numberUpTo(bytes, p, 'W');
  EXPECT_GE(n, 64);
  if (n < 64 || p + n > bytes.size()) return f;
  f.header.assign(bytes.begin() + p, bytes.begin() + p + n);
  p += n;
  while (p < bytes.size()) {
    if (bytes.compare(p, 3, "\x1b*c") != 0) {
      ADD_FAILURE() << "no character code command at " << p;
      return f;
    }
    p += 3;
    const long code = numberUpTo(bytes, p, 'E');
    if (bytes.compare(p, 3, "\x1b(s") != 0) {
      ADD_FAILURE() << "no character data command at " << p;
      return f;
    }
    p += 3;
    const long size = numberUpTo(bytes, p, 'W');
    if (code < 0 || size < 16 || p + size > bytes.size()) {
      ADD_FAILURE() << "bad character block at " << p;
      return f;
    }
    CharBlock c;
    c.code = static_cast<int>(code);
    c.data.assign(bytes.begin() + p, bytes.begin() + p + size);
    f.chars[c.code] = std::move(c);
    p += size;
  }
  return f;
}

}  // namespace sfltest
