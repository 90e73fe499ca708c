// label_products.cpp - the label products: the PCL paper table, the built-in
// sheet, the reader of the label template data and the user's templates
// (pugixml), the shapes' printable rectangles, lookup by typed name and the
// chooser's search.
#include "labels/label_products.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>

#include "platform/safe_file.h"

namespace {

// The papers PCL selects with ESC &l#A, portrait, with where the logical
// page begins (inch papers 1/4 in in, metric ones 6 mm).
static constexpr PclPaper kPclPapers[] = {
    {"US Letter", 2, 2550, 3300, 75},     // 8.5 x 11 in
    {"US Legal", 3, 2550, 4200, 75},      // 8.5 x 14 in
    {"US Executive", 1, 2175, 3150, 75},  // 7.25 x 10.5 in
    {"Ledger", 6, 3300, 5100, 75},        // 11 x 17 in
    {"A5", 25, 1748, 2480, 71},           // 148 x 210 mm
    {"A4", 26, 2480, 3507, 71},           // 210 x 297 mm
    {"A3", 27, 3508, 4961, 71},           // 297 x 420 mm
    {"JIS B5", 45, 2150, 3035, 71},       // 182 x 257 mm
    {"B5", 100, 2078, 2952, 71},          // 176 x 250 mm (ISO)
};

// Paper names of the template data, for when its paper table is missing.
struct KnownPaperId {
  const char* id;
  int code;
};
static constexpr KnownPaperId kKnownPaperIds[] = {
    {"US-Letter", 2},     // the two the data uses most
    {"A4", 26},
    {"US-Legal", 3},
    {"US-Executive", 1},
    {"A5", 25},
    {"A3", 27},
    {"B5", 100},
};

constexpr double kDotsPerMm = 300.0 / 25.4;
constexpr double kPaperTolerance = kDotsPerMm;  // 1 mm
constexpr double kOverrunLimit = 3 * kDotsPerMm;  // a layout this far off the sheet is refused
constexpr double kRowTolerance = 0.5 * kDotsPerMm;  // labels of one row, whatever their layout
constexpr int kMinMargin = 19;                  // 1/16 in: text never touches a label's edge
constexpr int kMaxLabelsPerSheet = 2000;
constexpr double kLargestLength = 20000;  // dots: more than any paper PCL selects

// A length of the template data ("4in", "63.5mm", "5", "0.125in") in dots;
// a bare number is in points. False when it is not a length.
bool parseLength(const char* text, double& dots) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value)) return false;
  while (*end == ' ') ++end;
  struct Unit {
    const char* name;
    double dots;
  };
  static constexpr Unit kUnits[] = {
      {"", 300.0 / 72},     // points
      {"pt", 300.0 / 72},   // points
      {"in", 300.0},        // inches
      {"mm", kDotsPerMm},   // millimetres
      {"cm", 10 * kDotsPerMm},
      {"pc", 300.0 / 6},    // picas
  };
  for (const Unit& u : kUnits) {
    if (std::strcmp(end, u.name) == 0) {
      dots = value * u.dots;
      return true;
    }
  }
  return false;
}

bool lengthAttr(const pugi::xml_node& node, const char* name, double& dots) {
  return parseLength(node.attribute(name).value(), dots);
}

// A layout's coordinate: one given empty (x0="") is 0, as gLabels reads it.
bool coordinateAttr(const pugi::xml_node& node, const char* name, double& dots) {
  const pugi::xml_attribute a = node.attribute(name);
  if (a && *a.value() == '\0') {
    dots = 0;
    return true;
  }
  return parseLength(a.value(), dots);
}

// Whether a length of the data is metric: given in mm or cm.
bool metricText(const char* text) {
  const std::string s = text == nullptr ? "" : text;
  return s.find("mm") != std::string::npos || s.find("cm") != std::string::npos;
}

const PclPaper* paperOfCode(int code) {
  for (const PclPaper& p : kPclPapers)
    if (p.code == code) return &p;
  return nullptr;
}

// Names in the order people expect: "Avery 5160" before "Avery 15160",
// digits compared as numbers.
bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = a[i], cb = b[j];
    if (std::isdigit(ca) && std::isdigit(cb)) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      const size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
      const std::string ta = za == std::string::npos ? "" : na.substr(za);
      const std::string tb = zb == std::string::npos ? "" : nb.substr(zb);
      if (ta.size() != tb.size()) return ta.size() < tb.size();
      if (ta != tb) return ta < tb;
      i = ei;
      j = ej;
      continue;
    }
    const int la = std::tolower(ca), lb = std::tolower(cb);
    if (la != lb) return la < lb;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

