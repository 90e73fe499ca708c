// label_products.cpp - the label products: the PCL paper table, the built-in
// sheet, and the reader of the label template data (pugixml).
#include "labels/label_products.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>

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

// Paper id -> size in dots, from paper-sizes.xml.
using PaperSizes = std::map<std::string, std::pair<double, double>>;

PaperSizes readPaperSizes(const std::string& path, std::vector<std::string>& problems) {
  PaperSizes sizes;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
  if (!parsed) {
    problems.push_back(path + ": " + (parsed.status == pugi::status_file_not_found
                                          ? std::string("missing")
                                          : std::string("damaged (") + parsed.description() + " at byte " +
                                                std::to_string(parsed.offset) + ")") +
                       "; the common paper names are used");
    return sizes;
  }
  for (const pugi::xml_node& p : doc.document_element().children("Paper-size")) {
    double w = 0, h = 0;
    if (lengthAttr(p, "width", w) && lengthAttr(p, "height", h)) sizes[p.attribute("id").value()] = {w, h};
  }
  return sizes;
}

const PclPaper* templatePaper(const pugi::xml_node& t, const PaperSizes& sizes) {
  const std::string id = t.attribute("size").value();
  double w = 0, h = 0;
  if (id == "Other" || id.empty()) {
    if (!lengthAttr(t, "width", w) || !lengthAttr(t, "height", h)) return nullptr;
    return pclPaperOfSize(w, h);
  }
  const auto found = sizes.find(id);
  if (found != sizes.end()) return pclPaperOfSize(found->second.first, found->second.second);
  for (const KnownPaperId& k : kKnownPaperIds)
    if (id == k.id) return paperOfCode(k.code);
  return nullptr;
}

// A template's rectangle labels, or false when it has none we can print on:
// round, CD and elliptical labels, a layout off the paper, nonsense sizes.
bool readRectangles(const pugi::xml_node& t, LabelProduct& product) {
  const pugi::xml_node label = t.child("Label-rectangle");
  if (!label) return false;
  for (const pugi::xml_node& other : t.children())
    if (std::strncmp(other.name(), "Label-", 6) == 0 && other != label) return false;  // mixed shapes
  double w = 0, h = 0;
  if (!lengthAttr(label, "width", w) || !lengthAttr(label, "height", h) || w < 30 || h < 30 ||
      w > kLargestLength || h > kLargestLength)
    return false;
  product.labelWidth = static_cast<int>(std::lround(w));
  product.labelHeight = static_cast<int>(std::lround(h));
  double margin = 0;
  const pugi::xml_node markup = label.child("Markup-margin");
  if (!(markup && lengthAttr(markup, "size", margin)) || margin < 0 || margin > kLargestLength) margin = 0;
  product.margin = std::max(kMinMargin, static_cast<int>(std::lround(margin)));
  const PclPaper& paper = *product.paper;
  for (const pugi::xml_node& layout : label.children("Layout")) {
    const int nx = layout.attribute("nx").as_int(0), ny = layout.attribute("ny").as_int(0);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    if (nx < 1 || ny < 1 || nx > kMaxLabelsPerSheet || ny > kMaxLabelsPerSheet ||
        nx * ny > kMaxLabelsPerSheet || !lengthAttr(layout, "x0", x0) ||
        !lengthAttr(layout, "y0", y0))
      return false;
    if ((nx > 1 && !lengthAttr(layout, "dx", dx)) || (ny > 1 && !lengthAttr(layout, "dy", dy))) return false;
    for (int ix = 0; ix < nx; ++ix) {
      for (int iy = 0; iy < ny; ++iy) {
        const double x = x0 + ix * dx, y = y0 + iy * dy;
        if (x < -kPaperTolerance || y < -kPaperTolerance || x + w > paper.width + kPaperTolerance ||
            y + h > paper.height + kPaperTolerance)
          return false;
        product.labels.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                                  product.labelWidth, product.labelHeight});
        if (product.labels.size() > static_cast<size_t>(kMaxLabelsPerSheet)) return false;
      }
    }
  }
  return !product.labels.empty();
}

struct PendingAlias {
  std::string maker, part, original;
};

