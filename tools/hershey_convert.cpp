// hershey_convert.cpp - build-time converter of Hershey .jhf stroke fonts into
// the C++ tables of platform/stroke_font_data.h.
//
// Usage: hershey_convert OUTPUT.cpp NAME=FILE.jhf x4
// The four fonts are given in table order (triplex, small, sans serif,
// gothic). Each .jhf file holds 96 glyphs for characters 32-127, one a line:
// a 5-column glyph number, a 3-column count of coordinate pairs, then the
// pairs as characters offset from 'R'; the first pair is the left and right
// extent, and " R" lifts the pen.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 96;
constexpr int kPenUp = -128;

struct Glyph {
  int left = 0, right = 0;
  std::vector<int> points;  // x, y pairs; kPenUp, kPenUp lifts the pen
};

struct Font {
  std::string name;
  std::vector<Glyph> glyphs;
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "hershey_convert: %s\n", message.c_str());
  return false;
}

// A few glyphs of the distributed files announce an empty extent (the
// triplex J has left = right); give those the same side bearings as their
// ink has on the left.
void repair_extent(Glyph& g) {
  if (g.right > g.left) return;
  int min_x = INT_MAX, max_x = INT_MIN;
  for (size_t i = 0; i + 1 < g.points.size(); i += 2) {
    if (g.points[i] == kPenUp) continue;
    min_x = std::min(min_x, g.points[i]);
    max_x = std::max(max_x, g.points[i]);
  }
  if (min_x > max_x) return;  // no ink: a space keeps its extent
  const int bearing = std::max(1, min_x - g.left);
  g.left = std::min(g.left, min_x - bearing);
  g.right = max_x + bearing;
}

bool parse_font(const std::string& path, Font& font) {
  std::ifstream in(path);
  if (!in) return fail("cannot read " + path);
  std::string line, pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // A long glyph may be wrapped over several lines; gather until the
    // announced number of pairs is there.
    pending += line;
    if (pending.size() < 8) return fail(path + ": short glyph line");
    const int pairs = std::atoi(pending.substr(5, 3).c_str());
    if (pairs < 1) return fail(path + ": bad pair count");
    const size_t need = 8 + size_t(pairs) * 2;
    if (pending.size() < need) continue;
    Glyph g;
    g.left = pending[8] - 'R';
    g.right = pending[9] - 'R';
    for (int i = 1; i < pairs; ++i) {
      const char cx = pending[8 + 2 * i], cy = pending[9 + 2 * i];
      if (cx == ' ' && cy == 'R') {
        g.points.push_back(kPenUp);
        g.points.push_back(kPenUp);
      } else {
        g.points.push_back(cx - 'R');
        g.points.push_back(cy - 'R');
      }
    }
    repair_extent(g);
    font.glyphs.push_back(std::move(g));
    pending.clear();
  }
  if (!pending.empty()) return fail(path + ": truncated last glyph");
  if (font.glyphs.size() != kGlyphs)
    return fail(path + ": expected 96 glyphs, found " + std::to_string(font.glyphs.size()));
  return true;
}

// Vertical extent of one glyph's points.
void extent(const Glyph& g, int& top, int& bottom) {
  top = INT_MAX;
  bottom = INT_MIN;
  for (size_t i = 0; i + 1 < g.points.size(); i += 2) {
    if (g.points[i] == kPenUp) continue;
    top = std::min(top, g.points[i + 1]);
    bottom = std::max(bottom, g.points[i + 1]);
  }
}

struct Box {
  int min_x = INT_MAX, max_x = INT_MIN, min_y = INT_MAX, max_y = INT_MIN;
};

Box ink(const Glyph& g) {
  Box b;
  for (size_t i = 0; i + 1 < g.points.size(); i += 2) {
    if (g.points[i] == kPenUp) continue;
    b.min_x = std::min(b.min_x, g.points[i]);
    b.max_x = std::max(b.max_x, g.points[i]);
    b.min_y = std::min(b.min_y, g.points[i + 1]);
    b.max_y = std::max(b.max_y, g.points[i + 1]);
  }
  return b;
}

void stroke(Glyph& g, int x1, int y1, int x2, int y2) {
  g.points.insert(g.points.end(), {kPenUp, kPenUp, x1, y1, x2, y2});
}