std::string formatNumber(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// "4 x 2 in", "62 x 100 mm": a size in dots as told.
std::string sizeText(double width, double height, bool metric) {
  if (metric) return formatNumber(width / kDotsPerMm, 1) + " x " + formatNumber(height / kDotsPerMm, 1) + " mm";
  return formatNumber(width / 300.0, 2) + " x " + formatNumber(height / 300.0, 2) + " in";
}

// A paper of paper-sizes.xml: its size in dots, its name, its unit.
struct DataPaper {
  double width = 0, height = 0;
  std::string name;
  bool metric = false;
};
using PaperSizes = std::map<std::string, DataPaper>;

// A data file's XML, read as every data file is (a FIFO or directory is
// refused, not waited on); false with what is wrong with it: "missing",
// "is empty", "is not a regular file", "damaged (...)".
bool readXml(const std::string& path, pugi::xml_document& doc, std::string& problem) {
  std::string content, why;
  if (!plat::read_data_file(path, content, why)) {
    const bool named = why.compare(0, path.size() + 1, path + " ") == 0;
    problem = ::access(path.c_str(), F_OK) != 0 ? "missing" : named ? why.substr(path.size() + 1) : why;
    return false;
  }
  const pugi::xml_parse_result parsed = doc.load_buffer(content.data(), content.size());
  if (!parsed) {
    problem = std::string("damaged (") + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
    return false;
  }
  return true;
}

PaperSizes readPaperSizes(const std::string& path, std::vector<std::string>& problems) {
  PaperSizes sizes;
  pugi::xml_document doc;
  if (std::string problem; !readXml(path, doc, problem)) {
    problems.push_back(path + ": " + problem + "; the common paper names are used");
    return sizes;
  }
  for (const pugi::xml_node& p : doc.document_element().children("Paper-size")) {
    DataPaper paper;
    if (!lengthAttr(p, "width", paper.width) || !lengthAttr(p, "height", paper.height)) continue;
    paper.name = p.attribute("_name").value();
    if (paper.name.empty()) paper.name = p.attribute("name").value();
    if (paper.name.empty()) paper.name = p.attribute("id").value();
    paper.metric = metricText(p.attribute("width").value());
    sizes[p.attribute("id").value()] = paper;
  }
  return sizes;
}

// A template's sheet: the PCL paper when there is one, else what the data
// says of it (size 0 when it does not know the paper).
struct Sheet {
  const PclPaper* pcl = nullptr;
  DataPaper data;
};

Sheet templateSheet(const pugi::xml_node& t, const PaperSizes& sizes) {
  Sheet sheet;
  const std::string id = t.attribute("size").value();
  if (id == "Other" || id.empty()) {
    DataPaper& d = sheet.data;
    if (!lengthAttr(t, "width", d.width) || !lengthAttr(t, "height", d.height) || d.width <= 0 || d.height <= 0 ||
        d.width > kLargestLength || d.height > kLargestLength) {
      d = DataPaper{};
      d.name = id.empty() ? "of no size" : id;
      return sheet;
    }
    d.metric = metricText(t.attribute("width").value());
    d.name = sizeText(d.width, d.height, d.metric);
  } else if (const auto found = sizes.find(id); found != sizes.end()) {
    sheet.data = found->second;
  } else {
    for (const KnownPaperId& k : kKnownPaperIds)
      if (id == k.id) {
        sheet.pcl = paperOfCode(k.code);
        sheet.data = {static_cast<double>(sheet.pcl->width), static_cast<double>(sheet.pcl->height), sheet.pcl->name,
                      sheet.pcl->logicalLeft != 75};
        return sheet;
      }
    sheet.data.name = id;
    return sheet;
  }
  sheet.pcl = pclPaperOfSize(sheet.data.width, sheet.data.height);
  return sheet;
}

// Where a CD's band beside the hole ends: its far edge t from the centre,
// in [hole, min(radius, reach)], as wide as the disc (clipped to half-width
// `half`) lets it be there. The area, or 0 when there is no room.
double bestBand(double radius, double hole, double half, double reach, double& t, double& across) {
  const double cap = std::min(radius, reach);
  if (cap <= hole) return 0;
  auto halfAcross = [&](double at) { return std::min(std::sqrt(std::max(0.0, radius * radius - at * at)), half); };
  // Unclipped, d/dt (sqrt(R^2 - t^2) (t - r)) = 0 at 2t^2 - rt - R^2 = 0;
  // below where the clip is the narrower the band only gains from height.
  const double free = (hole + std::sqrt(hole * hole + 8 * radius * radius)) / 4;
  const double clipped = half < radius ? std::sqrt(radius * radius - half * half) : 0;
  double best = 0;
  for (double candidate : {free, clipped, cap}) {
    const double at = std::clamp(candidate, hole, cap);
    const double area = 2 * halfAcross(at) * (at - hole);
    if (area > best) {
      best = area;
      t = at;
      across = halfAcross(at);
    }
  }
  return best;
}

// The largest rectangle inside a disc clipped to a box, centred.
PrintableRect discRectangle(double radius, double width, double height) {
  const double hw = width / 2, hh = height / 2;
  double a = hw, b = hh;
  if (hw * hw + hh * hh > radius * radius) {
    // On the circle, as near its diagonal as the box allows.
    const double d = radius / std::sqrt(2.0);
    const double a1 = std::min(d, hw), b1 = std::min(std::sqrt(radius * radius - a1 * a1), hh);
    const double b2 = std::min(d, hh), a2 = std::min(std::sqrt(radius * radius - b2 * b2), hw);
    if (a1 * b1 >= a2 * b2) {
      a = a1;
      b = b1;
    } else {
      a = a2;
      b = b2;
    }
  }
  return {hw - a, hh - b, 2 * a, 2 * b};
}

// One label of a layout: its outer box and the printable part, in dots.
struct Placed {
  LabelRect outline, printable;
};

// Outer box and printable part on the sheet: the rectangle as it always
// was rounded; a shape's printable part rounded inwards, so that it stays
// inside the shape and clear of the hole.
Placed placeLabel(const LabelProduct& product, double x, double y, const PrintableRect& inside) {
  Placed p;
  p.outline = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), product.labelWidth,
               product.labelHeight};
  if (product.shape == LabelShape::Rectangle) {
    p.printable = p.outline;
    return p;
  }
  constexpr double kSlack = 1e-6;
  const int left = static_cast<int>(std::ceil(x + inside.x - kSlack));
  const int top = static_cast<int>(std::ceil(y + inside.y - kSlack));
  const int right = static_cast<int>(std::floor(x + inside.x + inside.w + kSlack));
  const int bottom = static_cast<int>(std::floor(y + inside.y + inside.h + kSlack));
  p.printable = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
  return p;
}

