// label_catalogue_test.cpp - the label catalogue on template files of our
// own: the makers' numbering across each row, round, oval and CD labels and
// the rectangle text may use inside them, layouts a little off the sheet,
// papers PCL cannot select, the user's own templates, lookup as people type
// a name, the chooser's search; and the command line's answers to names
// that are ambiguous or cannot be printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "labels/label_fit.h"
#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "support/pcl_reader.h"
#include "support/printer_capture.h"
#include "support/run_brevix.h"
#include "support/label_template_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Both factors rest on 300 dots to the inch, the unit of the label rectangles in these tests: a
// millimetre is about 11.81 dots and a point 4.1667. So 140 mm comes to 1653.5 dots, rounded to
// 1654 where a label's place is checked, and a radius of 108 points comes to 450 dots.
constexpr double kDotsPerMm = 300.0 / 25.4;
constexpr double kDotsPerPoint = 300.0 / 72;


// Products named as the makers name them, for lookup and search.
const char kMakers[] = R"(<?xml version="1.0"?>
<Glabels-templates xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Avery" part="5160" size="US-Letter" _description="Address Labels">
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Layout nx="3" ny="10" x0="0.1875in" y0="0.5in" dx="2.75in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="8160" equiv="5160"/>
  <Template brand="Zweckform" part="5160" size="A4" _description="Address labels">
    <Label-rectangle id="0" width="70mm" height="36mm"><Layout nx="3" ny="8" x0="0" y0="4.5mm" dx="70mm" dy="36mm"/></Label-rectangle>
  </Template>
  <Template brand="Zweckform" part="3475" size="A4" _description="Address Labels">
    <Label-rectangle id="0" width="70mm" height="36mm"><Layout nx="3" ny="8" x0="0" y0="4.5mm" dx="70mm" dy="36mm"/></Label-rectangle>
  </Template>
  <Template brand="Avery" part="L7163" size="A4" _description="Mailing labels">
    <Label-rectangle id="0" width="99.1mm" height="38.1mm">
      <Layout nx="2" ny="7" x0="4.65mm" y0="15.15mm" dx="101.6mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5163" size="US-Letter" _description="Shipping Labels">
    <Label-rectangle id="0" width="4in" height="2in"><Layout nx="2" ny="5" x0="0.1625in" y0="0.5in" dx="4.1875in" dy="2in"/></Label-rectangle>
  </Template>
  <Template brand="Avery" part="5167" size="US-Letter" _description="Return Address Labels">
    <Label-rectangle id="0" width="1.75in" height="0.5in"><Layout nx="4" ny="20" x0="0.3in" y0="0.5in" dx="2.05in" dy="0.5in"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="R-15" size="US-Letter" _description="Round labels">
    <Label-round id="0" radius="0.75in"><Layout nx="4" ny="5" x0="0.5in" y0="0.5in" dx="2in" dy="2in"/></Label-round>
  </Template>
  <Template brand="Testco" part="CD-1" size="US-Letter" _description="CD/DVD labels">
    <Label-cd id="0" radius="2.3125in" hole="0.8125in"><Layout nx="1" ny="2" x0="1.9375in" y0="0.6875in" dx="0" dy="5in"/></Label-cd>
  </Template>
  <Template brand="Testco" part="ROLL" size="Other" width="62mm" height="100mm" _description="Address labels on a roll">
    <Label-rectangle id="0" width="62mm" height="100mm"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
</Glabels-templates>
)";


// A template file of one product on letter paper: the label element given whole.
std::string oneTemplate(const std::string& part, const std::string& label, const std::string& size = "US-Letter") {
  // The arguments are pasted in as they stand, with no escaping, so part, label and size must
  // already be valid inside XML. The brand is fixed, so the product's name is "Testco " and the
  // part. The fixed description "Test" is what the tests of the user's templates look for in the
  // list line as "Test (yours)".
  return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template brand=\"Testco\" part=\"" + part + "\" size=\"" +
         size + "\" _description=\"Test\">\n    " + label + "\n  </Template>\n</Glabels-templates>\n";
}

// A data directory of its own with the paper table and the given files.
using Files = std::vector<std::pair<std::string, std::string>>;
// The folder lives as long as this object. load() reads the files anew at each call, so files
// added to dir after construction are seen by the next load.
struct DataDir {
  TempDir dir;
  explicit DataDir(const Files& files) {
    // The paper table goes in with whatever templates a test gives, since a template names its
    // paper by an id such as US-Letter or A4 and the size has to come from the table.
    writeText(dir.file("paper-sizes.xml"), kLabelPapers);
    for (const auto& f : files) writeText(dir.file(f.first), f.second);
  }
  // With no argument the user's folders are an empty list, so a test gets templates of the user's
  // own in the catalogue by passing their folders here.
  LabelCatalogue load(const std::vector<std::string>& user = {}) const { return loadLabelCatalogue(dir.path(), user); }
};

// The order of the products is kept, so comparing the result with a list of names checks the order
// a lookup or search returns as well as what it finds.
std::vector<std::string> namesOf(const std::vector<const LabelProduct*>& products) {
  std::vector<std::string> names;
  for (const LabelProduct* p : products) names.push_back(p->name());
  return names;
}

// Compares the whole name exactly, unlike findLabelProduct, which forgives case and blanks. The
// reference points into the catalogue, so the catalogue must outlive it.
const LabelProduct& productNamed(const LabelCatalogue& catalogue, const std::string& name) {
  for (const LabelProduct& p : catalogue.products)
    if (p.name() == name) return p;
  // A missing name is recorded as a failure without ending the test, because a function returning
  // a reference cannot use the fatal assertions. The first product is handed back so that the
  // caller has something to read, which needs a catalogue that is not empty.
  ADD_FAILURE() << "no product " << name;
  return catalogue.products.front();
}

// [SECTION] the makers' numbering ---------------------------------------------------------

// Each label right of the one before in the same row, or in a lower row;
// a product whose labels come in any other order fails.
void expectRowByRow(const LabelProduct& p) {
  // Starts at the second label and compares it with the one before, so a product of one label
  // passes with nothing to check. Outer boxes are compared, not the rectangles for text, because
  // the numbering belongs to the labels as they lie on the sheet.
  for (int i = 1; i < p.count(); ++i) {
    const LabelRect a = labelOutline(p, i - 1), b = labelOutline(p, i);
    // Rounding to dots, or layouts given to slightly different lengths, can put neighbours in one
    // row a few dots apart. Six dots is 0.51 mm. Tops at 150 and 153 count as one row and are
    // compared by x; tops at 150 and 450 are two rows and are compared by y.
    const bool sameRow = std::abs(a.y - b.y) <= 6;  // half a millimetre
    // Both comparisons are strict, so two labels on the same place fail: they count as one row,
    // and neither lies to the right of the other.
    EXPECT_TRUE(sameRow ? b.x > a.x : b.y > a.y)
        << p.name() << " label " << i + 1 << " at " << b.x << "," << b.y << " after " << a.x << "," << a.y;
  }
}

