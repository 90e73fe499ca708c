// hershey_convert_test.cpp - the build's Hershey converter run on small .jhf
// files written here: metrics, wrapped glyph lines, repaired extents, and
// the refusals that stop a build instead of producing a broken table.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

const std::string kConverter = std::string(BREVIX_BINARY_DIR) + "/hershey_convert";

// One glyph line: number, pair count (extent included), the pairs.
std::string glyph(int number, const std::string& pairs) {
  char head[16];
  std::snprintf(head, sizeof head, "%5d%3d", number, int(pairs.size() / 2));
  return head + pairs;
}

// A font of 96 glyphs: a plain bar for every character, except those given.
std::vector<std::string> font_lines() {
  std::vector<std::string> lines;
  for (int c = 32; c < 128; ++c) lines.push_back(glyph(c, "LXRFR["));
  lines['H' - 32] = glyph(8, "G]KFK[ RYFY[ RKPYP");  // capitals from -12 to 9
  lines['x' - 32] = glyph(9, "H\\LMX[ RXML[");      // small letters from -5
  lines['g' - 32] = glyph(10, "I[WMWa");            // descends to 15
  return lines;
}

void write(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& l : lines) out << l << "\n";
}

int run(const std::string& args) {
  return std::system((kConverter + " " + args + " 2>/dev/null").c_str());
}

std::string args_for(const TempDir& dir, const std::string& jhf) {
  return "'" + dir.file("out.cpp") + "' a='" + jhf + "' b='" + jhf + "' c='" + jhf + "' d='" + jhf + "'";
}

TEST(HersheyConvert, WritesGlyphTablesAndMetrics) {
  TempDir dir;
  auto lines = font_lines();
  // 'A' wrapped after its first pairs, as some distributions store long glyphs.
  const std::string a = glyph(1, "I[RFJ[ RRFZ[ RMTWT");
  lines['A' - 32] = a.substr(0, 14);
  lines.insert(lines.begin() + ('A' - 32) + 1, a.substr(14));
  lines['J' - 32] = glyph(2, "JJPFP[");  // empty extent, ink at -2
  write(dir.file("f.jhf"), lines);
  ASSERT_EQ(run(args_for(dir, dir.file("f.jhf"))), 0);
  const std::string out = readFile(dir.file("out.cpp"));
  // cap top, baseline, x top, descent as found in H, x and g.
  EXPECT_NE(out.find("kGlyphs3, kPoints3, -12, 9, -5, 15,"), std::string::npos) << out.substr(out.size() - 400);
  EXPECT_NE(out.find("{-9, 9, "), std::string::npos);          // A with all its pairs
  EXPECT_NE(out.find(", 8},  // 65"), std::string::npos);      // 8 pairs, 2 pen lifts
  EXPECT_NE(out.find("{-8, 4, "), std::string::npos) << "J gets a width";
}

TEST(HersheyConvert, RefusesBrokenFonts) {
  TempDir dir;
  auto short_font = font_lines();
  short_font.pop_back();
  write(dir.file("short.jhf"), short_font);
  auto truncated = font_lines();
  truncated.back() = truncated.back().substr(0, 10);
  write(dir.file("truncated.jhf"), truncated);
  auto bad_count = font_lines();
  bad_count[5] = "    1  0";
  write(dir.file("count.jhf"), bad_count);
  for (const char* name : {"short.jhf", "truncated.jhf", "count.jhf", "missing.jhf"}) {
    EXPECT_NE(run(args_for(dir, dir.file(name))), 0) << name;
    EXPECT_FALSE(fileExists(dir.file("out.cpp"))) << name;
  }
  EXPECT_NE(run("'" + dir.file("out.cpp") + "' only=one.jhf"), 0);
}

}  // namespace