// A template's labels, or false when it has none we can use: mixed or
// unknown shapes, a layout more than 3 mm off the sheet, nonsense sizes.
bool readLabels(const pugi::xml_node& t, LabelProduct& product) {
  pugi::xml_node label;
  for (const pugi::xml_node& child : t.children()) {
    if (std::strncmp(child.name(), "Label-", 6) != 0) continue;
    if (label) return false;  // mixed shapes
    label = child;
  }
  if (!label) return false;
  const std::string kind = label.name();
  double w = 0, h = 0, radius = 0, hole = 0;
  if (kind == "Label-rectangle" || kind == "Label-ellipse") {
    product.shape = kind == "Label-rectangle" ? LabelShape::Rectangle : LabelShape::Oval;
    if (!lengthAttr(label, "width", w) || !lengthAttr(label, "height", h)) return false;
  } else if (kind == "Label-round" || kind == "Label-cd") {
    product.shape = kind == "Label-round" ? LabelShape::Round : LabelShape::Cd;
    if (!lengthAttr(label, "radius", radius) || radius <= 0 || radius > kLargestLength) return false;
    w = h = 2 * radius;
    if (product.shape == LabelShape::Cd) {
      if (!lengthAttr(label, "hole", hole) || hole < 0 || hole >= radius) return false;
      // A business card CD: the disc cut to a width (and height).
      double clip = 0;
      if (lengthAttr(label, "width", clip) && clip > 0) w = std::min(w, clip);
      if (lengthAttr(label, "height", clip) && clip > 0) h = std::min(h, clip);
    }
  } else {
    return false;
  }
  if (w < 30 || h < 30 || w > kLargestLength || h > kLargestLength) return false;
  product.labelWidth = static_cast<int>(std::lround(w));
  product.labelHeight = static_cast<int>(std::lround(h));
  product.holeRadius = static_cast<int>(std::lround(hole));
  const PrintableRect inside = printableRectangle(product.shape, w, h, radius, hole);
  if (inside.w < 30 || inside.h < 30) return false;
  double margin = 0;
  const pugi::xml_node markup = label.child("Markup-margin");
  if (!(markup && lengthAttr(markup, "size", margin)) || margin < 0 || margin > kLargestLength) margin = 0;
  product.margin = std::max(kMinMargin, static_cast<int>(std::lround(margin)));
  // The PCL paper's own size when there is one, as the job prints on it.
  const double sheetWidth = product.paper ? product.paper->width : product.sheetWidth;
  const double sheetHeight = product.paper ? product.paper->height : product.sheetHeight;
  std::vector<Placed> placed;
  for (const pugi::xml_node& layout : label.children("Layout")) {
    const int nx = layout.attribute("nx").as_int(0), ny = layout.attribute("ny").as_int(0);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    if (nx < 1 || ny < 1 || nx > kMaxLabelsPerSheet || ny > kMaxLabelsPerSheet ||
        nx * ny > kMaxLabelsPerSheet || !coordinateAttr(layout, "x0", x0) || !coordinateAttr(layout, "y0", y0))
      return false;
    if ((nx > 1 && !coordinateAttr(layout, "dx", dx)) || (ny > 1 && !coordinateAttr(layout, "dy", dy))) return false;
    for (int iy = 0; iy < ny; ++iy) {
      for (int ix = 0; ix < nx; ++ix) {
        const double x = x0 + ix * dx, y = y0 + iy * dy;
        // On a paper of no known size too, a label lies where a dot can be counted.
        if (std::abs(x) > kLargestLength || std::abs(y) > kLargestLength) return false;
        if (sheetWidth > 0 && (-x >= kOverrunLimit || -y >= kOverrunLimit || x + w - sheetWidth >= kOverrunLimit ||
                               y + h - sheetHeight >= kOverrunLimit))
          return false;
        placed.push_back(placeLabel(product, x, y, inside));
        if (placed.size() > static_cast<size_t>(kMaxLabelsPerSheet)) return false;
      }
    }
  }
  if (placed.empty()) return false;
  // The makers' numbering: row by row across the whole sheet, whatever
  // layout a label belongs to, each row left to right.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.outline.y < b.outline.y; });
  for (size_t row = 0; row < placed.size();) {
    size_t end = row + 1;
    while (end < placed.size() && placed[end].outline.y - placed[row].outline.y <= kRowTolerance) ++end;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(row), placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.outline.x < b.outline.x; });
    row = end;
  }
  // A layout given twice (the data has such) is one set of labels, not two on top of each other.
  placed.erase(std::unique(placed.begin(), placed.end(),
                           [](const Placed& a, const Placed& b) { return a.outline.x == b.outline.x && a.outline.y == b.outline.y; }),
               placed.end());
  for (const Placed& p : placed) {
    product.labels.push_back(p.printable);
    if (product.shape != LabelShape::Rectangle) product.outlines.push_back(p.outline);
  }
  return true;
}

