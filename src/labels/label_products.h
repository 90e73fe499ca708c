// label_products.h - the label products a mail list can be printed on: the
// built-in 30-up letter sheet and the rectangular products of the system's
// label template data (the XML files of the glabels-data package), each
// with its paper, its labels' rectangles in fill order, and its names.
#pragma once

#include <string>
#include <vector>

// A paper the printer can be told to take with ESC &l#A, portrait.
struct PclPaper {
  const char* name;  // as listed: "US Letter", "A4"
  int code;          // ESC &l#A
  int width, height; // dots at 300 per inch
  int logicalLeft;   // dots from the sheet's left edge to the logical page's
};
// The paper of that size (within 1 mm either way), or nullptr when PCL has
// no code for it.
const PclPaper* pclPaperOfSize(double widthDots, double heightDots);
const PclPaper& letterPaper();

// One label, in dots from the sheet's top left corner.
struct LabelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct LabelProduct {
  std::string maker;        // "Avery"
  std::string part;         // "5163"
  std::string description;  // "Shipping Labels"
  std::string sameAs;       // an equivalent product's name; "" for the original
  const PclPaper* paper = nullptr;
  int labelWidth = 0, labelHeight = 0;  // dots
  int margin = 0;                       // dots kept clear inside each label's edges
  std::vector<LabelRect> labels;        // in fill order: down each column first
  bool builtIn = false;
  std::string name() const { return maker + " " + part; }
  int count() const { return static_cast<int>(labels.size()); }
};

struct LabelCatalogue {
  std::vector<LabelProduct> products;  // the built-in sheet first, then by name
  std::string directory;               // where the template data was read, "" when none
  std::vector<std::string> problems;   // one line for each file that could not be used
};

// The built-in sheet: three columns of ten 1 x 2 5/8 in labels on letter.
const LabelProduct& builtInLabelSheet();

// The template files of one directory (every *-templates.xml, and
// paper-sizes.xml for the papers they name); a directory that is missing
// or a file that is damaged gives a problem line, and the products of the
// other files stay usable. Round, CD and elliptical labels and papers PCL
// cannot select are left out.
LabelCatalogue loadLabelCatalogue(const std::string& directory);
// Where the data is installed: libglabels-3.0/templates under each of
// XDG_DATA_DIRS (by default /usr/local/share and /usr/share); "" when none.
std::string labelTemplateDirectory();
// Loaded once for the run from labelTemplateDirectory(); the problems are
// told once, on standard error, by the first caller that asks to.
const LabelCatalogue& labelCatalogue();
void reloadLabelCatalogue();  // tests: read the data again

// Names compared with case and blanks ignored: "avery 5163" is "Avery5163".
std::string labelNameKey(const std::string& name);
// The product of that name (or of the built-in sheet's names), or nullptr.
const LabelProduct* findLabelProduct(const LabelCatalogue& catalogue, const std::string& name);

// "4 x 2 in" or "63.5 x 38.1 mm": the label's size as its paper measures.
std::string labelSizeText(const LabelProduct& product);
// One line of --label-sheets: maker, name, size, count, paper.
std::string labelProductLine(const LabelProduct& product);