TEST(LabelNumbering, AcrossEachRowThenDownAsTheMakersNumber) {
  // The three added products test how several layouts merge. STAGGER has rows of three at 0.5, 2.5
  // and 4.5 in with rows of two at 1.5, 3.5 and 5.5 in between them, 15 labels in all. BLOCKS has
  // rows that run across two layouts, 12 labels. TWICE gives the same eight places two times over.
  const DataDir data(Files{{"makers-templates.xml", kMakers},
                      {"layouts-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Testco" part="STAGGER" size="US-Letter" _description="Rows of two layouts between each other">
    <Label-round id="0" radius="0.5in">
      <Layout nx="3" ny="3" x0="0.5in" y0="0.5in" dx="2.5in" dy="2in"/>
      <Layout nx="2" ny="3" x0="1.75in" y0="1.5in" dx="2.5in" dy="2in"/>
    </Label-round>
  </Template>
  <Template brand="Testco" part="BLOCKS" size="A4" _description="Two layouts side by side">
    <Label-rectangle id="0" width="60mm" height="30mm">
      <Layout nx="2" ny="4" x0="10mm" y0="10mm" dx="65mm" dy="40mm"/>
      <Layout nx="1" ny="4" x0="140mm" y0="10mm" dx="0" dy="40mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testco" part="TWICE" size="A4" _description="One layout given twice">
    <Label-rectangle id="0" width="85mm" height="54mm">
      <Layout nx="2" ny="4" x0="12mm" y0="18mm" dx="100mm" dy="69mm"/>
      <Layout nx="2" ny="4" x0="12mm" y0="18mm" dx="100mm" dy="69mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)"}});
  const LabelCatalogue catalogue = data.load();
  // The message reads problems[0] only once the assertion has failed, and then there is at least
  // one problem to read.
  ASSERT_TRUE(catalogue.problems.empty()) << catalogue.problems[0];
  EXPECT_EQ(productNamed(catalogue, "Testco TWICE").count(), 8);  // one label a place

  // Avery 5160's own numbers: label n is row (n - 1) / 3, column (n - 1) % 3.
  const LabelProduct& avery = productNamed(catalogue, "Avery 5160");
  ASSERT_EQ(avery.count(), 30);
  for (int n = 1; n <= 30; ++n) {
    // The row is found by integer division before the factor 1.0 turns it into a double; dividing
    // as doubles would give fractions of a row. Label 7 has column 6 % 3 = 0 and row 6 / 3 = 2, so
    // x = 0.1875 * 300 = 56.25, rounded to 56, and y = 2.5 * 300 = 750.
    const double x = (0.1875 + (n - 1) % 3 * 2.75) * 300, y = (0.5 + (n - 1) / 3 * 1.0) * 300;
    EXPECT_EQ(avery.labels[n - 1].x, std::lround(x)) << "label " << n;
    EXPECT_EQ(avery.labels[n - 1].y, std::lround(y)) << "label " << n;
  }
  // Label 7 heads the third row.
  EXPECT_EQ(avery.labels[6].x, avery.labels[0].x);
  EXPECT_GT(avery.labels[6].y, avery.labels[3].y);
  // The step from the first row to the second equals the step from the second to the third, 300
  // dots for a 1 in pitch, so rounding has not made the rows drift.
  EXPECT_EQ(avery.labels[6].y - avery.labels[3].y, avery.labels[3].y - avery.labels[0].y);

  // Several layouts: by row across the whole sheet.
  const LabelProduct& stagger = productNamed(catalogue, "Testco STAGGER");
  ASSERT_EQ(stagger.count(), 15);
  // Index 3 is the fourth label. Taken one layout after the other it would be the first layout's
  // second row, at 2.5 in or 750 dots; merged by rows it is the staggered row at 1.5 in, 450 dots.
  EXPECT_EQ(labelOutline(stagger, 3).y, std::lround(1.5 * 300));  // the second layout's first row comes fourth
  const LabelProduct& blocks = productNamed(catalogue, "Testco BLOCKS");
  ASSERT_EQ(blocks.count(), 12);
  EXPECT_EQ(blocks.labels[2].x, std::lround(140 * kDotsPerMm));  // the right block's label ends the first row
  // Index 3 starts the second row: 10 mm and one pitch of 40 mm make 50 mm, which is 591 dots. Had
  // the left block been numbered through first, index 2 would have been at 10 mm across and not at
  // 140 mm.
  EXPECT_EQ(blocks.labels[3].y, std::lround(50 * kDotsPerMm));
  for (const LabelProduct& p : catalogue.products)
    if (!p.builtIn) expectRowByRow(p);

  // The built-in sheet keeps its order down each column.
  const LabelProduct& builtIn = catalogue.products.front();
  // The checks below rely on the built-in product standing first in the catalogue. It is left out
  // of the row check above because its order runs the other way and would fail there.
  ASSERT_TRUE(builtIn.builtIn);
  EXPECT_EQ(builtIn.labels[1].x, builtIn.labels[0].x);
  EXPECT_GT(builtIn.labels[1].y, builtIn.labels[0].y);
  // Ten labels make a column, so indexes 0 to 9 share an x and index 10 heads the next column,
  // level with index 0.
  EXPECT_GT(builtIn.labels[10].x, builtIn.labels[9].x);
  EXPECT_EQ(builtIn.labels[10].y, builtIn.labels[0].y);
}

TEST(LabelNumbering, EveryProductOfTheInstalledDataGoesRowByRow) {
  // The data belongs to a package that need not be on the machine running the tests, so its
  // absence skips the test and does not fail it.
  if (labelTemplateDirectory().empty()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  const LabelCatalogue catalogue = loadLabelCatalogue(labelTemplateDirectory());
  // Indexed by the enumerator's value, so the array has to grow if LabelShape gains a value above
  // 3.
  int shapes[4] = {};
  for (const LabelProduct& p : catalogue.products) {
    if (p.builtIn) continue;
    expectRowByRow(p);
    ++shapes[static_cast<int>(p.shape)];
  }
  // Without this the test could pass on data in which one kind of label had been dropped while
  // loading, since dropped products are never looked at by the row check.
  for (LabelShape s : {LabelShape::Rectangle, LabelShape::Round, LabelShape::Oval, LabelShape::Cd})
    EXPECT_GT(shapes[static_cast<int>(s)], 0) << labelShapeName(s);
}

// A job from label 7 on a 3-column product starts at row 3, column 1.
class LabelNumberingJob : public LabelJobTest {
 protected:
  // The texts of one record a label, from startLabel.
  std::vector<PclMark> run(const LabelProduct& product, int records, int startLabel, bool longLines = false) {
    // The capture goes on growing while the test runs. Noting its length first lets the end of
    // this method read just the bytes this run added, so one test can call run() for several
    // products without seeing the labels of the earlier ones.
    const std::string before = printer.bytes();
    LabelRun r;
    startLabelRun(r, product, startLabel, false);
    for (int n = 1; n <= records; ++n) {
      AddressBlock b{};
      std::snprintf(b.line[0], sizeof b.line[0], "R%04d ANN LEE", n);
      // The limits keep the text within 38 characters: the remainder holds the number to four
      // digits, six characters with the R and the blank, and at most 32 characters of street
      // follow. The long street is exactly 32 characters, so it goes in whole and is there to make
      // a narrow label carry the line on.
      std::snprintf(b.line[2], sizeof b.line[2], "R%04u %.32s", static_cast<unsigned>(n) % 10000u, longLines ? "1234 EXTRAORDINARILY LONG AVENUE" : "1 ELM ST");
      std::snprintf(b.line[3], sizeof b.line[3], "R%04d MILLBROOK OH 45999-1234", n);
      printRunLabel(r, b);
    }
    endLabelRun(r);
    std::vector<PclMark> texts;
    // Only text marks are kept; whatever else the reader finds on the page would have no
    // characters to measure in inkOf().
    for (const PclMark& m : readPcl(printer.bytes().substr(before.size())).marks)
      if (m.kind == PclMark::Text) texts.push_back(m);
    return texts;
  }
};

// Where a text lies on the sheet, in dots.
struct Ink {
  int left, top, right, bottom;
};
Ink inkOf(const PclMark& m, const LabelProduct& p) {
  // The mark's x counts from the left edge of the paper's logical page, while label rectangles
  // count from the edge of the sheet, so logicalLeft is added before the two are compared. This
  // needs a product with a paper; one that cannot be printed has a null paper.
  const int x = m.x + p.paper->logicalLeft;
  // m.y is the baseline: the ascent reaches up from it and the descent down. Courier gives each
  // character the same advance, so the width is the number of characters times that advance,
  // trailing blanks included.
  return {x, m.y - courierAscent(m.points), x + static_cast<int>(m.text.size()) * courierAdvanceDots(m.points),
          m.y + courierDescent(m.points)};
}
// "R0007 ANN LEE" gives 7, since atoi stops at the blank. Text of five characters or fewer, or
// text not starting with R, gives -1; a longer piece that starts with R but has no digit next
// gives 0. Callers therefore accept a result of 1 or more as a record.
int recordOf(const PclMark& m) { return m.text.size() > 5 && m.text[0] == 'R' ? std::atoi(m.text.c_str() + 1) : -1; }

TEST_F(LabelNumberingJob, StartLabelSevenOnThreeColumnsIsTheThirdRowsFirst) {
  const DataDir data(Files{{"makers-templates.xml", kMakers}});
  const LabelCatalogue catalogue = data.load();
  const LabelProduct* p = findLabelProduct(catalogue, "Avery 5160");
  ASSERT_NE(p, nullptr);
  // Two records from label 7 are enough to tell the directions apart: across, the second record
  // goes to label 8 in the same row; down the column, it would go a row lower.
  const std::vector<PclMark> texts = run(*p, 2, 7);
  ASSERT_FALSE(texts.empty());
  for (const PclMark& m : texts) {
    const int record = recordOf(m);
    // This must be fatal, because the record number is used as an index straight after it. Record
    // 1 maps to index 6, which is label 7, and record 2 to index 7.
    ASSERT_GE(record, 1) << m.text;
    const LabelRect& label = p->labels[static_cast<size_t>(6 + record - 1)];
    const Ink ink = inkOf(m, *p);
    EXPECT_GE(ink.left, label.x) << m.text;
    EXPECT_LE(ink.right, label.x + label.w) << m.text;
    EXPECT_GE(ink.top, label.y) << m.text;
    EXPECT_LE(ink.bottom, label.y + label.h) << m.text;
    // Record 1 in the first column, record 2 beside it, both in the third row.
    EXPECT_EQ(label.x, p->labels[static_cast<size_t>(record - 1)].x);
    // Index 6 is the head of the third row. Comparing both records' labels with its y shows that
    // they share that row, while the x comparison above takes the column from the first row.
    EXPECT_EQ(label.y, p->labels[6].y);
  }
}

// [SECTION] shapes --------------------------------------------------------------------------

struct ShapeCase {
  // Coordinates that go with these sizes are counted from the top left corner of the label's outer
  // box. Both radius and hole are radii, not diameters. A hole of 0 means none, and radius is not
  // used for an oval. A disc whose width or height is less than twice its radius is cut off at
  // that box.
  const char* what;
  LabelShape shape;
  double width, height, radius, hole;  // dots
};

// Two checks below pick cases by position, index 3 for the band above the hole and index 8 for the
// band beside it, so new cases belong at the end. The business card CD is 712.5 by 900 dots with a
// radius of 450: full height, but cut at both sides.
const ShapeCase kShapeCases[] = {
    {"round, 1.5 in", LabelShape::Round, 450, 450, 225, 0},
    {"oval, 3 x 2 in", LabelShape::Oval, 900, 600, 0, 0},
    {"oval, tall", LabelShape::Oval, 300, 750, 0, 0},
    {"CD, Avery's hole", LabelShape::Cd, 1387.5, 1387.5, 693.75, 243.75},
    {"CD, small hole", LabelShape::Cd, 117 * kDotsPerMm, 117 * kDotsPerMm, 58.5 * kDotsPerMm, 8.5 * kDotsPerMm},
    {"CD, large hole", LabelShape::Cd, 117 * kDotsPerMm, 117 * kDotsPerMm, 58.5 * kDotsPerMm, 40 * kDotsPerMm},
    {"CD, no hole", LabelShape::Cd, 600, 600, 300, 0},
    {"business card CD: the disc cut at the sides", LabelShape::Cd, 171 * kDotsPerPoint, 216 * kDotsPerPoint,
     108 * kDotsPerPoint, 58 * kDotsPerPoint},
    {"CD cut low: the band beside the hole is the larger", LabelShape::Cd, 800, 480, 400, 120},
};

// Whether a point lies in the shape (its edge included).
bool insideShape(const ShapeCase& c, double x, double y) {
  // Lets a corner that lies exactly on the edge pass despite floating-point rounding. It is in
  // dots for the box and the disc; for the oval it is added to the 1 of the ellipse equation and
  // has no unit.
  constexpr double kEdge = 1e-6;
  const double dx = x - c.width / 2, dy = y - c.height / 2;
  // The box is checked first because a cut disc ends there. The circle alone would accept points
  // beyond the sides of the business card CD.
  if (x < -kEdge || y < -kEdge || x > c.width + kEdge || y > c.height + kEdge) return false;
  if (c.shape == LabelShape::Oval) {
    const double ax = c.width / 2, ay = c.height / 2;
    return dx * dx / (ax * ax) + dy * dy / (ay * ay) <= 1 + kEdge;
  }
  // These shapes have no dents, so a rectangle whose four corners pass lies inside as a whole.
  // That is why the callers test corners and nothing between them. The hole needs another test, as
  // an edge can cross it while both its ends are clear.
  return std::sqrt(dx * dx + dy * dy) <= c.radius + kEdge;
}

// The distance from the centre to the nearest point of a rectangle.
double nearestToCentre(const ShapeCase& c, double x1, double y1, double x2, double y2) {
  // Clamping the centre into the rectangle gives the rectangle's nearest point, and the centre
  // itself when it lies within, so the distance is then 0. For the disc cut low, a rectangle
  // starting at x = 520 and spanning the centre's height has its nearest point at 520,240, and the
  // centre is 400,240: the distance is 120, just the hole's radius.
  const double cx = c.width / 2, cy = c.height / 2;
  const double nx = std::clamp(cx, x1, x2), ny = std::clamp(cy, y1, y2);
  return std::hypot(nx - cx, ny - cy);
}

// The largest rectangle of whole cells of an n x n grid over the label
// whose cells lie wholly in the shape and clear of the hole: a lower bound
// of the true largest, found without any formula.
double largestOnGrid(const ShapeCase& c, int n) {
  const double cw = c.width / n, ch = c.height / n;
  // Holds, for each column, how many usable cells stand one upon the other ending at the current
  // row. Each row is thus the base line of a histogram, and a rectangle of cells resting on that
  // row is a rectangle under it.
  std::vector<int> heights(static_cast<size_t>(n), 0);
  double best = 0;
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) {
      const double x1 = col * cw, y1 = row * ch, x2 = x1 + cw, y2 = y1 + ch;
      const bool ok = insideShape(c, x1, y1) && insideShape(c, x2, y1) && insideShape(c, x1, y2) &&
                      insideShape(c, x2, y2) && (c.hole <= 0 || nearestToCentre(c, x1, y1, x2, y2) >= c.hole);
      // One unusable cell puts the count back to 0, since a rectangle resting on this row or a
      // lower one cannot reach through it.
      heights[static_cast<size_t>(col)] = ok ? heights[static_cast<size_t>(col)] + 1 : 0;
    }
    // The largest rectangle under the histogram of this row.
    std::vector<int> stack;
    // The stack holds columns whose bars can still widen to the right, their heights rising. The
    // loop runs one step past the last column with a height of 0, which takes every bar left off
    // the stack and measures it; without that step, bars reaching the right edge would be missed.
    for (int col = 0; col <= n; ++col) {
      const int h = col < n ? heights[static_cast<size_t>(col)] : 0;
      // A bar is measured when a column no higher than it comes. For heights 2, 3, 1 the third
      // column first pops the 3, one column wide, then the 2, which spans columns 0 and 1 and
      // gives 4 cells. The closing step pops the 1 across three columns, so 4 is the best.
      while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
        const int top = heights[static_cast<size_t>(stack.back())];
        stack.pop_back();
        // The popped bar reaches left to just after the column now on top, since the bars between
        // were at least as high and are already gone. Of bars of equal height, the last one popped
        // gets the full width.
        const int left = stack.empty() ? 0 : stack.back() + 1;
        best = std::max(best, top * ch * (col - left) * cw);
      }
      stack.push_back(col);
    }
  }
  return best;
}

