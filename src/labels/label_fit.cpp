// label_fit.cpp - the address set inside one label: size, standard forms,
// wrapping, lines left off, cutting.
#include "labels/label_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "model/program_dir.h"
#include "postal/address_standard.h"
#include "postal/postal_tables.h"

namespace {

// The sizes tried, largest first.
static constexpr CourierSize kCourierSizes[] = {
    {14, "8.57"},   // 14 point, 8.57 characters per inch
    {12, "10.00"},  // 12 point
    {11, "10.91"},  // 11 point
    {10, "12.00"},  // 10 point: the built-in sheet's
    {9, "13.33"},   // 9 point
    {8, "15.00"},   // 8 point: the smallest the USPS reads
    {7, "17.14"},   // 7 point
    {6, "20.00"},   // 6 point
};

double emDots(int points) { return points * 300.0 / 72.0; }

// What a line of the address is: what may be shortened, wrapped or left off.
enum class Role { name, attention, company, street, city };

struct Line {
  std::string text;
  Role role;
  bool continued = false;  // the second half of a wrapped street line
  std::string standard;    // the text in its standard form (rolesOf), when shorter
};

std::string trimmedLine(const char* line, size_t size) {
  std::string s(line, strnlen(line, size));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

bool startsWithWord(const std::string& text, const char* word) {
  const size_t n = std::strlen(word);
  return text.size() >= n && strncasecmp(text.c_str(), word, n) == 0 &&
         (text.size() == n || text[n] == ' ' || text[n] == ':' || text[n] == '.');
}

bool attentionLine(const std::string& text) {
  for (const char* word : {"ATTN", "ATTENTION", "C/O", "CARE OF"})
    if (startsWithWord(text, word)) return true;
  return false;
}

// The postal tables of the program directory, asked for once a directory:
// a directory without them is not searched again at every label.
const postal::Tables* tables() {
  static std::string askedIn = "\n";
  static const postal::Tables* found = nullptr;
  if (programDir() != askedIn) {
    askedIn = programDir();
    std::string why;
    found = postal::programTables(why);
  }
  return found;
}

// A line in its standard form: the delivery line's abbreviations, the city
// line as CITY, ST ZIP. The name stays as written.
std::string standardForm(const Line& line) {
  const postal::Tables* t = tables();
  if (t == nullptr || line.role == Role::name) return line.text;
  if (line.role == Role::city) {
    postal::CityLine city;
    return postal::parseCityLine(*t, line.text, city) ? postal::standardCityLine(city) : line.text;
  }
  return postal::standardDeliveryLine(*t, line.text);
}

// The lines with their roles: the first is the name, the city line the one
// the postal tables find (the last line when they find none, and a country
// line after it counts as the city's), the line above it the street, and
// any between an attention or a company line.
std::vector<Line> rolesOf(std::vector<std::string> texts) {
  std::vector<Line> lines;
  const int count = static_cast<int>(texts.size());
  int city = count - 1;
  if (const postal::Tables* t = tables(); t != nullptr && count > 1) {
    const postal::RecordShape shape = postal::shapeOf(*t, texts);
    if (shape.cityLine > 0) city = shape.cityLine;
    else if (shape.countryLine > 1) city = shape.countryLine - 1;
  }
  for (int k = 0; k < count; ++k) {
    Role role = Role::company;
    if (k == 0) role = Role::name;
    else if (k >= city) role = Role::city;
    else if (k == city - 1) role = Role::street;
    else if (attentionLine(texts[static_cast<size_t>(k)])) role = Role::attention;
    lines.push_back({std::move(texts[static_cast<size_t>(k)]), role, false, {}});
  }
  // Each line's standard form once, for every size that needs it.
  for (Line& l : lines) {
    std::string standard = standardForm(l);
    if (standard.size() < l.text.size()) l.standard = std::move(standard);
  }
  return lines;
}

int heightOf(int points, int lines) {
  return lines == 0 ? 0 : courierAscent(points) + (lines - 1) * courierLinePitch(points) + courierDescent(points);
}

int rowsAt(int points, int height) {
  int rows = 0;
  while (heightOf(points, rows + 1) <= height) ++rows;
  return rows;
}

int columnsAt(int points, int width) { return width / courierAdvanceDots(points); }

bool fits(const std::vector<Line>& lines, int columns, int rows) {
  if (static_cast<int>(lines.size()) > rows) return false;
  for (const Line& l : lines)
    if (static_cast<int>(l.text.size()) > columns) return false;
  return true;
}

// How far one pass may go to set the lines whole.
struct Pass {
  int floor;          // the smallest size it tries
  bool standardize;   // lines too wide in their standard form
  bool wrap;          // a street line too wide onto a free line
  int leaveOff;       // 0 nothing, 1 attention lines, 2 attention and company lines
};
static constexpr Pass kPasses[] = {
    {kLabelReadablePoints, false, false, 0},  // as written, at a size machines read
    {kLabelReadablePoints, true, true, 0},    // in standard form, still readable
    {kLabelSmallestPoints, true, true, 0},    // smaller
    {kLabelSmallestPoints, true, true, 1},    // without an attention line
    {kLabelSmallestPoints, true, true, 2},    // ... nor the company
};

// The lines of one pass at one size; fit tells what was changed.
std::vector<Line> shaped(const std::vector<Line>& all, const Pass& pass, int columns, int rows, FittedLabel& fit) {
  std::vector<Line> lines;
  for (const Line& l : all) {
    if (pass.leaveOff >= 1 && l.role == Role::attention) continue;
    if (pass.leaveOff >= 2 && l.role == Role::company) continue;
    lines.push_back(l);
  }
  fit.dropped = static_cast<int>(all.size() - lines.size());
  fit.abbreviated = fit.wrapped = 0;
  if (pass.standardize)
    for (Line& l : lines)
      if (static_cast<int>(l.text.size()) > columns && !l.standard.empty()) {
        l.text = l.standard;
        ++fit.abbreviated;
      }
  if (pass.wrap && static_cast<int>(lines.size()) < rows) {
    for (size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].role != Role::street || static_cast<int>(lines[k].text.size()) <= columns) continue;
      const std::string head = shortenAtWord(lines[k].text, columns);
      std::string tail = lines[k].text.substr(head.size());
      tail.erase(0, tail.find_first_not_of(' '));
      if (head.empty() || head.size() == lines[k].text.size() || static_cast<int>(tail.size()) > columns) break;
      lines[k].text = head;
      lines.insert(lines.begin() + static_cast<long>(k) + 1, Line{tail, Role::street, true, {}});
      ++fit.wrapped;
      break;
    }
  }
  return lines;
}