void readTemplateFile(const std::string& path, const PaperSizes& sizes, std::vector<LabelProduct>& out,
                      std::vector<PendingAlias>& aliases, std::vector<std::string>& problems) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
  if (!parsed) {
    problems.push_back(path + ": damaged (" + parsed.description() + " at byte " + std::to_string(parsed.offset) +
                       "); its label products are left out");
    return;
  }
  for (const pugi::xml_node& t : doc.document_element().children("Template")) {
    const std::string maker = t.attribute("brand").value(), part = t.attribute("part").value();
    if (maker.empty() || part.empty()) continue;
    if (const pugi::xml_attribute equiv = t.attribute("equiv")) {
      aliases.push_back({maker, part, maker + " " + equiv.value()});
      continue;
    }
    LabelProduct product;
    product.maker = maker;
    product.part = part;
    product.description = t.attribute("_description").value();
    if (product.description.empty()) product.description = t.attribute("description").value();
    product.paper = templatePaper(t, sizes);
    if (product.paper == nullptr || !readRectangles(t, product)) continue;
    for (const pugi::xml_node& alias : t.children("Alias")) {
      const std::string aliasMaker = alias.attribute("brand").value(), aliasPart = alias.attribute("part").value();
      if (!aliasMaker.empty() && !aliasPart.empty()) aliases.push_back({aliasMaker, aliasPart, product.name()});
    }
    out.push_back(std::move(product));
  }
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

const LabelProduct& builtInLabelSheet() {
  static const LabelProduct sheet = [] {
    LabelProduct p;
    p.maker = "Built-in";
    p.part = "30-up";
    p.description = "Address labels, 3 columns of 10 (the Brevix sheet)";
    p.paper = &letterPaper();
    p.labelWidth = 788;  // 2 5/8 in
    p.labelHeight = 300;
    p.margin = kMinMargin;
    p.builtIn = true;
    // Where the built-in job prints each label (its own grid, unadjusted,
    // from the logical page's edge), kept on the sheet.
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 10; ++row) {
        const int x = p.paper->logicalLeft + 30 + 849 * column;
        p.labels.push_back({x, 250 + 300 * row, std::min(788, p.paper->width - x), 300});
      }
    }
    return p;
  }();
  return sheet;
}

LabelCatalogue loadLabelCatalogue(const std::string& directory) {
  LabelCatalogue catalogue;
  catalogue.products.push_back(builtInLabelSheet());
  std::error_code error;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 14 && name.compare(name.size() - 14, 14, "-templates.xml") == 0)
      files.push_back(entry.path().string());
  }
  if (error || files.empty()) {
    catalogue.problems.push_back((directory.empty() ? std::string("the label template data") : directory) +
                                 ": no label template files (is glabels-data installed?); only the built-in sheet "
                                 "is offered");
    return catalogue;
  }
  catalogue.directory = directory;
  std::sort(files.begin(), files.end());
  const PaperSizes sizes = readPaperSizes(directory + "/paper-sizes.xml", catalogue.problems);
  std::vector<LabelProduct> read;
  std::vector<PendingAlias> aliases;
  for (const std::string& file : files) readTemplateFile(file, sizes, read, aliases, catalogue.problems);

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

const LabelCatalogue& labelCatalogue() {
  if (!catalogueLoaded) {
    cachedCatalogue() = loadLabelCatalogue(labelTemplateDirectory());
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

const LabelProduct* findLabelProduct(const LabelCatalogue& catalogue, const std::string& name) {
  const std::string key = labelNameKey(name);
  if (key.empty()) return nullptr;
  // The built-in sheet answers to its short names as well.
  if (key == "built-in" || key == "builtin" || key == labelNameKey(builtInLabelSheet().name()))
    return &catalogue.products.front();
  for (const LabelProduct& p : catalogue.products)
    if (labelNameKey(p.name()) == key) return &p;
  return nullptr;
}

std::string labelSizeText(const LabelProduct& product) {
  const bool metric = product.paper != nullptr && product.paper->logicalLeft != 75;
  if (metric)
    return formatNumber(product.labelWidth / kDotsPerMm, 1) + " x " + formatNumber(product.labelHeight / kDotsPerMm, 1) +
           " mm";
  return formatNumber(product.labelWidth / 300.0, 2) + " x " + formatNumber(product.labelHeight / 300.0, 2) + " in";
}

std::string labelProductLine(const LabelProduct& product) {
  char line[512];
  std::string about = product.description;
  if (!product.sameAs.empty()) about += (about.empty() ? "" : ", ") + std::string("same as ") + product.sameAs;
  std::snprintf(line, sizeof line, "%-14s %-22s %-20s %4d  %-12s %s", product.maker.c_str(), product.part.c_str(),
                labelSizeText(product).c_str(), product.count(), product.paper ? product.paper->name : "",
                about.c_str());
  std::string s = line;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