struct PendingAlias {
  std::string maker, part, original;
  bool user = false;
};

// The element's name without a namespace prefix.
std::string localName(const pugi::xml_node& node) {
  const std::string name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

void readTemplateFile(const std::string& path, bool user, const PaperSizes& sizes, std::vector<LabelProduct>& out,
                      std::vector<PendingAlias>& aliases, std::vector<std::string>& problems,
                      std::vector<std::string>& leftOut) {
  pugi::xml_document doc;
  if (std::string problem; !readXml(path, doc, problem)) {
    problems.push_back(path + ": " + problem + "; its label products are left out");
    return;
  }
  if (localName(doc.document_element()) != "Glabels-templates") {
    problems.push_back(path + ": not label templates (no Glabels-templates element); left out");
    return;
  }
  for (const pugi::xml_node& t : doc.document_element().children("Template")) {
    const std::string maker = t.attribute("brand").value(), part = t.attribute("part").value();
    if (maker.empty() || part.empty()) continue;
    if (const pugi::xml_attribute equiv = t.attribute("equiv")) {
      aliases.push_back({maker, part, maker + " " + equiv.value(), user});
      continue;
    }
    LabelProduct product;
    product.maker = maker;
    product.part = part;
    product.user = user;
    product.description = t.attribute("_description").value();
    if (product.description.empty()) product.description = t.attribute("description").value();
    const Sheet sheet = templateSheet(t, sizes);
    product.paper = sheet.pcl;
    if (sheet.pcl != nullptr) {
      product.paperName = sheet.pcl->name;
      product.metric = sheet.pcl->logicalLeft != 75;
      product.sheetWidth = sheet.pcl->width;
      product.sheetHeight = sheet.pcl->height;
    } else {
      product.paperName = sheet.data.name;
      product.metric = sheet.data.metric;
      product.sheetWidth = static_cast<int>(std::lround(sheet.data.width));
      product.sheetHeight = static_cast<int>(std::lround(sheet.data.height));
      product.unprintable = "paper " + sheet.data.name + (sheet.data.width > 0 ? ": no PCL page size" : ": size unknown");
    }
    if (!readLabels(t, product)) {
      leftOut.push_back(product.name());
      continue;
    }
    for (const pugi::xml_node& alias : t.children("Alias")) {
      const std::string aliasMaker = alias.attribute("brand").value(), aliasPart = alias.attribute("part").value();
      if (!aliasMaker.empty() && !aliasPart.empty()) aliases.push_back({aliasMaker, aliasPart, product.name(), user});
    }
    out.push_back(std::move(product));
  }
}

// The files of a directory whose names end so, sorted; false when it cannot be read.
bool filesEnding(const std::string& directory, const std::string& ending, std::vector<std::string>& files) {
  std::error_code error;
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      found.push_back(entry.path().string());
  }
  if (error) return false;
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

// Blanks, dashes and underscores left out too: "Avery-5160" is "avery5160".
std::string looseKey(const std::string& name) {
  std::string key;
  for (char c : labelNameKey(name))
    if (c != '-' && c != '_') key += c;
  return key;
}

// [SECTION] the chooser's search

// Lower case words: letters, digits, bytes of UTF-8 characters, and a point
// or comma inside a number ("2.63", "63,5").
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool inNumber = (c == '.' || c == ',') && !word.empty() &&
                          std::isdigit(static_cast<unsigned char>(word.back())) && i + 1 < text.size() &&
                          std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isalnum(c) || c >= 0x80 || inNumber) {
      word += static_cast<char>(inNumber ? '.' : std::tolower(c));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

enum class SizeUnit { Any, Inch, Mm };

// A size typed: "4 x 2", "2 x 4 in", "63.5x38.1mm", "2 5/8 x 1".
struct SizeQuery {
  double a = 0, b = 0;
  SizeUnit unit = SizeUnit::Any;
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

void skipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// A number at i ("4", "2.625", "63,5", "5/8", "2 5/8"), i moved past it.
bool readNumber(const std::string& s, size_t& i, double& value) {
  auto digits = [&](size_t& at, double& v) {
    const size_t from = at;
    v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - from < 9) v = v * 10 + (s[at++] - '0');
    return at > from;
  };
  size_t at = i;
  double whole = 0;
  if (!digits(at, whole)) return false;
  if (at < s.size() && (s[at] == '.' || s[at] == ',') && at + 1 < s.size() &&
      std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
    ++at;
    double scale = 0.1;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
      whole += (s[at++] - '0') * scale;
      scale /= 10;
    }
    i = at;
    value = whole;
    return true;
  }
  // A fraction, alone or after a whole number and a blank or dash.
  auto fraction = [&](size_t& from, double& f) {
    size_t k = from;
    double num = 0, den = 0;
    if (!digits(k, num) || k >= s.size() || s[k] != '/') return false;
    ++k;
    if (!digits(k, den) || den == 0) return false;
    f = num / den;
    from = k;
    return true;
  };
  double f = 0;
  size_t k = i;
  if (fraction(k, f)) {
    i = k;
    value = f;
    return true;
  }
  k = at;
  if (k < s.size() && (s[k] == ' ' || s[k] == '-')) {
    ++k;
    if (fraction(k, f)) {
      i = k;
      value = whole + f;
      return true;
    }
  }
  i = at;
  value = whole;
  return true;
}