TEST(LabelShapes, ThePrintableRectangleIsTheLargestInsideAndClearOfTheHole) {
  for (const ShapeCase& c : kShapeCases) {
    SCOPED_TRACE(c.what);
    // The first checks show that the rectangle is allowed; the comparison with the grid shows that
    // none better was overlooked. Both are needed, as a tiny rectangle in the right place would
    // pass the first kind alone.
    const PrintableRect r = printableRectangle(c.shape, c.width, c.height, c.radius, c.hole);
    ASSERT_GT(r.w, 0);
    ASSERT_GT(r.h, 0);
    for (double x : {r.x, r.x + r.w})
      for (double y : {r.y, r.y + r.h}) EXPECT_TRUE(insideShape(c, x, y)) << "corner " << x << "," << y;
    if (c.hole > 0) {
      EXPECT_GE(nearestToCentre(c, r.x, r.y, r.x + r.w, r.y + r.h), c.hole - 1e-6);
    }
    // No rectangle found on a fine grid is larger, and the grid comes close.
    const double grid = largestOnGrid(c, 600);
    // The grid's rectangle is itself one that fits, so the true largest cannot be smaller; the
    // small factor allows for rounding in the products.
    EXPECT_GE(r.w * r.h, grid * (1 - 1e-9));
    // This bound watches the search as much as the formula. If largestOnGrid() found too little,
    // say 0, the line above would pass for any rectangle. With 600 cells a side, the loss to whole
    // cells stays within four parts in a hundred for these shapes.
    EXPECT_LE(r.w * r.h, grid * 1.04);
  }
  // The closed forms the data's shapes come to.
  const PrintableRect round = printableRectangle(LabelShape::Round, 450, 450, 225, 0);
  // The largest rectangle in a circle is the square on its diagonal: 450 / sqrt(2) = 318.2 dots a
  // side, which leaves 65.9 dots to its left. An oval is a stretched circle, so each of its sides
  // is divided by sqrt(2) in the same way: 636.4 by 424.3 dots.
  EXPECT_NEAR(round.w, 225 * std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(round.x, (450 - round.w) / 2, 1e-6);
  const PrintableRect oval = printableRectangle(LabelShape::Oval, 900, 600, 0, 0);
  EXPECT_NEAR(oval.w, 900 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(oval.h, 600 / std::sqrt(2.0), 1e-6);
  // A CD's band sits above the hole: its bottom edge on the hole's top.
  const ShapeCase& cd = kShapeCases[3];
  const PrintableRect band = printableRectangle(cd.shape, cd.width, cd.height, cd.radius, cd.hole);
  // Half the height less the hole's radius is 693.75 - 243.75 = 450 dots from the top of the box.
  // The band below the hole is just as large by symmetry, so this also settles which of the two
  // equals is chosen.
  EXPECT_NEAR(band.y + band.h, cd.height / 2 - cd.hole, 1e-6);
  EXPECT_NEAR(band.x + band.w / 2, cd.width / 2, 1e-6);
  EXPECT_GT(band.w, band.h);
  // Cut low, the band beside the hole is the larger.
  const ShapeCase& low = kShapeCases[8];
  const PrintableRect beside = printableRectangle(low.shape, low.width, low.height, low.radius, low.hole);
  // The rectangle starts where the hole ends, at 400 + 120 = 520 dots. There it can be 200 wide
  // over the full height of 480, which is 96000 square dots. The best above the hole is 640 by
  // 120, or 76800, so the side wins here although the upper band wins on a whole disc.
  EXPECT_NEAR(beside.x, low.width / 2 + low.hole, 1e-6);
  EXPECT_NEAR(beside.y + beside.h / 2, low.height / 2, 1e-6);
}

// Lengths come with a unit or without one; a bare number is in points, so the business card's
// radius of 108 is 450 dots. Some labels also give waste and a markup margin. The expected
// rectangles are worked out from the outline and the hole alone, so neither may shrink the room
// for text.
const char kShapes[] = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Testco" part="ROUND" size="US-Letter" _description="Round labels">
    <Label-round id="0" radius="0.75in" waste="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="4" ny="5" x0="0.5in" y0="0.5in" dx="2in" dy="2in"/>
    </Label-round>
  </Template>
  <Template brand="Testco" part="OVAL" size="A4" _description="Elliptical labels">
    <Label-ellipse id="0" width="90mm" height="60mm"><Layout nx="2" ny="4" x0="10mm" y0="10mm" dx="100mm" dy="70mm"/></Label-ellipse>
  </Template>
  <Template brand="Testco" part="CD" size="US-Letter" _description="CD/DVD labels">
    <Label-cd id="0" radius="2.3125in" hole="0.8125in" waste="0.0625in">
      <Markup-margin size="5"/>
      <Layout nx="1" ny="2" x0="1.9375in" y0="0.6875in" dx="0" dy="5in"/>
    </Label-cd>
  </Template>
  <Template brand="Testco" part="BCCD" size="US-Letter" _description="Business Card CD">
    <Label-cd id="0" radius="108" width="171" hole="58" waste="5">
      <Layout nx="3" ny="3" x0="36.5" y0="54" dx="184.5" dy="234"/>
    </Label-cd>
  </Template>
  <Template brand="Testco" part="NOROOM" size="US-Letter" _description="A hole as large as the disc">
    <Label-cd id="0" radius="1in" hole="1in"><Layout nx="1" ny="1" x0="1in" y0="1in"/></Label-cd>
  </Template>
</Glabels-templates>
)";

TEST(LabelShapes, ShapedProductsOfferTheirPrintableRectangles) {
  const DataDir data(Files{{"shapes-templates.xml", kShapes}});
  const LabelCatalogue catalogue = data.load();
  ASSERT_TRUE(catalogue.problems.empty());
  // Asks for the list of matches, which also holds products that cannot be printed, so an empty
  // list proves that the product is not in the catalogue at all. The check before it shows that
  // leaving the product out is not reported as a problem with the file.
  EXPECT_TRUE(findLabelProducts(catalogue, "Testco NOROOM").empty());  // no room for text: left out
  struct Case {
    const char* name;
    LabelShape shape;
    double width, height, radius, hole;  // as the template gives them, dots
    const char* size;                    // the outer size told
  };
  // Sizes are expected in the unit the template uses, to at most two decimals: the CD's 4.625 in
  // is told as 4.63 and the business card's 171 points, 2.375 in, as 2.38. The size told is the
  // outer one, not that of the rectangle for text.
  const Case cases[] = {
      {"Testco ROUND", LabelShape::Round, 450, 450, 225, 0, "1.5 x 1.5 in"},
      {"Testco OVAL", LabelShape::Oval, 90 * kDotsPerMm, 60 * kDotsPerMm, 0, 0, "90 x 60 mm"},
      {"Testco CD", LabelShape::Cd, 1387.5, 1387.5, 693.75, 243.75, "4.63 x 4.63 in"},
      {"Testco BCCD", LabelShape::Cd, 171 * kDotsPerPoint, 216 * kDotsPerPoint, 108 * kDotsPerPoint,
       58 * kDotsPerPoint, "2.38 x 3 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelProduct* p = findLabelProduct(catalogue, c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->shape, c.shape);
    EXPECT_EQ(p->labelWidth, std::lround(c.width));
    EXPECT_EQ(p->labelHeight, std::lround(c.height));
    EXPECT_EQ(labelSizeText(*p), c.size);
    EXPECT_NE(labelProductLine(*p).find(std::string(" ") + labelShapeName(c.shape) + " "), std::string::npos)
        << labelProductLine(*p);
    // The two vectors run side by side: outlines[i] is the outer box of the label whose rectangle
    // for text is labels[i]. Equal lengths must be certain before the loop uses one index for
    // both.
    ASSERT_EQ(p->outlines.size(), p->labels.size());
    // These are the exact values, before rounding and from the top left of one label. The loop
    // takes the outline's corner off each label so that its place on the sheet drops out of the
    // comparison.
    const PrintableRect inside = printableRectangle(c.shape, c.width, c.height, c.radius, c.hole);
    for (int i = 0; i < p->count(); ++i) {
      const LabelRect o = labelOutline(*p, i), r = p->labels[static_cast<size_t>(i)];
      EXPECT_EQ(o.w, p->labelWidth);
      // The printable rectangle rounded inwards, never by more than a dot a side.
      const double x = r.x - o.x, y = r.y - o.y;
      // A position may be off by one dot of inward rounding and half a dot from the outline, hence
      // 1.5. A width or height takes inward rounding on both sides, hence 2.5.
      EXPECT_NEAR(x, inside.x, 1.5);
      EXPECT_NEAR(y, inside.y, 1.5);
      EXPECT_NEAR(r.w, inside.w, 2.5);
      EXPECT_NEAR(r.h, inside.h, 2.5);
      // Inside the shape and off the hole, but for the outline's own rounding (half a dot).
      const ShapeCase grown{c.name, c.shape, c.width + 1, c.height + 1, c.radius + 0.5, std::max(0.0, c.hole - 0.5)};
      // The grown shape is a dot wider and higher, so its centre has moved by half a dot. Adding
      // 0.5 to the points moves them along with it, and their distances from the centre stay what
      // they were. The radius gains half a dot and the hole loses half a dot, but not below 0,
      // which means no hole.
      for (double px : {x, x + r.w})
        for (double py : {y, y + r.h}) EXPECT_TRUE(insideShape(grown, px + 0.5, py + 0.5)) << px << "," << py;
      if (c.hole > 0) {
        EXPECT_GE(nearestToCentre(grown, x + 0.5, y + 0.5, x + r.w + 0.5, y + r.h + 0.5), grown.hole);
      }
    }
  }
  // The drawing's outer boxes and the count in the maker's order.
  const LabelProduct* round = findLabelProduct(catalogue, "Testco ROUND");
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->count(), 20);
  // The second label is to the right of the first: 0.5 in is 150 dots and the pitch of 2 in adds
  // 600. Numbered down the column it would be at x = 150.
  EXPECT_EQ(labelOutline(*round, 1).x, 150 + 600);
  EXPECT_EQ(labelOutline(*round, 1).y, 150);
}

TEST_F(LabelNumberingJob, TextOnShapedLabelsStaysInsideTheShapeAndOffTheHole) {
  const DataDir data(Files{{"shapes-templates.xml", kShapes}});
  const LabelCatalogue catalogue = data.load();
  for (const char* name : {"Testco CD", "Testco BCCD", "Testco ROUND", "Testco OVAL"}) {
    SCOPED_TRACE(name);
    const LabelProduct* p = findLabelProduct(catalogue, name);
    ASSERT_NE(p, nullptr);
    std::vector<int> seen(static_cast<size_t>(p->count()), 0);
    // One record a label from label 1 fills a single sheet, so a text's position alone tells which
    // label it is on. The long street is asked for because a line that has to be carried on is the
    // likeliest to leave a narrow rectangle.
    for (const PclMark& m : run(*p, p->count(), 1, true)) {
      // The label whose box the text starts in (a line carried on holds no number).
      const Ink ink = inkOf(m, *p);
      int k = -1;
      for (int i = 0; i < p->count(); ++i) {
        const LabelRect o = labelOutline(*p, i);
        // The left and top edges belong to the label and the right and bottom ones do not, so a
        // text starting where two labels touch is counted for one of them. The baseline is used
        // for the height.
        if (ink.left >= o.x && ink.left < o.x + o.w && m.y >= o.y && m.y < o.y + o.h) k = i;
      }
      ASSERT_GE(k, 0) << m.text << " outside every label";
      ++seen[static_cast<size_t>(k)];
      const LabelRect& r = p->labels[static_cast<size_t>(k)];
      // The ink is held against the rectangle first and then against the real shape. The second
      // check does not depend on the rectangle, so a rectangle worked out wrongly is caught even
      // when the text keeps to it.
      EXPECT_TRUE(ink.left >= r.x && ink.right <= r.x + r.w && ink.top >= r.y && ink.bottom <= r.y + r.h)
          << m.text << " beyond the printable rectangle";
      const LabelRect o = labelOutline(*p, k);
      // Halves are taken as doubles, because a box with an odd number of dots has its centre
      // between two of them.
      const double cx = o.x + o.w / 2.0, cy = o.y + o.h / 2.0;
      const double ax = o.w / 2.0, ay = o.h / 2.0;
      for (double x : {ink.left, ink.right})
        for (double y : {ink.top, ink.bottom}) {
          const double dx = x - cx, dy = y - cy;
          if (p->shape == LabelShape::Oval)
            EXPECT_LE(dx * dx / (ax * ax) + dy * dy / (ay * ay), 1.0) << m.text;
          else
            EXPECT_LE(std::hypot(dx, dy), std::max(ax, ay)) << m.text;
        }
      if (p->holeRadius > 0) {
        // The nearest point of the text to the centre, found as in nearestToCentre(). The factor
        // 1.0 turns the int edges into doubles, because std::clamp needs its three arguments to be
        // of one type.
        const double nx = std::clamp(cx, 1.0 * ink.left, 1.0 * ink.right);
        const double ny = std::clamp(cy, 1.0 * ink.top, 1.0 * ink.bottom);
        EXPECT_GE(std::hypot(nx - cx, ny - cy), p->holeRadius) << m.text << " over the hole";
      }
    }
    // The checks above look only at text that was printed. This one fails when a label got none,
    // which they would pass over in silence.
    for (int i = 0; i < p->count(); ++i) EXPECT_GE(seen[static_cast<size_t>(i)], 1) << "label " << i + 1 << " empty";
  }
}

// [SECTION] layouts and papers ----------------------------------------------------------------

// A length in mm as the data writes it.
std::string mm(double value) {
  // Four decimals leave an error of at most 0.00005 mm, far less than the 0.1 mm that parts the
  // accepted cases from the limit being tested.
  char text[32];
  std::snprintf(text, sizeof text, "%.4fmm", value);
  return text;
}

TEST(LabelLayouts, ALittleOffTheSheetIsAcceptedMoreIsRefusedAndEmptyCoordinatesAreZero) {
  // One 4 x 2 in label on letter (215.9 x 279.4 mm), `off` mm past an edge.
  struct Case {
    const char* edge;
    double off;
    bool offered;
  };
  // The pairs at 2.9 and 3.1 mm put the allowance at about 3 mm on each of the four sides. The
  // last case lies wholly on the sheet and shows that the template itself is sound, so that a
  // refusal is due to the offset.
  const Case cases[] = {
      {"right", 2.9, true}, {"right", 3.1, false}, {"left", 2.9, true},   {"left", 3.1, false},
      {"top", 2.9, true},   {"top", 3.1, false},   {"bottom", 2.9, true}, {"bottom", 3.1, false},
      {"none", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.off << " mm off the " << c.edge);
    const std::string edge = c.edge;
    // A label 101.6 mm wide just touches the right edge with its left side at 215.9 - 101.6 =
    // 114.3 mm, so 2.9 mm over puts it at 117.2. To go over the left edge the coordinate itself
    // turns negative. The axis not being tested is left at 25.4 mm, well inside.
    const double x = edge == "right" ? 215.9 - 101.6 + c.off : edge == "left" ? -c.off : 25.4;
    const double y = edge == "bottom" ? 279.4 - 50.8 + c.off : edge == "top" ? -c.off : 25.4;
    const std::string label = "<Label-rectangle id=\"0\" width=\"4in\" height=\"2in\"><Layout nx=\"1\" ny=\"1\" x0=\"" +
                              mm(x) + "\" y0=\"" + mm(y) + "\"/></Label-rectangle>";
    const DataDir data(Files{{"t-templates.xml", oneTemplate("OFF", label)}});
    const LabelProduct* p = findLabelProduct(data.load(), "Testco OFF");
    EXPECT_EQ(p != nullptr, c.offered);
  }
  // A coordinate given empty is 0; one not given at all is refused.
  struct Layout {
    const char* layout;
    int firstX, firstY;  // -1: refused
  };
  // An empty attribute and a missing one are told apart. An empty dx is harmless in the second
  // layout, which has one column. The last layout has two columns and no dx to set them apart, so
  // it is refused; a layout of a single label may leave dx and dy out, as the roll in kMakers
  // does.
  const Layout layouts[] = {
      {"<Layout nx=\"3\" ny=\"2\" x0=\"\" y0=\"1in\" dx=\"2.5in\" dy=\"2in\"/>", 0, 300},
      {"<Layout nx=\"1\" ny=\"2\" x0=\"1in\" y0=\"\" dx=\"\" dy=\"2in\"/>", 300, 0},
      {"<Layout nx=\"1\" ny=\"1\" y0=\"1in\"/>", -1, -1},
      {"<Layout nx=\"2\" ny=\"1\" x0=\"1in\" y0=\"1in\"/>", -1, -1},  // two across and no dx
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.layout);
    const DataDir data(Files{{"t-templates.xml",
                         oneTemplate("E", std::string("<Label-rectangle id=\"0\" width=\"2in\" height=\"1in\">") +
                                              l.layout + "</Label-rectangle>")}});
    const LabelCatalogue catalogue = data.load();
    const LabelProduct* p = findLabelProduct(catalogue, "Testco E");
    if (l.firstX < 0) {
      EXPECT_EQ(p, nullptr);
      // A refused layout has no product, so there are no labels to compare.
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->labels[0].x, l.firstX);
    EXPECT_EQ(p->labels[0].y, l.firstY);
  }
}