// Lines left off at the last, fewest first lost: company and attention,
// the wrapped half, the street, the name; the city line last of all.
int keepPriority(const Line& l) {
  switch (l.role) {
    case Role::attention: return 0;
    case Role::company: return 1;
    case Role::street: return l.continued ? 2 : 3;
    case Role::name: return 4;
    case Role::city: return 5;
  }
  return 0;
}

}  // namespace

int courierAdvanceDots(int points) { return static_cast<int>(std::floor(points * 2.5 + 1e-9)); }
std::string courierHmi(int points) {
  if (courierAdvanceDots(points) * 2 == points * 5) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%g", courierAdvanceDots(points) * 120.0 / 300.0);
  return text;
}
int courierLinePitch(int points) { return points * 5; }  // 1.2 em
int courierAscent(int points) { return static_cast<int>(std::ceil(emDots(points) * 0.85)); }
int courierDescent(int points) { return static_cast<int>(std::ceil(emDots(points) * 0.3)); }

const CourierSize& courierSize(int points) {
  for (const CourierSize& s : kCourierSizes)
    if (s.points == points) return s;
  return kCourierSizes[3];
}

std::string shortenAtWord(const std::string& line, int columns) {
  if (columns <= 0) return "";
  if (static_cast<int>(line.size()) <= columns) return line;
  // A blank just past the limit still ends a whole word.
  int cut = columns;
  while (cut > 0 && line[cut] != ' ') --cut;
  std::string s = line.substr(0, cut > 0 ? cut : columns);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

FittedLabel fitLabelText(const AddressBlock& block, const LabelArea& area, int reserveBelow, int smallest) {
  std::vector<std::string> texts;
  for (const auto& line : block.line) {
    std::string text = trimmedLine(line, sizeof line);
    if (!text.empty()) texts.push_back(std::move(text));
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top - reserveBelow;
  smallest = std::clamp(smallest, kLabelSmallestPoints, kLabelLargestPoints);

  // Most addresses fit as written: the lines' roles (which the postal
  // tables tell) are only worked out when they do not.
  std::vector<Line> all;
  for (const std::string& text : texts) all.push_back({text, Role::company, false, {}});
  bool rolesKnown = false;
  FittedLabel fit;
  std::vector<Line> lines;
  bool placed = false;
  for (const Pass& pass : kPasses) {
    if (!rolesKnown && (pass.standardize || pass.wrap || pass.leaveOff > 0)) {
      all = rolesOf(std::move(texts));
      rolesKnown = true;
    }
    for (const CourierSize& s : kCourierSizes) {
      if (s.points < std::max(pass.floor, smallest)) break;
      const int columns = columnsAt(s.points, width), rows = rowsAt(s.points, height);
      lines = shaped(all, pass, columns, rows, fit);
      if (fits(lines, columns, rows)) {
        fit.points = s.points;
        placed = true;
        break;
      }
    }
    if (placed) break;
  }
  if (!placed) {
    // As far as it goes at the smallest size: lines cut at a word, then
    // the least needed lines left off for height.
    if (!rolesKnown) all = rolesOf(std::move(texts));
    fit.points = smallest;
    const int columns = columnsAt(smallest, width), rows = rowsAt(smallest, height);
    lines = shaped(all, kPasses[std::size(kPasses) - 1], columns, rows, fit);
    for (Line& l : lines) {
      std::string kept = shortenAtWord(l.text, columns);
      if (kept.size() != l.text.size()) ++fit.shortened;
      l.text = std::move(kept);
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const Line& l) {
                  if (!l.text.empty()) return false;
                  ++fit.dropped;
                  return true;
                }),
                lines.end());
    while (static_cast<int>(lines.size()) > std::max(rows, 0)) {
      auto least = std::min_element(lines.begin(), lines.end(),
                                    [](const Line& a, const Line& b) { return keepPriority(a) < keepPriority(b); });
      lines.erase(least);
      ++fit.dropped;
    }
  }
  fit.left = area.left;
  int y = area.top + courierAscent(fit.points);
  for (Line& l : lines) {
    fit.lines.push_back(std::move(l.text));
    fit.baselines.push_back(y);
    fit.inkBottom = y + courierDescent(fit.points);
    y += courierLinePitch(fit.points);
  }
  if (fit.lines.empty()) fit.inkBottom = area.top;
  return fit;
}