// A unit at i, i moved past it; Any when there is none.
SizeUnit readUnit(const std::string& s, size_t& i) {
  size_t at = i;
  skipBlanks(s, at);
  struct Name {
    const char* text;
    SizeUnit unit;
  };
  static constexpr Name kNames[] = {{"inches", SizeUnit::Inch}, {"inch", SizeUnit::Inch}, {"in", SizeUnit::Inch},
                                    {"\"", SizeUnit::Inch},      {"mm", SizeUnit::Mm},     {"cm", SizeUnit::Mm}};
  for (const Name& n : kNames) {
    const size_t len = std::strlen(n.text);
    if (s.compare(at, len, n.text) == 0 && (at + len >= s.size() || !std::isalpha(static_cast<unsigned char>(s[at + len])))) {
      i = at + len;
      return n.unit;
    }
  }
  return SizeUnit::Any;
}

// Finds a typed size in the lower case search and takes it out of `rest`.
bool findSize(const std::string& s, SizeQuery& query, std::string& rest) {
  for (size_t start = 0; start < s.size(); ++start) {
    if (!std::isdigit(static_cast<unsigned char>(s[start])) || (start > 0 && (isWordChar(s[start - 1]) || s[start - 1] == '.')))
      continue;
    size_t i = start;
    double a = 0, b = 0;
    if (!readNumber(s, i, a)) continue;
    const SizeUnit unitA = readUnit(s, i);
    const bool cmA = unitA == SizeUnit::Mm && s.compare(i - 2, 2, "cm") == 0;
    skipBlanks(s, i);
    if (i < s.size() && (s[i] == 'x' || s[i] == '*')) {
      ++i;
    } else if (s.compare(i, 2, "by") == 0 && (i + 2 >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i + 2])))) {
      i += 2;
    } else {
      continue;
    }
    skipBlanks(s, i);
    if (!readNumber(s, i, b)) continue;
    const SizeUnit unitB = readUnit(s, i);
    const bool cmB = unitB == SizeUnit::Mm && s.compare(i - 2, 2, "cm") == 0;
    if (i < s.size() && isWordChar(s[i])) continue;
    if (unitA != SizeUnit::Any && unitB != SizeUnit::Any && unitA != unitB) continue;
    query.unit = unitB != SizeUnit::Any ? unitB : unitA;
    query.a = cmA || (unitA == SizeUnit::Any && cmB) ? a * 10 : a;
    query.b = cmB || (unitB == SizeUnit::Any && cmA) ? b * 10 : b;
    rest = s.substr(0, start) + " " + s.substr(i);
    return true;
  }
  return false;
}