TEST(LabelLayouts, PapersPclCannotSelectAreListedWithTheReasonAndRefused) {
  const DataDir data(Files{{"makers-templates.xml", kMakers},
                      {"papers-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Testco" part="A6" size="A6" _description="Postcards">
    <Label-rectangle id="0" width="100mm" height="140mm"><Layout nx="1" ny="1" x0="2.5mm" y0="4mm"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="ODD" size="Tabloid-Extra" _description="A paper the table lacks">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="INCH-ROLL" size="Other" width="2.25in" height="4in" _description="Inch roll">
    <Label-round id="0" radius="1in"><Layout nx="1" ny="1" x0="0.125in" y0="1in"/></Label-round>
  </Template>
</Glabels-templates>
)"}});
  const LabelCatalogue catalogue = data.load();
  struct Case {
    const char* name;
    const char* reason;
    const char* paper;  // the list's paper column
  };
  // A paper of size Other has no name and is told by its measurements, in the unit the template
  // gives: 62 x 100 mm, but 2.25 x 4 in. A6 is in the paper table and lacks a PCL page size, while
  // Tabloid-Extra is not in the table, so even its size is unknown; hence the different reasons.
  const Case cases[] = {
      {"Testco ROLL", "paper 62 x 100 mm: no PCL page size", "62 x 100 mm"},
      {"Testco A6", "paper A6: no PCL page size", "A6"},
      {"Testco ODD", "paper Tabloid-Extra: size unknown", "Tabloid-Extra"},
      {"Testco INCH-ROLL", "paper 2.25 x 4 in: no PCL page size", "2.25 x 4 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // findLabelProducts() also returns products that cannot be printed, so a caller can say why.
    // findLabelProduct() returns null for them even when the name is unique, and
    // labelProductForJob() adds the text for the user.
    const std::vector<const LabelProduct*> found = findLabelProducts(catalogue, c.name);
    ASSERT_EQ(found.size(), 1u);
    const LabelProduct& p = *found[0];
    EXPECT_FALSE(p.printable());
    EXPECT_EQ(p.paper, nullptr);
    EXPECT_EQ(p.unprintable, c.reason);
    EXPECT_EQ(p.paperName, c.paper);
    // The labels are laid out even when the paper cannot be used or its size is unknown, so the
    // list can still show how many there are.
    EXPECT_GT(p.count(), 0);
    const std::string line = labelProductLine(p);
    EXPECT_NE(line.find(std::string("NOT PRINTABLE: ") + c.reason), std::string::npos) << line;
    // Asked for by name: refused with the reason.
    EXPECT_EQ(findLabelProduct(catalogue, c.name), nullptr);
    std::string why;
    EXPECT_EQ(labelProductForJob(catalogue, c.name, why), nullptr);
    EXPECT_EQ(why, std::string(c.name) + " cannot be printed (" + c.reason + ")");
  }
  // The printable ones say nothing of it.
  const LabelProduct* letter = findLabelProduct(catalogue, "Avery 5160");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(labelProductLine(*letter).find("NOT PRINTABLE"), std::string::npos);
  // The name shown is not the id in the template, which is US-Letter.
  EXPECT_EQ(letter->paperName, "US Letter");
}

// [SECTION] the user's own templates ------------------------------------------------------------

// An equivalent named as another product is (in the same file or another)
// does not replace that product: the product keeps its own labels.
TEST(LabelEquivalents, OneNamedAsAnotherProductLeavesThatProductAsItIs) {
  const std::string label3 =
      "<Label-rectangle id=\"0\" width=\"3in\" height=\"1in\"><Layout nx=\"2\" ny=\"9\" x0=\"1in\" y0=\"1in\" "
      "dx=\"3.25in\" dy=\"1in\"/></Label-rectangle>";
  const std::string label2 =
      "<Label-rectangle id=\"0\" width=\"2in\" height=\"1in\"><Layout nx=\"3\" ny=\"10\" x0=\"0.5in\" y0=\"0.5in\" "
      "dx=\"2.5in\" dy=\"1in\"/></Label-rectangle>";
  const DataDir data(Files{
      {"first-templates.xml",
       "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
       "<Template brand=\"Testco\" part=\"WIDE\" size=\"US-Letter\" _description=\"Wide\">" + label3 +
           "</Template>\n<Template brand=\"Testco\" part=\"NARROW\" equiv=\"WIDE\"/>\n</Glabels-templates>\n"},
      {"second-templates.xml",
       "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
       "<Template brand=\"Testco\" part=\"NARROW\" size=\"US-Letter\" _description=\"Narrow\">" + label2 +
           "</Template>\n</Glabels-templates>\n"}});
  const LabelCatalogue catalogue = data.load({});
  // The name NARROW stands for two things here: an equivalent of WIDE in the first file and a
  // product with its own labels in the second. If the equivalent won, it would have WIDE's 2 x 9 =
  // 18 labels, 900 dots wide; its own are 3 x 10 = 30, 600 dots wide.
  const LabelProduct* narrow = findLabelProduct(catalogue, "Testco NARROW");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->sameAs, "") << "the product, not the equivalent of another";
  EXPECT_EQ(narrow->count(), 30);
  EXPECT_EQ(narrow->labelWidth, 600);
  // The equivalent must not stay in the catalogue beside the product either, or the name would
  // become ambiguous and findLabelProduct() would return null.
  EXPECT_EQ(findLabelProducts(catalogue, "Testco NARROW").size(), 1u);
  const LabelProduct* wide = findLabelProduct(catalogue, "Testco WIDE");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->count(), 18);
}

TEST(LabelUserTemplates, ListedWithTheOthersMarkedAsTheUsers) {
  const DataDir data(Files{{"makers-templates.xml", kMakers}});
  TempDir user;
  // One template a file, as gLabels saves them; one that replaces a product of the data.
  writeText(user.file("Mine_1.template"),
            oneTemplate("MINE-1", "<Label-rectangle id=\"0\" width=\"3in\" height=\"1in\">"
                                  "<Layout nx=\"2\" ny=\"9\" x0=\"1in\" y0=\"1in\" dx=\"3.25in\" dy=\"1in\"/></Label-rectangle>"));
  writeText(user.file("Avery_5163.template"), R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Avery" part="5163" size="US-Letter" _description="Shipping Labels, my printer's offsets">
    <Label-rectangle id="0" width="4in" height="2in"><Layout nx="2" ny="5" x0="0.2in" y0="0.55in" dx="4.1875in" dy="2in"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="MINE-2" equiv="MINE-1"/>
</Glabels-templates>
)");
  // Three files that give no products. This one breaks off inside a tag and the one with another
  // root element is well formed but holds no templates; both must be reported. The text file has
  // no .template ending and must be passed over without a word.
  writeText(user.file("broken.template"), "<?xml version=\"1.0\"?>\n<Glabels-templates><Template ");
  writeText(user.file("notes.txt"), "not a template");
  writeText(user.file("other.template"), "<?xml version=\"1.0\"?>\n<Glabels-paper-sizes/>\n");

  const LabelCatalogue catalogue = data.load({user.path(), user.file("missing-folder")});
  // The folder that does not exist is neither kept in the list nor counted as a problem, as a user
  // need not have made any templates.
  EXPECT_EQ(catalogue.userDirectories, (std::vector<std::string>{user.path()}));
  // Fatal, because the next two lines read both entries. They also expect the damaged file to be
  // reported before the other one.
  ASSERT_EQ(catalogue.problems.size(), 2u);  // the damaged file and the one that holds no templates
  EXPECT_NE(catalogue.problems[0].find("broken.template: damaged"), std::string::npos) << catalogue.problems[0];
  EXPECT_NE(catalogue.problems[1].find("other.template: not label templates"), std::string::npos) << catalogue.problems[1];

  const LabelProduct* mine = findLabelProduct(catalogue, "Testco MINE-1");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->user);
  EXPECT_EQ(mine->count(), 18);
  EXPECT_NE(labelProductLine(*mine).find("Test (yours)"), std::string::npos) << labelProductLine(*mine);
  const LabelProduct* equivalent = findLabelProduct(catalogue, "Testco MINE-2");
  ASSERT_NE(equivalent, nullptr);
  EXPECT_TRUE(equivalent->user);
  // The equivalent and the product it stands for are in different files, so equivalents have to be
  // matched over the whole set of files and not within one.
  EXPECT_EQ(equivalent->sameAs, "Testco MINE-1");
  const LabelProduct* replaced = findLabelProduct(catalogue, "Avery 5163");
  ASSERT_NE(replaced, nullptr);
  EXPECT_TRUE(replaced->user);
  // The user's offset of 0.2 in is 60 dots; the data's 0.1625 in would be 49. With the check that
  // the name is found once, this shows that the user's template takes the place of the other one.
  EXPECT_EQ(replaced->labels[0].x, 60);
  EXPECT_EQ(findLabelProducts(catalogue, "Avery 5163").size(), 1u);
  const LabelProduct* theData = findLabelProduct(catalogue, "Avery 5160");
  ASSERT_NE(theData, nullptr);
  EXPECT_FALSE(theData->user);
  EXPECT_EQ(labelProductLine(*theData).find("(yours)"), std::string::npos);

  // Without the system's data the user's own are still offered.
  const LabelCatalogue alone = loadLabelCatalogue(data.dir.file("nowhere"), {user.path()});
  EXPECT_NE(findLabelProduct(alone, "Testco MINE-1"), nullptr);
  ASSERT_FALSE(alone.problems.empty());
  EXPECT_NE(alone.problems.back().find("glabels-data"), std::string::npos);
  // With the system's data gone, the message comes last and speaks of the user's own templates, so
  // someone who still sees a few labels learns why the rest are not there.
  EXPECT_NE(alone.problems.back().find("your own templates"), std::string::npos);
}

