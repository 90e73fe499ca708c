// label_fit.cpp - the address set inside one label: size, lines, shortening.
#include "labels/label_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

std::string trimmedLine(const char* line, size_t size) {
  std::string s(line, strnlen(line, size));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

int heightOf(int points, int lines) {
  return lines == 0 ? 0 : courierAscent(points) + (lines - 1) * courierLinePitch(points) + courierDescent(points);
}

int widestOf(const std::vector<std::string>& lines) {
  size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  return static_cast<int>(widest);
}

}  // namespace

int courierAdvanceDots(int points) { return static_cast<int>(std::ceil(points * 2.5 - 1e-9)); }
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

FittedLabel fitLabelText(const AddressBlock& block, const LabelArea& area, int reserveBelow) {
  FittedLabel fit;
  fit.left = area.left;
  std::vector<std::string> lines;
  for (const auto& line : block.line) {
    std::string text = trimmedLine(line, sizeof line);
    if (!text.empty()) lines.push_back(std::move(text));
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top - reserveBelow;
  const int count = static_cast<int>(lines.size());
  int points = 0;
  for (const CourierSize& s : kCourierSizes) {
    if (s.points > kLabelLargestPoints || s.points < kLabelPreferredPoints) continue;
    if (heightOf(s.points, count) <= height && widestOf(lines) * s.points * 2.5 <= width) {
      points = s.points;
      break;
    }
  }
  if (points == 0) {
    for (const CourierSize& s : kCourierSizes) {
      if (s.points > kLabelPreferredPoints) continue;
      if (heightOf(s.points, count) <= height) {
        points = s.points;
        break;
      }
    }
  }
  if (points == 0) {
    // Not even the smallest size takes every line: as many as it takes.
    points = kLabelSmallestPoints;
    int room = 0;
    while (room < count && heightOf(points, room + 1) <= height) ++room;
    fit.dropped = count - room;
    lines.resize(room);
  }
  fit.points = points;
  const int columns = static_cast<int>(std::floor(width / (points * 2.5) + 1e-9));
  int y = area.top + courierAscent(points);
  for (std::string& line : lines) {
    std::string kept = shortenAtWord(line, columns);
    if (kept.size() != line.size()) ++fit.shortened;
    if (kept.empty()) {
      ++fit.dropped;
      continue;
    }
    fit.lines.push_back(std::move(kept));
    fit.baselines.push_back(y);
    fit.inkBottom = y + courierDescent(points);
    y += courierLinePitch(points);
  }
  if (fit.lines.empty()) fit.inkBottom = area.top;
  return fit;
}