bool sizeMatches(const SizeQuery& q, const LabelProduct& p) {
  auto close = [](double typed, double dots, double perUnit, double tolerance) {
    return std::fabs(typed * perUnit - dots) <= tolerance * perUnit;
  };
  auto matchesIn = [&](double perUnit, double tolerance) {
    const double w = p.labelWidth, h = p.labelHeight;
    return (close(q.a, w, perUnit, tolerance) && close(q.b, h, perUnit, tolerance)) ||
           (close(q.a, h, perUnit, tolerance) && close(q.b, w, perUnit, tolerance));
  };
  return (q.unit != SizeUnit::Mm && matchesIn(300.0, 0.05)) || (q.unit != SizeUnit::Inch && matchesIn(kDotsPerMm, 0.6));
}

LabelCatalogue& cachedCatalogue() {
  static LabelCatalogue catalogue;
  return catalogue;
}
bool catalogueLoaded = false;

}  // namespace

const PclPaper* pclPaperOfSize(double widthDots, double heightDots) {
  for (const PclPaper& p : kPclPapers)
    if (std::fabs(p.width - widthDots) <= kPaperTolerance && std::fabs(p.height - heightDots) <= kPaperTolerance)
      return &p;
  return nullptr;
}

const PclPaper& letterPaper() { return *paperOfCode(2); }

const char* labelShapeName(LabelShape shape) {
  switch (shape) {
    case LabelShape::Round: return "round";
    case LabelShape::Oval: return "oval";
    case LabelShape::Cd: return "CD/DVD";
    case LabelShape::Rectangle: break;
  }
  return "rectangle";
}

LabelRect labelOutline(const LabelProduct& product, int index) {
  const size_t i = static_cast<size_t>(index);
  return i < product.outlines.size() ? product.outlines[i] : product.labels[i];
}

PrintableRect printableRectangle(LabelShape shape, double width, double height, double radius, double hole) {
  switch (shape) {
    case LabelShape::Rectangle: return {0, 0, width, height};
    case LabelShape::Oval: {
      const double w = width / std::sqrt(2.0), h = height / std::sqrt(2.0);
      return {(width - w) / 2, (height - h) / 2, w, h};
    }
    case LabelShape::Round: return discRectangle(width / 2, width, height);
    case LabelShape::Cd: break;
  }
  if (hole <= 0) return discRectangle(radius, width, height);
  if (hole >= radius) return {width / 2, height / 2, 0, 0};
  const double cx = width / 2, cy = height / 2;
  double t = 0, across = 0, s = 0, down = 0;
  const double above = bestBand(radius, hole, width / 2, height / 2, t, across);
  const double beside = bestBand(radius, hole, height / 2, width / 2, s, down);
  if (above <= 0 && beside <= 0) return {cx, cy, 0, 0};
  if (above >= beside) return {cx - across, cy - t, 2 * across, t - hole};
  return {cx + hole, cy - down, s - hole, 2 * down};
}