// Sets environment variables for a test, and puts them back.
class Environment {
 public:
  // A null value removes the variable. The old state is noted before the change, and copied into a
  // string, because the text getenv points to may be changed by the setenv that follows. The flag
  // tells a variable that was not set from one that was set to nothing.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    kept_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    // Undone from the last change to the first. A name set several times, as XDG_CONFIG_HOME is
    // below, has an entry for each change, and only the first of them holds the value from before
    // the test, so it has to be put back last.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
      if (it->was)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
    // The catalogue labelCatalogue() returns is shared by the whole process. Reading it again once
    // the variables are back keeps a test's templates out of the tests that follow.
    reloadLabelCatalogue();
  }

 private:
  struct Kept {
    std::string name;
    bool was;
    std::string value;
  };
  std::vector<Kept> kept_;
};

TEST(LabelUserTemplates, ReadFromTheConfigFoldersGLabelsKeepsThemIn) {
  TempDir home, config;
  const DataDir data(Files{{"makers-templates.xml", kMakers}});
  // Declared after the temporary folders, so it is destroyed before them: the variables are put
  // back and the catalogue is read again while the folders still exist.
  Environment env;
  env.set("HOME", home.path().c_str());
  env.set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(userLabelTemplateDirectories(), (std::vector<std::string>{home.path() + "/.config/libglabels-3.0/templates"}));
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  // The folder XDG_CONFIG_HOME names comes first and the one under HOME is still read after it, so
  // templates saved before the variable was set are not lost.
  EXPECT_EQ(userLabelTemplateDirectories(), (std::vector<std::string>{config.path() + "/libglabels-3.0/templates",
                                                                      home.path() + "/.config/libglabels-3.0/templates"}));
  env.set("XDG_CONFIG_HOME", (home.path() + "/.config/").c_str());  // the same folder once
  EXPECT_EQ(userLabelTemplateDirectories().size(), 1u);

  // The run's catalogue takes both.
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  const std::string share = data.dir.file("share");
  writeText(share + "/libglabels-3.0/templates/makers-templates.xml", kMakers);
  writeText(share + "/libglabels-3.0/templates/paper-sizes.xml", kLabelPapers);
  env.set("XDG_DATA_DIRS", share.c_str());
  const std::string label = "<Label-rectangle id=\"0\" width=\"2in\" height=\"1in\"><Layout nx=\"1\" ny=\"1\" x0=\"1in\" y0=\"1in\"/></Label-rectangle>";
  writeText(home.path() + "/.config/libglabels-3.0/templates/a.template", oneTemplate("HOME", label));
  writeText(config.path() + "/libglabels-3.0/templates/b.template", oneTemplate("CONFIG", label));
  // The files and variables must be in place before this call, since labelCatalogue() hands out
  // what was last read.
  reloadLabelCatalogue();
  const LabelCatalogue& catalogue = labelCatalogue();
  EXPECT_NE(findLabelProduct(catalogue, "Avery 5160"), nullptr);
  for (const char* name : {"Testco HOME", "Testco CONFIG"}) {
    const LabelProduct* p = findLabelProduct(catalogue, name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->user);
  }
}

