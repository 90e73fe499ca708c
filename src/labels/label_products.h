// label_products.h - the label products a mail list can be printed on: the
// built-in 30-up letter sheet and the products of the system's label
// template data (the XML files of the glabels-data package) and of the
// user's own templates, each with its paper, its labels' printable
// rectangles in fill order, its shape and its names; looking a product up
// as people type its name, and the chooser's search.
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

enum class LabelShape { Rectangle, Round, Oval, Cd };
// "rectangle", "round", "oval", "CD/DVD"
const char* labelShapeName(LabelShape shape);

struct LabelProduct {
  std::string maker;        // "Avery"
  std::string part;         // "5163"
  std::string description;  // "Shipping Labels", UTF-8 as the data has it
  std::string sameAs;       // an equivalent product's name; "" for the original
  const PclPaper* paper = nullptr;  // nullptr when PCL cannot select the sheet's paper
  std::string paperName;            // "US Letter", or the data's: "A6", "62 x 100 mm"
  std::string unprintable;          // why it cannot be printed ("paper A6: no PCL page size"); "" when it can
  int sheetWidth = 0, sheetHeight = 0;  // dots; 0 when the data does not say
  bool metric = false;                  // sizes told in mm
  LabelShape shape = LabelShape::Rectangle;
  int labelWidth = 0, labelHeight = 0;  // dots: the shape's outer size
  int holeRadius = 0;                   // dots: a CD label's hole
  int margin = 0;                       // dots kept clear inside each printable rectangle
  // The part of each label text may use, in fill order: across each row,
  // then down (label 2 right of label 1), as the makers number them. The
  // whole label for a rectangle; the largest rectangle inside a round or
  // oval label, and beside the hole of a CD. The built-in sheet goes down
  // each column first.
  std::vector<LabelRect> labels;
  std::vector<LabelRect> outlines;  // each label's outer box, in the same order; empty when they are `labels`
  bool builtIn = false;
  bool user = false;  // from the user's own templates
  std::string name() const { return maker + " " + part; }
  int count() const { return static_cast<int>(labels.size()); }
  bool printable() const { return paper != nullptr && unprintable.empty(); }
};

// Label `index`'s outer box: its outline, or its rectangle.
LabelRect labelOutline(const LabelProduct& product, int index);

// The largest axis-aligned rectangle inside a label of outer size width x
// height, from the outer box's corner: the whole of a rectangle; a square
// of side r * sqrt(2) in a round label; w / sqrt(2) x h / sqrt(2) in an
// oval; in a CD of `radius` (its disc clipped to width x height, as a
// business card CD is) the larger of the bands above and beside the hole
// (of radius `hole`), the one above when they are as large. Empty when the
// shape leaves no room.
struct PrintableRect {
  double x = 0, y = 0, w = 0, h = 0;
};
PrintableRect printableRectangle(LabelShape shape, double width, double height, double radius, double hole);

struct LabelCatalogue {
  std::vector<LabelProduct> products;  // the built-in sheet first, then by name
  std::string directory;               // where the template data was read, "" when none
  std::vector<std::string> userDirectories;  // the user's template folders that were read
  std::vector<std::string> problems;   // one line for each file that could not be used
  std::vector<std::string> leftOut;    // templates whose labels have no usable shape, size or layout
};

// The built-in sheet: three columns of ten 1 x 2 5/8 in labels on letter.
const LabelProduct& builtInLabelSheet();

// The template files of one directory (every *-templates.xml, and
// paper-sizes.xml for the papers they name) and of the user's template
// folders (every *.template, read first: a user's product of the same name
// as the data's is the one kept); a data directory that is missing or a
// file that is damaged gives a problem line, and the products of the other
// files stay usable. Products on papers PCL cannot select are listed, not
// printable; layouts more than 3 mm off the sheet and nonsense sizes are
// left out.
LabelCatalogue loadLabelCatalogue(const std::string& directory,
                                  const std::vector<std::string>& userDirectories = {});
// Where the data is installed: libglabels-3.0/templates under each of
// XDG_DATA_DIRS (by default /usr/local/share and /usr/share); "" when none.
std::string labelTemplateDirectory();
// Where the user's own templates are: libglabels-3.0/templates under
// XDG_CONFIG_HOME when set, and under ~/.config; whether or not they exist.
std::vector<std::string> userLabelTemplateDirectories();
// Loaded once for the run from labelTemplateDirectory() and
// userLabelTemplateDirectories(); the problems are told once, on standard
// error, by the first caller that asks to.
const LabelCatalogue& labelCatalogue();
void reloadLabelCatalogue();  // tests: read the data again

// Names compared with case and blanks ignored: "avery 5163" is "Avery5163".
std::string labelNameKey(const std::string& name);
// Every product the typed name names, in catalogue order: the whole name
// with case and blanks ignored; failing that, with dashes ignored too
// ("Avery-5160", "Zweckform3475"); failing that, the part alone ("5160",
// "L7163"), of an equivalent product as of an original. The built-in sheet
// answers to "built-in" as well.
std::vector<const LabelProduct*> findLabelProducts(const LabelCatalogue& catalogue, const std::string& typed);
// The one product the typed name names, if it can be printed; nullptr when
// it names none, several, or one on a paper PCL cannot select.
const LabelProduct* findLabelProduct(const LabelCatalogue& catalogue, const std::string& typed);
// The same for a job, with why it cannot be had: "no such label product
// (...)", "Avery 5160 or Zweckform 5160?", the product's unprintable reason.
const LabelProduct* labelProductForJob(const LabelCatalogue& catalogue, const std::string& typed, std::string& why);

// Whether the product answers the chooser's search: the typed text (case
// and blanks ignored) within its name; or every typed word beginning a word
// of its name, description, shape, paper or size, with a size typed as
// "4 x 2", "2 x 4 in" or "63.5 x 38.1 mm" (either order, either unit when
// none is given) matching the label's size.
bool labelProductMatches(const LabelProduct& product, const std::string& search);
// The products that answer it, in catalogue order; all of them for an empty search.
std::vector<const LabelProduct*> matchingLabelProducts(const LabelCatalogue& catalogue, const std::string& search);

// "4 x 2 in" or "63.5 x 38.1 mm": the label's outer size as its paper measures.
std::string labelSizeText(const LabelProduct& product);
// One line of --label-sheets: maker, name, size, shape, count, paper, and
// the description, the equivalent, "(yours)" and what keeps it from printing.
std::string labelProductLine(const LabelProduct& product);