const LabelProduct& builtInLabelSheet() {
  static const LabelProduct sheet = [] {
    LabelProduct p;
    p.maker = "Built-in";
    p.part = "30-up";
    p.description = "Address labels, 3 columns of 10 (the Brevix sheet)";
    p.paper = &letterPaper();
    p.paperName = p.paper->name;
    p.sheetWidth = p.paper->width;
    p.sheetHeight = p.paper->height;
    p.labelWidth = 788;  // 2 5/8 in
    p.labelHeight = 300;
    p.margin = kMinMargin;
    p.builtIn = true;
    // The labels as the sheet has them: 3/16 in from the paper's sides and
    // 1/2 in from its top, 2 3/4 in across and 1 in down, filled down each
    // column first as the job fills them; and where on each the built-in
    // job prints (its own grid, unadjusted, from the logical page's edge) to
    // the label's edge.
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 10; ++row) {
        const LabelRect label{56 + 825 * column, 150 + 300 * row, 788, 300};
        const int x = p.paper->logicalLeft + 30 + 849 * column, y = 250 + 300 * row;
        p.outlines.push_back(label);
        p.labels.push_back({x, y, label.x + label.w - x, label.y + label.h - y});
      }
    }
    return p;
  }();
  return sheet;
}

LabelCatalogue loadLabelCatalogue(const std::string& directory, const std::vector<std::string>& userDirectories) {
  LabelCatalogue catalogue;
  catalogue.products.push_back(builtInLabelSheet());
  std::vector<std::string> userFiles, files;
  for (const std::string& dir : userDirectories) {
    std::error_code error;
    if (dir.empty() || !std::filesystem::is_directory(dir, error)) continue;
    if (filesEnding(dir, ".template", userFiles))
      catalogue.userDirectories.push_back(dir);
    else
      catalogue.problems.push_back(dir + ": cannot be read; your own label templates there are left out");
  }
  const bool data = !directory.empty() && filesEnding(directory, "-templates.xml", files) && !files.empty();
  if (data) catalogue.directory = directory;
  const PaperSizes sizes = data ? readPaperSizes(directory + "/paper-sizes.xml", catalogue.problems) : PaperSizes{};
  std::vector<LabelProduct> read;
  std::vector<PendingAlias> aliases;
  // The user's own first: one of the same name as the data's is kept.
  for (const std::string& file : userFiles)
    readTemplateFile(file, true, sizes, read, aliases, catalogue.problems, catalogue.leftOut);
  for (const std::string& file : files)
    readTemplateFile(file, false, sizes, read, aliases, catalogue.problems, catalogue.leftOut);
  if (!data)
    catalogue.problems.push_back((directory.empty() ? std::string("the label template data") : directory) +
                                 ": no label template files (is glabels-data installed?); only the built-in sheet " +
                                 (read.empty() ? "is offered" : "and your own templates are offered"));

  std::map<std::string, size_t> byKey;
  std::vector<LabelProduct> unique;
  for (LabelProduct& p : read) {
    if (byKey.emplace(labelNameKey(p.name()), unique.size()).second) unique.push_back(std::move(p));
  }
  // An equivalent product is the original under another name.
  for (const PendingAlias& a : aliases) {
    const auto original = byKey.find(labelNameKey(a.original));
    const std::string key = labelNameKey(a.maker + " " + a.part);
    if (original == byKey.end() || byKey.count(key) != 0) continue;
    LabelProduct copy = unique[original->second];
    copy.maker = a.maker;
    copy.part = a.part;
    copy.sameAs = unique[original->second].name();
    copy.user = a.user;
    byKey.emplace(key, unique.size());
    unique.push_back(std::move(copy));
  }
  std::sort(unique.begin(), unique.end(), [](const LabelProduct& a, const LabelProduct& b) {
    return naturalLess(a.name(), b.name());
  });
  for (LabelProduct& p : unique) catalogue.products.push_back(std::move(p));
  return catalogue;
}

std::string labelTemplateDirectory() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string base = list.substr(start, end - start);
    start = end + 1;
    if (base.empty()) continue;
    const std::string dir = base + "/libglabels-3.0/templates";
    std::error_code error;
    if (std::filesystem::is_directory(dir, error)) return dir;
  }
  return "";
}

std::vector<std::string> userLabelTemplateDirectories() {
  std::vector<std::string> dirs;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/')
    dirs.push_back(std::filesystem::path(std::string(config) + "/libglabels-3.0/templates").lexically_normal().string());
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    const std::string dir =
        std::filesystem::path(std::string(home) + "/.config/libglabels-3.0/templates").lexically_normal().string();
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  return dirs;
}

const LabelCatalogue& labelCatalogue() {
  if (!catalogueLoaded) {
    cachedCatalogue() = loadLabelCatalogue(labelTemplateDirectory(), userLabelTemplateDirectories());
    catalogueLoaded = true;
  }
  return cachedCatalogue();
}

void reloadLabelCatalogue() { catalogueLoaded = false; }