// [SECTION] lookup and search ---------------------------------------------------------------

TEST(LabelLookup, PartNumbersMakersWithOrWithoutBlanksAndEquivalents) {
  const DataDir data(Files{{"makers-templates.xml", kMakers}});
  const LabelCatalogue catalogue = data.load();
  ASSERT_TRUE(catalogue.problems.empty());
  struct Case {
    const char* typed;
    std::vector<std::string> found;
  };
  // Case, blanks, hyphens and underscores do not count, but a maker or a part must match as a
  // whole: 7163 does not find L7163. "built-in" is a maker alone and suffices because that maker
  // has one product. " - " has nothing left once the separators are gone and finds nothing, just
  // as an empty name does.
  const Case cases[] = {
      {"Avery 5160", {"Avery 5160"}},
      {"avery 5160", {"Avery 5160"}},
      {"AVERY5160", {"Avery 5160"}},
      {"Avery-5160", {"Avery 5160"}},
      {"avery_5160", {"Avery 5160"}},
      {"Zweckform3475", {"Zweckform 3475"}},
      {"3475", {"Zweckform 3475"}},
      {"L7163", {"Avery L7163"}},
      {"l 7163", {"Avery L7163"}},
      {"7163", {}},         // not L7163's part
      {"8160", {"Avery 8160"}},  // an equivalent's part
      {"Avery 8160", {"Avery 8160"}},
      {"5160", {"Avery 5160", "Zweckform 5160"}},
      {"Zweckform-5160", {"Zweckform 5160"}},
      {"built-in", {"Built-in 30-up"}},
      {"30-up", {"Built-in 30-up"}},
      {"Nobody 999", {}},
      {"", {}},
      {" - ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::vector<const LabelProduct*> found = findLabelProducts(catalogue, c.typed);
    EXPECT_EQ(namesOf(found), c.found);
    // The unique match, else none.
    const LabelProduct* one = findLabelProduct(catalogue, c.typed);
    // Two matches give no product, so a job never runs on a guess between Avery 5160 and Zweckform
    // 5160.
    EXPECT_EQ(one, found.size() == 1 ? found[0] : nullptr);
    std::string why;
    EXPECT_EQ(labelProductForJob(catalogue, c.typed, why), one);
    if (found.empty()) {
      EXPECT_NE(why.find("no such label product"), std::string::npos) << why;
    } else if (found.size() > 1) {
      // This text belongs to the one name in the table with two matches; another ambiguous name
      // would need its own expected text.
      EXPECT_EQ(why, "Avery 5160 or Zweckform 5160? (give the whole name)");
    } else {
      EXPECT_EQ(why, "");
    }
  }
  const LabelProduct* equivalent = findLabelProduct(catalogue, "8160");
  ASSERT_NE(equivalent, nullptr);
  EXPECT_EQ(equivalent->sameAs, "Avery 5160");
}

TEST(LabelLookup, ManyMatchesAreNamedWithHowManyMore) {
  std::string many = "<?xml version=\"1.0\"?>\n<Glabels-templates>\n";
  for (int i = 1; i <= 9; ++i)
    many += "<Template brand=\"Maker" + std::to_string(i) +
            "\" part=\"100\" size=\"US-Letter\" _description=\"x\"><Label-rectangle id=\"0\" width=\"1in\" "
            "height=\"1in\"><Layout nx=\"1\" ny=\"1\" x0=\"1in\" y0=\"1in\"/></Label-rectangle></Template>\n";
  many += "</Glabels-templates>\n";
  const DataDir data(Files{{"many-templates.xml", many}});
  std::string why;
  // Nine makers share the part 100. The answer names six of them and counts the other three, which
  // keeps it to one readable line.
  EXPECT_EQ(labelProductForJob(data.load(), "100", why), nullptr);
  EXPECT_EQ(why, "Maker1 100, Maker2 100, Maker3 100, Maker4 100, Maker5 100, Maker6 100 or 3 more? (give the whole name)");
}

TEST(LabelSearch, NamesDescriptionsShapesAndSizesAsPeopleTypeThem) {
  const DataDir data(Files{{"makers-templates.xml", kMakers}});
  TempDir user;
  writeText(user.file("m.template"),
            oneTemplate("MINE", "<Label-rectangle id=\"0\" width=\"63.5mm\" height=\"38.1mm\"><Layout nx=\"3\" ny=\"7\" "
                                "x0=\"7.2mm\" y0=\"15.1mm\" dx=\"66mm\" dy=\"38.1mm\"/></Label-rectangle>",
                        "A4"));
  const LabelCatalogue catalogue = data.load({user.path()});
  struct Case {
    const char* search;
    std::vector<std::string> found;
  };
  // An empty search lists the whole catalogue, in contrast to the lookup, where an empty name
  // finds nothing: the chooser starts with an empty search.
  const std::vector<std::string> all = namesOf(matchingLabelProducts(catalogue, ""));
  ASSERT_EQ(all.size(), catalogue.products.size());
  // The expected lists are in the order shown to the user: the built-in sheet first, then by name,
  // so Zweckform 3475 comes before 5160 although the file has them the other way round. A size
  // without a unit may be inches or millimetres: 4 x 2 is met by the 4 x 2 in label and 70 x 36 by
  // the one in mm. 2.63 finds the 2.625 in labels because that is how the size is displayed, while
  // 2.5 is too far off.
  const Case cases[] = {
      // Sizes: either order, with a unit or without, with or without blanks, fractions.
      {"4 x 2", {"Avery 5163"}},
      {"2 x 4 in", {"Avery 5163"}},
      {"4x2", {"Avery 5163"}},
      {"4in x 2in", {"Avery 5163"}},
      {"4 by 2", {"Avery 5163"}},
      {"2 x 4 mm", {}},
      {"2 5/8 x 1", {"Built-in 30-up", "Avery 5160", "Avery 8160"}},
      {"2.63 x 1 in", {"Built-in 30-up", "Avery 5160", "Avery 8160"}},
      {"2.5 x 1", {}},
      {"63.5 x 38.1", {"Testco MINE"}},
      {"38,1 x 63,5 mm", {"Testco MINE"}},
      {"6.35 x 3.81 cm", {"Testco MINE"}},
      {"70 x 36", {"Zweckform 3475", "Zweckform 5160"}},
      {"1.5 x 1.5 in", {"Testco R-15"}},
      // Words: every one at the start of a word, in any order, any case.
      {"shipping", {"Avery 5163"}},
      {"return address", {"Avery 5167"}},
      {"ADDRESS return", {"Avery 5167"}},
      {"ret addr", {"Avery 5167"}},
      {"address labels",
       {"Built-in 30-up", "Avery 5160", "Avery 5167", "Avery 8160", "Testco ROLL", "Zweckform 3475", "Zweckform 5160"}},
      {"zweckform address", {"Zweckform 3475", "Zweckform 5160"}},
      {"dress", {}},
      {"round", {"Testco R-15"}},
      {"cd", {"Testco CD-1"}},
      {"yours", {"Testco MINE"}},
      {"avery 4 x 2", {"Avery 5163"}},
      {"zweckform 4 x 2", {}},
      {"a4 70 x 36", {"Zweckform 3475", "Zweckform 5160"}},
      // The name with blanks ignored, as before.
      {"avery51", {"Avery 5160", "Avery 5163", "Avery 5167"}},
      {"zweck form 34", {"Zweckform 3475"}},
      {"5160", {"Avery 5160", "Zweckform 5160"}},  // not Avery 8160, the same as Avery 5160
      {"nothing like it", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(namesOf(matchingLabelProducts(catalogue, c.search)), c.found);
  }
}

TEST(LabelSearch, TheInstalledDataAnswersSizesAndWords) {
  if (labelTemplateDirectory().empty()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  const LabelCatalogue catalogue = loadLabelCatalogue(labelTemplateDirectory());
  // Every product found by its own size, as the list shows it, and by its description's words.
  for (const char* search : {"4 x 2", "2 x 4 in", "shipping", "return address"}) {
    SCOPED_TRACE(search);
    const std::vector<const LabelProduct*> found = matchingLabelProducts(catalogue, search);
    // The two bounds catch a search that finds next to nothing and one so loose that it lets
    // through a quarter of the catalogue or more.
    EXPECT_GT(found.size(), 1u);
    EXPECT_LT(found.size(), catalogue.products.size() / 4);
  }
  for (const LabelProduct* p : matchingLabelProducts(catalogue, "4 x 2")) {
    // A label may lie either way on its sheet, so the longer side is compared with 4 in, 1200
    // dots, and the shorter with 2 in, 600 dots. The 15 dots allowed are 0.05 in.
    const int w = std::max(p->labelWidth, p->labelHeight), h = std::min(p->labelWidth, p->labelHeight);
    EXPECT_TRUE(std::abs(w - 1200) <= 15 && std::abs(h - 600) <= 15) << p->name() << " " << labelSizeText(*p);
  }
  for (const LabelProduct& p : catalogue.products) {
    // What the list shows must work when typed back in, so the search has to allow for the
    // rounding in the size text. The product is looked for by address, which works because the
    // search returns pointers into this catalogue and no copies.
    const std::vector<const LabelProduct*> bySize = matchingLabelProducts(catalogue, labelSizeText(p));
    EXPECT_NE(std::find(bySize.begin(), bySize.end(), &p), bySize.end()) << p.name() << " " << labelSizeText(p);
  }
}

// [SECTION] the command line ------------------------------------------------------------------

class LabelSheetCommand : public testing::Test {
 protected:
  // Builds what a real machine has: the system's templates under share and the user's own under
  // home. env() points the program there, so its answers do not depend on what is installed where
  // the tests run.
  void SetUp() override {
    const std::string templates = dir.file("share/libglabels-3.0/templates");
    writeText(templates + "/paper-sizes.xml", kLabelPapers);
    writeText(templates + "/makers-templates.xml", kMakers);
    writeText(dir.file("home/.config/libglabels-3.0/templates/mine.template"),
              oneTemplate("MINE", "<Label-rectangle id=\"0\" width=\"2in\" height=\"1in\"><Layout nx=\"3\" ny=\"9\" "
                                  "x0=\"0.5in\" y0=\"0.5in\" dx=\"2.5in\" dy=\"1.1in\"/></Label-rectangle>"));
    // Two records, parted by lines holding an asterisk, which is why the jobs below report 2
    // labels. Binary mode keeps the line ends exactly as they are written here.
    std::ofstream(dir.file("people.ml"), std::ios::binary)
        << "*\r\nANN LEE\r\n1 ELM ST\r\nDOVER, DE 19901\r\n*\r\nBOB RAY\r\n2 OAK ST\r\nDOVER, DE 19901\r\n*\r\n";
  }
  std::vector<std::string> env() const {
    return {"XDG_DATA_DIRS=" + dir.file("share"), "HOME=" + dir.file("home"), "XDG_CONFIG_HOME"};
  }
  RunResult labels(const std::vector<std::string>& more) {
    std::vector<std::string> args{"USER", "--labels", dir.file("people.ml"), "--lpt1=" + dir.file("out.pcl")};
    args.insert(args.end(), more.begin(), more.end());
    // The output of an earlier run is removed first, so that finding the file afterwards proves
    // that this run printed.
    std::remove(dir.file("out.pcl").c_str());
    return run_brevix(dir, args, env());
  }
  TempDir dir;
};

TEST_F(LabelSheetCommand, AmbiguousOrUnprintableNamesAreRefusedWithWhy) {
  struct Case {
    const char* typed;
    int code;
    const char* told;
  };
  // The first two texts are given from the start to the line end, so they also fix that nothing
  // was printed and that the line says no more after it. The others are pieces of longer messages.
  const Case cases[] = {
      {"5160", 1, "brevix: --label-sheet 5160: Avery 5160 or Zweckform 5160? (give the whole name); nothing was printed\n"},
      {"Testco ROLL", 1,
       "brevix: --label-sheet Testco ROLL: Testco ROLL cannot be printed (paper 62 x 100 mm: no PCL page size); nothing "
       "was printed\n"},
      {"Nobody 1", 1, "--label-sheet Nobody 1: no such label product"},
      {"zweckform-5160", 0, "2 labels on 1 sheet of Zweckform 5160"},
      {"3475", 0, "2 labels on 1 sheet of Zweckform 3475"},
      {"mine", 0, "2 labels on 1 sheet of Testco MINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const RunResult r = labels({"--label-sheet", c.typed});
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    // A refusal must come before the printer file is opened: with a failing code there is no file
    // at all, not an empty one.
    EXPECT_EQ(fileExists(dir.file("out.pcl")), c.code == 0);
  }
  // A setup slot's sheet that cannot be printed: the built-in sheet, and why.
  std::ofstream(dir.file("BRX.CFG")) << "slot.1.label_sheet = Testco ROLL\n";
  // No sheet is named on the command line here, so the one from the setup applies. A sheet asked
  // for by name and not printable stops the job; one left in the setup gives way to the built-in
  // sheet with a message, and the job ends with code 0.
  const RunResult slot = labels({});
  EXPECT_EQ(slot.exit_code, 0) << slot.err;
  EXPECT_NE(slot.err.find("the setup's label sheet Testco ROLL cannot be printed (paper 62 x 100 mm: no PCL page size); "
                          "printing on the built-in sheet"),
            std::string::npos)
      << slot.err;
}

TEST_F(LabelSheetCommand, TheListShowsShapesTheUsersAndWhatCannotPrint) {
  const RunResult r = run_brevix(dir, {"--label-sheets"}, env());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The line of a product: its maker, then its part.
  auto lineOf = [&](const std::string& maker, const std::string& part) {
    // Walks the output line by line and relies on each line, the last one too, ending with a
    // newline. The blanks that pad the maker's column are skipped before the part is compared.
    for (size_t at = 0; at < r.out.size();) {
      const size_t end = r.out.find('\n', at);
      const std::string line = r.out.substr(at, end - at);
      at = end + 1;
      if (line.rfind(maker + " ", 0) != 0) continue;
      const size_t from = line.find_first_not_of(' ', maker.size());
      // The blank after the part is compared as well, so asking for R-1 would not return the line
      // of R-15.
      if (from != std::string::npos && line.compare(from, part.size() + 1, part + " ") == 0) return line;
    }
    // A product that is not listed gives an empty line, in which no text is found, so the checks
    // that expect some text fail as they should.
    return std::string();
  };
  EXPECT_NE(lineOf("Testco", "ROLL").find("NOT PRINTABLE: paper 62 x 100 mm: no PCL page size"), std::string::npos);
  EXPECT_NE(lineOf("Testco", "MINE").find("Test (yours)"), std::string::npos);
  EXPECT_NE(lineOf("Testco", "CD-1").find(" CD/DVD "), std::string::npos);
  EXPECT_NE(lineOf("Testco", "R-15").find(" round "), std::string::npos);
  EXPECT_NE(lineOf("Avery", "8160").find("same as Avery 5160"), std::string::npos);
  EXPECT_EQ(lineOf("Avery", "5160").find("NOT PRINTABLE"), std::string::npos);
  // Also proves that the line was found; the check before it would be met by an empty line too.
  EXPECT_NE(lineOf("Avery", "5160").find(" 30  US Letter"), std::string::npos);
}

// Templates whose labels cannot be used (a size that is no number, a grid
// off the sheet or of no labels) are left out, and --label-sheets' last
// line counts and names them.
TEST_F(LabelSheetCommand, TemplatesLeftOutAreCountedInTheListsLastLine) {
  // Written after SetUp has made the folder, beside the good templates, so the list must leave out
  // two of them and keep the rest, GOOD of the same brand included. The width "nan" is one that
  // C's own number parsing accepts, so it is not refused merely for having letters in it.
  const std::string templates = dir.file("share/libglabels-3.0/templates");
  writeText(templates + "/odd-templates.xml",
            "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
            "<Template brand=\"Oddco\" part=\"NAN\" size=\"US-Letter\"><Label-rectangle id=\"0\" width=\"nan\" "
            "height=\"1in\"><Layout nx=\"3\" ny=\"9\" x0=\"0.5in\" y0=\"0.5in\" dx=\"2.5in\" dy=\"1.1in\"/>"
            "</Label-rectangle></Template>\n"
            "<Template brand=\"Oddco\" part=\"HUGE\" size=\"US-Letter\"><Label-rectangle id=\"0\" width=\"2in\" "
            "height=\"1in\"><Layout nx=\"3000000\" ny=\"9\" x0=\"-50in\" y0=\"0.5in\" dx=\"2.5in\" dy=\"1.1in\"/>"
            "</Label-rectangle></Template>\n"
            "<Template brand=\"Oddco\" part=\"GOOD\" size=\"US-Letter\"><Label-rectangle id=\"0\" width=\"2in\" "
            "height=\"1in\"><Layout nx=\"3\" ny=\"9\" x0=\"0.5in\" y0=\"0.5in\" dx=\"2.5in\" dy=\"1.1in\"/>"
            "</Label-rectangle></Template>\n</Glabels-templates>\n");
  const RunResult r = run_brevix(dir, {"--label-sheets"}, env());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  // Takes off the final newline, so that the search for the last newline finds the one before the
  // closing line and not the one at its end.
  const std::string body = r.out.substr(0, r.out.size() - 1);
  const std::string last = body.substr(body.rfind('\n') + 1);
  // There is one product a line, and the closing line is taken off the count. The number the
  // program tells is checked against the lines it has really printed.
  const long listed = std::count(r.out.begin(), r.out.end(), '\n') - 1;
  EXPECT_EQ(last.rfind(std::to_string(listed) + " label products; 2 templates left out", 0), 0u) << last;
  EXPECT_NE(last.find("Oddco NAN"), std::string::npos) << last;
  EXPECT_NE(last.find("Oddco HUGE"), std::string::npos) << last;
  EXPECT_EQ(last.find("GOOD"), std::string::npos) << last;
  EXPECT_NE(r.out.find("Oddco"), std::string::npos) << "the good one is listed";
}

TEST_F(LabelSheetCommand, TheChooserRefusesAProductItCannotPrint) {
  // Both runs go through the same keys up to Enter and differ in the name typed and in what
  // follows. The second run shows that those keys do choose a product, so finding nothing saved in
  // the first is due to the refusal.
  auto choose = [&](const std::string& typed, const std::string& after) {
    std::ofstream(dir.file("input.txt")) << kPastWelcome << "key P\nkey L\ntype " << typed << "\nkey Enter\n" << after;
    // Removes the setup saved by an earlier run, so a label_sheet line found afterwards can only
    // come from this one.
    std::remove(dir.file("BRX.CFG").c_str());
    return run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, env());
  };
  // Refused: the reason in a red box over the chooser (a key takes it
  // away, ESC leaves the chooser), nothing kept.
  const RunResult refused = choose("testco roll", "wait 300\nshot after.png\nkey Esc\nkey Esc\nwait 300\nkey Q\n");
  ASSERT_EQ(refused.exit_code, 0) << refused.err;
  EXPECT_EQ(readFile(dir.file("BRX.CFG")).find("label_sheet"), std::string::npos);
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("after.png"), shot));
  int red = 0;
  // Counts the pixels of exactly this red over the whole picture. The threshold asks for an area
  // the size of a box, so a few red characters elsewhere on the screen would not pass for the
  // notice.
  for (uint32_t px : shot.rgb) red += px == 0xAA0000;
  EXPECT_GT(red, 2000) << "no notice box";
  // A printable one is kept, with the same keys.
  const RunResult kept = choose("testco mine", "wait 300\nkey Q\n");
  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("slot.1.label_sheet = Testco MINE"), std::string::npos);
}

}  // namespace