// The interface fonts' zero and capital O are alike ovals, and a plain
// capital I is the bar that l and | are too: the zero gets a slash and a
// bare I its serifs, so that "pOrt" never reads "p0rt".
void mark_look_alikes(Font& font) {
  Glyph& zero = font.glyphs['0' - 32];
  const Box z = ink(zero);
  if (z.min_x < z.max_x) {
    const int w = z.max_x - z.min_x, h = z.max_y - z.min_y;
    stroke(zero, z.min_x + w / 4, z.max_y - h / 5, z.max_x - w / 4, z.min_y + h / 5);
  }
  Glyph& capital_i = font.glyphs['I' - 32];
  const Box i = ink(capital_i);
  const Box h = ink(font.glyphs['H' - 32]);
  if (i.min_x <= i.max_x && i.max_x - i.min_x <= 1 && h.min_x < h.max_x) {
    const int centre = (i.min_x + i.max_x) / 2;
    const int half = std::max(2, (h.max_x - h.min_x) / 4);
    stroke(capital_i, centre - half, i.min_y, centre + half, i.min_y);
    stroke(capital_i, centre - half, i.max_y, centre + half, i.max_y);
    capital_i.left = std::min(capital_i.left, centre - half - 2);
    capital_i.right = std::max(capital_i.right, centre + half + 2);
  }
}

// Writes the font's point and glyph tables; returns its row of kFonts.
std::string write_font(std::ostream& out, const Font& font, int index) {
  const Glyph& h = font.glyphs['H' - 32];
  const Glyph& x = font.glyphs['x' - 32];
  int cap_top, baseline, x_top, x_bottom;
  extent(h, cap_top, baseline);
  extent(x, x_top, x_bottom);
  int descent = baseline;
  for (char c : std::string("gjpqy")) {
    int t, b;
    extent(font.glyphs[c - 32], t, b);
    descent = std::max(descent, b);
  }
  long advance_sum = 0;
  for (int c = 0; c < 95; ++c) advance_sum += font.glyphs[c].right - font.glyphs[c].left;

  out << "// " << font.name << "\n";
  out << "static constexpr int8_t kPoints" << index << "[] = {";
  size_t n = 0;
  for (const Glyph& g : font.glyphs)
    for (int v : g.points) out << (n++ % 24 == 0 ? "\n    " : " ") << v << ",";
  if (n == 0) out << "0";
  out << "\n};\n";
  out << "static constexpr Glyph kGlyphs" << index << "[kCharCount] = {\n";
  size_t first = 0;
  for (size_t c = 0; c < font.glyphs.size(); ++c) {
    const Glyph& g = font.glyphs[c];
    out << "    {" << g.left << ", " << g.right << ", " << first << ", "
        << g.points.size() / 2 << "},  // " << (c + 32) << "\n";
    first += g.points.size() / 2;
  }
  out << "};\n\n";
  std::ostringstream m;
  m << "    {\"" << font.name << "\", kGlyphs" << index << ", kPoints" << index << ", " << cap_top
    << ", " << baseline << ", " << x_top << ", " << descent << ", "
    << (advance_sum * 100 + 47) / 95 << "},\n";
  return m.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: hershey_convert OUTPUT.cpp NAME=FILE.jhf (4 times)\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < 6; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      fail("argument without NAME=: " + arg);
      return 2;
    }
    Font f;
    f.name = arg.substr(0, eq);
    if (!parse_font(arg.substr(eq + 1), f)) return 1;
    if (i < 5) mark_look_alikes(f);  // not the gothic title font
    fonts.push_back(std::move(f));
  }
  std::ostringstream out;
  out << "// Generated by hershey_convert from the Hershey fonts; do not edit.\n"
         "// The Hershey Fonts were originally created by Dr. A. V. Hershey while\n"
         "// working at the U. S. National Bureau of Standards.\n\n"
         "#include \"platform/stroke_font_data.h\"\n\n"
         "namespace plat::stroke {\n\n";
  std::string rows;
  for (int i = 0; i < 4; ++i) rows += write_font(out, fonts[size_t(i)], i);
  out << "const Font kFonts[4] = {\n" << rows << "};\n";
  out << "\n}  // namespace plat::stroke\n";
  const std::string text = out.str();
  // Write only when changed, so an unchanged table does not rebuild the
  // platform library.
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  file.close();
  if (!file) {
    fail(std::string("cannot write ") + argv[1]);
    return 1;
  }
  return 0;
}