std::string labelNameKey(const std::string& name) {
  std::string key;
  for (char c : name)
    if (!std::isspace(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::vector<const LabelProduct*> findLabelProducts(const LabelCatalogue& catalogue, const std::string& typed) {
  std::vector<const LabelProduct*> found;
  const std::string key = labelNameKey(typed), loose = looseKey(typed);
  if (loose.empty()) return found;
  // The built-in sheet answers to its short names as well.
  if (key == "built-in" || key == "builtin" || key == labelNameKey(builtInLabelSheet().name())) {
    found.push_back(&catalogue.products.front());
    return found;
  }
  for (const LabelProduct& p : catalogue.products)
    if (labelNameKey(p.name()) == key) found.push_back(&p);
  if (found.empty())
    for (const LabelProduct& p : catalogue.products)
      if (looseKey(p.name()) == loose) found.push_back(&p);
  if (found.empty())
    for (const LabelProduct& p : catalogue.products)
      if (looseKey(p.part) == loose) found.push_back(&p);
  return found;
}

const LabelProduct* findLabelProduct(const LabelCatalogue& catalogue, const std::string& typed) {
  const std::vector<const LabelProduct*> found = findLabelProducts(catalogue, typed);
  return found.size() == 1 && found[0]->printable() ? found[0] : nullptr;
}

const LabelProduct* labelProductForJob(const LabelCatalogue& catalogue, const std::string& typed, std::string& why) {
  why.clear();
  const std::vector<const LabelProduct*> found = findLabelProducts(catalogue, typed);
  if (found.empty()) {
    why = "no such label product (brevix --label-sheets lists them)";
    return nullptr;
  }
  if (found.size() > 1) {
    constexpr size_t kNamed = 6;
    const size_t named = found.size() > kNamed + 1 ? kNamed : found.size();
    for (size_t i = 0; i < named; ++i) {
      if (i > 0) why += i + 1 == named && named == found.size() ? " or " : ", ";
      why += found[i]->name();
    }
    if (named < found.size()) why += " or " + std::to_string(found.size() - named) + " more";
    why += "? (give the whole name)";
    return nullptr;
  }
  if (!found[0]->printable()) {
    why = found[0]->name() + " cannot be printed (" + found[0]->unprintable + ")";
    return nullptr;
  }
  return found[0];
}

bool labelProductMatches(const LabelProduct& product, const std::string& search) {
  const std::string key = labelNameKey(search);
  if (key.empty() || labelNameKey(product.name()).find(key) != std::string::npos) return true;
  std::string lower;
  for (char c : search) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  SizeQuery size;
  std::string rest = lower;
  const bool sized = findSize(lower, size, rest);
  const std::vector<std::string> typed = wordsOf(rest);
  if (!sized && typed.empty()) return false;
  if (sized && !sizeMatches(size, product)) return false;
  if (typed.empty()) return true;
  std::string about = product.name() + " " + product.description + " " + labelShapeName(product.shape) + " " +
                      product.paperName + " " + labelSizeText(product);
  if (product.user) about += " yours";
  const std::vector<std::string> words = wordsOf(about);
  for (const std::string& t : typed) {
    bool present = false;
    for (const std::string& w : words)
      if (w.compare(0, t.size(), t) == 0) {
        present = true;
        break;
      }
    if (!present) return false;
  }
  return true;
}

std::vector<const LabelProduct*> matchingLabelProducts(const LabelCatalogue& catalogue, const std::string& search) {
  std::vector<const LabelProduct*> out;
  for (const LabelProduct& p : catalogue.products)
    if (labelProductMatches(p, search)) out.push_back(&p);
  return out;
}

std::string labelSizeText(const LabelProduct& product) {
  return sizeText(product.labelWidth, product.labelHeight, product.metric);
}

std::string labelProductLine(const LabelProduct& product) {
  char line[768];
  std::string about = product.description;
  auto add = [&about](const std::string& more) { about += (about.empty() ? "" : ", ") + more; };
  if (!product.sameAs.empty()) add("same as " + product.sameAs);
  if (product.user) about += about.empty() ? "(yours)" : " (yours)";
  if (!product.printable()) add("NOT PRINTABLE: " + product.unprintable);
  const char* shape = product.shape == LabelShape::Rectangle ? "" : labelShapeName(product.shape);
  std::snprintf(line, sizeof line, "%-14s %-22s %-20s %-6s %4d  %-12s %s", product.maker.c_str(), product.part.c_str(),
                labelSizeText(product).c_str(), shape, product.count(), product.paperName.c_str(), about.c_str());
  std::string s = line;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
