// label_products_test.cpp - label products: the template reader on files of
// our own (units, equivalent products, shapes and papers, damaged and
// missing files), and jobs on real products of the installed template
// data: every line inside its label on the right paper, start labels, sheets
// in order, shortened lines, barcodes with their clear space.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "barcode/imb.h"
#include "barcode/imb_print.h"
#include "barcode/postnet.h"
#include "labels/label_fit.h"
#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "menus/label_chooser.h"
#include "menus/print_menu.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/pcl_reader.h"
#include "support/printer_capture.h"
#include "support/label_template_fixtures.h"
#include "support/temp_dir.h"
#include "ui/tables.h"

namespace {

// [SECTION] the reader, on our own files ---------------------------------------------


const char kTemplates[] = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Testco" part="100" size="US-Letter" _description="Two by four">
    <Label-rectangle id="0" width="4in" height="2in" round="0.125in">
      <Markup-margin size="0.125in"/>
      <Layout nx="2" ny="5" x0="0.1625in" y0="0.5in" dx="4.1875in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testco" part="100-B" equiv="100"/>
  <Template brand="Testco" part="200" size="A4" _description="Points and two layouts">
    <Label-rectangle id="0" width="180" height="100">
      <Layout nx="1" ny="2" x0="36" y0="36" dx="0" dy="120"/>
      <Layout nx="2" ny="1" x0="36" y0="400" dx="200" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testco" part="300" size="Other" width="215.9mm" height="279.4mm" _description="Letter by size">
    <Label-rectangle id="0" width="2cm" height="1cm"><Layout nx="1" ny="1" x0="1cm" y0="1cm"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="CD" size="US-Letter" _description="Round">
    <Label-cd id="0" radius="58.5mm" hole="20.5mm"><Layout nx="1" ny="2" x0="1in" y0="1in" dx="0" dy="5in"/></Label-cd>
  </Template>
  <Template brand="Testco" part="A6" size="A6" _description="A paper PCL cannot select">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="OFF" size="US-Letter" _description="Labels off the sheet">
    <Label-rectangle id="0" width="4in" height="2in"><Layout nx="3" ny="1" x0="0" y0="0" dx="4in"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="HUGE" size="US-Letter" _description="More labels than an int holds">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="2147483647" ny="2" x0="0" y0="0" dx="1" dy="1"/></Label-rectangle>
  </Template>
  <Template brand="Testco" part="BAD" size="US-Letter" _description="Not a length">
    <Label-rectangle id="0" width="four inches" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
</Glabels-templates>
)";


TEST(LabelTemplates, RectanglesUnitsLayoutsAndEquivalentsAreRead) {
  TempDir dir;
  writeText(dir.file("paper-sizes.xml"), kLabelPapers);
  writeText(dir.file("testco-templates.xml"), kTemplates);
  const LabelCatalogue catalogue = loadLabelCatalogue(dir.path());
  // Three templates are left out without a problem being recorded: OFF, whose third label would
  // start at 8 in and end at 12 in on Letter paper, HUGE, whose 2147483647 x 2 labels overflow an
  // int, and BAD, whose width is not a number. A problem stands for a file, not for a single
  // unusable template.
  EXPECT_TRUE(catalogue.problems.empty());
  std::vector<std::string> names;
  for (const LabelProduct& p : catalogue.products) names.push_back(p.name());
  // The built-in sheet first; off-sheet and unreadable ones left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Built-in 30-up", "Testco 100", "Testco 100-B", "Testco 200",
                                             "Testco 300", "Testco A6", "Testco CD"}));

  // The leading, doubled and trailing blanks and the lower case are deliberate: a typed name must
  // still find the product.
  const LabelProduct* p = findLabelProduct(catalogue, " testco  100 ");
  ASSERT_NE(p, nullptr);
  // 2 is the PCL page size code for Letter; 26, further down, is the one for A4.
  EXPECT_EQ(p->paper->code, 2);
  EXPECT_EQ(p->count(), 10);
  // Lengths become whole dots at 300 to the inch, rounded to the nearest: 0.125 in is 37.5 dots
  // and gives 38. In the same way x0 of 0.1625 in is 48.75 and gives 49, and dx of 4.1875 in is
  // 1256.25 and gives 1256.
  EXPECT_EQ(p->margin, 38);  // 0.125 in
  // Across each row first: label 2 is right of label 1, label 3 heads the second row.
  EXPECT_EQ(p->labels[0].x, 49);
  EXPECT_EQ(p->labels[0].y, 150);
  EXPECT_EQ(p->labels[1].x, 49 + 1256);
  EXPECT_EQ(p->labels[1].y, 150);
  EXPECT_EQ(p->labels[2].x, 49);
  EXPECT_EQ(p->labels[2].y, 750);
  EXPECT_EQ(labelSizeText(*p), "4 x 2 in");

  // The equivalent has no label or layout of its own in the file; its count of 10 can come only
  // from the product its equiv attribute names.
  const LabelProduct* alias = findLabelProduct(catalogue, "TESTCO100-b");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->sameAs, "Testco 100");
  EXPECT_EQ(alias->count(), 10);
  EXPECT_NE(labelProductLine(*alias).find("same as Testco 100"), std::string::npos);

  const LabelProduct* points = findLabelProduct(catalogue, "Testco 200");
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->paper->code, 26);
  ASSERT_EQ(points->count(), 4);  // both layouts, one after the other
  // A number without a unit is in points, 72 to the inch: 180 x 300 / 72 = 750 dots.
  EXPECT_EQ(points->labels[0].w, 750);  // 180 pt
  EXPECT_EQ(points->labels[1].y, 650);  // 156 pt
  // Labels 0 and 1 come from the first layout, 2 and 3 from the second. Label 3 is the second
  // column there: 36 + 200 = 236 pt across, 983.3 dots, and 400 pt down, 1666.7 dots rounded up to
  // 1667.
  EXPECT_EQ(points->labels[3].x, 983);  // 236 pt
  EXPECT_EQ(points->labels[3].y, 1667);
  EXPECT_EQ(points->margin, 19);  // none given: 1/16 in

  const LabelProduct* bySize = findLabelProduct(catalogue, "Testco 300");
  ASSERT_NE(bySize, nullptr);
  // This template says size "Other", so its paper is found by measure: 215.9 x 279.4 mm is 8.5 x
  // 11 in, which is Letter.
  EXPECT_EQ(bySize->paper->code, 2);
  EXPECT_EQ(bySize->labels[0].w, 236);

  const LabelProduct* cd = findLabelProduct(catalogue, "Testco CD");
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->shape, LabelShape::Cd);
  EXPECT_EQ(findLabelProduct(catalogue, "Testco A6"), nullptr);  // listed, not printable
  // Part of the name is enough here, and the built-in sheet stands at the front of the list
  // whatever the files hold.
  EXPECT_EQ(findLabelProduct(catalogue, "built-in"), &catalogue.products.front());
  EXPECT_EQ(findLabelProduct(catalogue, ""), nullptr);
}

TEST(LabelTemplates, TypedSearchIgnoresCaseAndBlanks) {
  TempDir dir;
  writeText(dir.file("paper-sizes.xml"), kLabelPapers);
  writeText(dir.file("testco-templates.xml"), kTemplates);
  const LabelCatalogue catalogue = loadLabelCatalogue(dir.path());
  struct Case {
    const char* search;
    std::vector<std::string> found;
  };
  // The search text may sit anywhere in the name once blanks and case are set aside: "test co 1"
  // becomes "testco1", which is in "testco100". An empty search matches the whole list, whereas
  // findLabelProduct gives nullptr for one. Testco A6 is listed here although it cannot be chosen
  // for printing.
  const Case cases[] = {
      {"", {"Built-in 30-up", "Testco 100", "Testco 100-B", "Testco 200", "Testco 300", "Testco A6", "Testco CD"}},
      {"test co 1", {"Testco 100", "Testco 100-B"}},
      {"00-b", {"Testco 100-B"}},
      {"BUILT", {"Built-in 30-up"}},
      {"avery", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    std::vector<std::string> found;
    for (const LabelProduct* p : matchingLabelProducts(catalogue, c.search)) found.push_back(p->name());
    EXPECT_EQ(found, c.found);
  }
}

TEST(LabelTemplates, DamagedAndMissingDataLeaveTheBuiltInSheetWithAMessage) {
  TempDir dir;
  writeText(dir.file("paper-sizes.xml"), kLabelPapers);
  writeText(dir.file("testco-templates.xml"), kTemplates);
  std::string cut = kTemplates;
  // Half of the text ends with elements still open, so it is not well-formed XML. Its first
  // templates are the same as in the sound file, yet only one problem is expected, the one for the
  // file.
  writeText(dir.file("broken-templates.xml"), cut.substr(0, cut.size() / 2));
  const LabelCatalogue damaged = loadLabelCatalogue(dir.path());
  ASSERT_EQ(damaged.problems.size(), 1u);
  EXPECT_NE(damaged.problems[0].find("broken-templates.xml: damaged"), std::string::npos) << damaged.problems[0];
  EXPECT_NE(findLabelProduct(damaged, "Testco 100"), nullptr);  // the sound file still counts

  // Without the paper table the common paper names still work.
  std::remove(dir.file("paper-sizes.xml").c_str());
  const LabelCatalogue noPapers = loadLabelCatalogue(dir.path());
  EXPECT_NE(findLabelProduct(noPapers, "Testco 100"), nullptr);
  // The damaged file is still in the directory, so its problem comes again, and the missing paper
  // table adds the second.
  EXPECT_EQ(noPapers.problems.size(), 2u);

  // A directory that does not exist and an empty path must end alike: one product, one message,
  // and no failure.
  for (const std::string& where : {dir.file("nowhere"), std::string()}) {
    const LabelCatalogue none = loadLabelCatalogue(where);
    ASSERT_EQ(none.products.size(), 1u);
    EXPECT_TRUE(none.products[0].builtIn);
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_NE(none.problems[0].find("glabels-data"), std::string::npos);
  }
}

// [SECTION] fitting ---------------------------------------------------------------------

AddressBlock blockOf(const std::vector<std::string>& lines) {
  // The zeroed block makes the lines not given empty strings. Lines past the sixth are ignored,
  // and snprintf cuts a line too long for its field while keeping the final zero.
  AddressBlock b{};
  for (size_t i = 0; i < lines.size() && i < 6; ++i) std::snprintf(b.line[i], sizeof b.line[i], "%s", lines[i].c_str());
  return b;
}

// The areas are left, top, right and bottom in dots. The widths decide most cases: 39 letters take
// 39 x 27 = 1053 dots at 11 points, over 1000, but 39 x 25 = 975 at 10. The 36 letters of the
// company name take 36 x 20 = 720 of 750 dots at 8 points; in 400 dots even 6 points needs 36 x 15
// = 540, so the line is cut.
TEST(LabelFit, SizeLinesAndShortening) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    LabelArea area;
    int points, kept, shortened, dropped;
  };
  const Case cases[] = {
      {"a big label takes the largest size", {"ANN LEE", "1 MAIN ST", "TOWN, ST 12345"}, {0, 0, 1125, 525}, 14, 3, 0, 0},
      {"blank lines take no room", {"ANN LEE", "", "1 MAIN ST", "", "TOWN"}, {0, 0, 1125, 525}, 14, 3, 0, 0},
      {"a line too wide for 14 points picks a smaller size", {std::string(39, 'W')}, {0, 0, 1000, 500}, 10, 1, 0, 0},
      {"too wide at 10 points: a smaller size, whole", {"THE LONGEST COMPANY NAME WE EVER HAD"}, {0, 0, 750, 262},
       8, 1, 0, 0},
      {"too wide even at 6 points: shortened at a word", {"THE LONGEST COMPANY NAME WE EVER HAD"}, {0, 0, 400, 262},
       6, 1, 1, 0},
      {"six lines on a 1 in label go down to 8 points",
       {"A", "B", "C", "D", "E", "F"}, {0, 0, 750, 262}, 8, 6, 0, 0},
      {"a tiny label keeps the lines it has room for", {"A", "B", "C", "D", "E", "F"}, {0, 0, 400, 100}, 6, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FittedLabel fit = fitLabelText(blockOf(c.lines), c.area);
    EXPECT_EQ(fit.points, c.points);
    EXPECT_EQ(static_cast<int>(fit.lines.size()), c.kept);
    EXPECT_EQ(fit.shortened, c.shortened);
    EXPECT_EQ(fit.dropped, c.dropped);
    // Whatever size was picked, each kept line must lie in the area: its width is letters times
    // advance, and its height runs from the ascent above the baseline to the descent below it.
    for (size_t k = 0; k < fit.lines.size(); ++k) {
      EXPECT_LE(static_cast<int>(fit.lines[k].size()) * courierAdvanceDots(fit.points), c.area.right - c.area.left);
      EXPECT_GE(fit.baselines[k] - courierAscent(fit.points), c.area.top);
      EXPECT_LE(fit.baselines[k] + courierDescent(fit.points), c.area.bottom);
    }
  }
  // Fifteen letters end inside COMPANY, so the cut goes back to the blank before it and leaves 11.
  EXPECT_EQ(shortenAtWord("THE LONGEST COMPANY NAME", 15), "THE LONGEST");
  // The printer's whole-dot advance, and the HMI that makes the renderer's the same.
  EXPECT_EQ(courierAdvanceDots(11), 27);
  // Courier's advance is 0.6 of its size: 6.6 pt at 11 points, or 27.5 dots, which becomes 27. HMI
  // counts in 1/120 in, so 27 dots are 27 x 120 / 300 = 10.8. At 7 points 17.5 dots become 17, and
  // the HMI 6.8. Ten points is exactly 25 dots.
  EXPECT_EQ(courierHmi(11), "10.8");
  EXPECT_EQ(courierAdvanceDots(7), 17);
  EXPECT_EQ(courierHmi(7), "6.8");
  EXPECT_EQ(courierHmi(10), "");
  EXPECT_EQ(shortenAtWord("THE LONGEST COMPANY", 11), "THE LONGEST");  // the blank just past the limit
  // With no blank to go back to, the word itself is cut at the limit.
  EXPECT_EQ(shortenAtWord("SUPERCALIFRAGILISTIC", 8), "SUPERCAL");
  EXPECT_EQ(shortenAtWord("SHORT", 8), "SHORT");
}

// The postal tables beside the built program, for the standard forms.
struct WithPostalTables {
  // Member initialisers run before the constructor's body, so this holds the old directory before
  // the body replaces it. The destructor puts it back even when an ASSERT leaves the test early.
  std::string before = programDir();
  WithPostalTables() { setProgramDir(std::string(BREVIX_BINARY_DIR) + "/"); }
  ~WithPostalTables() { setProgramDir(before); }
};

TEST(LabelFit, AddressesStayWholeInStandardFormWrappedOrWithoutTheLeastNeededLines) {
  WithPostalTables tables;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    LabelArea area;
    int points;
    std::vector<std::string> printed;
    int abbreviated, wrapped, shortened, dropped;
  };
  const Case cases[] = {
      {"the street in its standard form keeps 8 points",
       {"ANN LEE", "1600 PENNSYLVANIA AVENUE NORTHWEST", "TRUTH OR CONSEQUENCES, NM 87901"}, {0, 0, 640, 262}, 8,
       {"ANN LEE", "1600 PENNSYLVANIA AVE NW", "TRUTH OR CONSEQUENCES, NM 87901"}, 1, 0, 0, 0},
      {"a street too long even so goes onto a free line",
       {"ANN LEE", "1234 NORTH MARTIN LUTHER KING BOULEVARD", "MILLBROOK, OH 45999"}, {0, 0, 500, 262}, 10,
       {"ANN LEE", "1234 N MARTIN LUTHER", "KING BLVD", "MILLBROOK, OH 45999"}, 1, 1, 0, 0},
      {"the attention line goes first",
       {"ANN LEE", "ATTN: BILLING", "ACME WIDGETS", "SUITE 5", "12 ELM ST", "DOVER, DE 19901"}, {0, 0, 700, 150}, 6,
       {"ANN LEE", "ACME WIDGETS", "SUITE 5", "12 ELM ST", "DOVER, DE 19901"}, 0, 0, 0, 1},
      {"then the company; never the name, street or city line",
       {"ANN LEE", "ACME WIDGETS", "12 ELM ST", "DOVER, DE 19901"}, {0, 0, 400, 100}, 6,
       {"ANN LEE", "12 ELM ST", "DOVER, DE 19901"}, 0, 0, 0, 1},
      {"past everything: cut at a word at the floor, the city line kept last",
       {"ANN LEE", "12 ELM ST", "TRUTH OR CONSEQUENCES, NM 87901"}, {0, 0, 200, 40}, 6,
       {"TRUTH OR"}, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FittedLabel fit = fitLabelText(blockOf(c.lines), c.area);
    EXPECT_EQ(fit.points, c.points);
    // The texts are compared whole and in order, so a wrong line dropped or a wrap in the wrong
    // place fails even when the counts below agree.
    EXPECT_EQ(fit.lines, c.printed);
    EXPECT_EQ(fit.abbreviated, c.abbreviated);
    EXPECT_EQ(fit.wrapped, c.wrapped);
    EXPECT_EQ(fit.shortened, c.shortened);
    EXPECT_EQ(fit.dropped, c.dropped);
    for (size_t k = 0; k < fit.lines.size(); ++k) {
      EXPECT_LE(static_cast<int>(fit.lines[k].size()) * courierAdvanceDots(fit.points), c.area.right - c.area.left);
      EXPECT_LE(fit.baselines[k] + courierDescent(fit.points), c.area.bottom);
    }
  }
}

// [SECTION] jobs on real products ---------------------------------------------------------

bool templatesInstalled() { return !labelTemplateDirectory().empty(); }

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on. It belongs at the top of a test, before
// the catalogue is searched for a product.
#define SKIP_WITHOUT_TEMPLATES()                                                             \
  if (!templatesInstalled()) GTEST_SKIP() << "the label template data (glabels-data) is not installed"

// A record whose every line carries its number.
AddressBlock recordBlock(int n, bool longLines = false) {
  // The number at the head of each line lets recordOf tell from the printed text alone which
  // record a line came from, and so which label it has to be on.
  char name[64], street[48], town[48];
  std::snprintf(name, sizeof name, "R%04d %s", n, longLines ? "WITH A RATHER LONG NAME THAT RUNS ON" : "ANN LEE");
  std::snprintf(street, sizeof street, "R%04d %d ORCHARD LANE", n, n);
  std::snprintf(town, sizeof town, "R%04d MILLBROOK OH 45999-1234", n);
  // The empty second line is there on purpose: four lines go in and three are expected on the
  // label.
  return blockOf({name, "", street, town});
}

// atoi stops at the first character that is not a digit, so "R0012 ANN LEE" gives 12. Other text
// gives -1, or 0 when it merely starts with an R, so callers treat anything below 1 as not a
// numbered record.
int recordOf(const std::string& text) { return text.size() > 5 && text[0] == 'R' ? std::atoi(text.c_str() + 1) : -1; }

// Sheets count from 0, records from 1.
struct Placed {
  int record, sheet;
  PclMark mark;
};

// The texts of a job with the sheet each is on.
std::vector<Placed> placedTexts(const std::string& job) {
  std::vector<Placed> out;
  int sheet = 0;
  for (const PclMark& m : readPcl(job).marks) {
    // A form feed ends a sheet, so the texts after it belong to the next one. The reset that
    // ejects the last sheet is no form feed and adds nothing here.
    if (m.kind == PclMark::FormFeed) ++sheet;
    if (m.kind == PclMark::Text) out.push_back({recordOf(m.text), sheet, m});
  }
  return out;
}

bool inside(const PclMark& m, int logicalLeft, const LabelRect& r) {
  // Text positions count from the left edge of PCL's logical page, label rectangles from the edge
  // of the paper, so the offset is added before they are compared. The mark's y is the baseline,
  // hence the ascent above it and the descent below it.
  const int x = m.x + logicalLeft;
  const int right = x + static_cast<int>(m.text.size()) * courierAdvanceDots(m.points);
  return x >= r.x && right <= r.x + r.w && m.y - courierAscent(m.points) >= r.y &&
         m.y + courierDescent(m.points) <= r.y + r.h;
}

class LabelJobs : public LabelJobTest {
 protected:
  // records first..last on product from startLabel: the job's bytes.
  std::string run(const LabelProduct& product, int records, int startLabel, bool longLines = false,
                  LabelCounts* counts = nullptr) {
    // The capture keeps growing through a test, so the length before the run marks where this
    // job's bytes begin.
    const std::string before = printer.bytes();
    LabelRun r;
    startLabelRun(r, product, startLabel, setup.barcodePlacement != 0);
    for (int n = 1; n <= records; ++n) printRunLabel(r, recordBlock(n, longLines));
    endLabelRun(r);
    // Copied only after endLabelRun, so the counts are those of the finished job.
    if (counts) *counts = r.counts;
    return printer.bytes().substr(before.size());
  }
};

TEST_F(LabelJobs, EveryLineLiesInsideItsLabelOnTheRightPaper) {
  SKIP_WITHOUT_TEMPLATES();
  struct Case {
    const char* name;
    int pageSize;
    int count;
  };
  const Case cases[] = {
      {"Avery 5160", 2, 30},  {"Avery 5163", 2, 10},        {"Avery 5161", 2, 20},
      {"Avery 5162", 2, 14},  {"Avery 5164", 2, 6},         {"Avery L7160", 26, 21},
      {"Avery L7163", 26, 14}, {"Avery L7165", 26, 8},      {"Herma 4099", 26, 10},
      {"Staples EU BC Supreme", 26, 10},  // two layouts
      {"JAC 987349-2", 26, 5},            // three layouts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), c.name);
    ASSERT_NE(product, nullptr);
    ASSERT_EQ(product->count(), c.count);
    for (bool longLines : {false, true}) {
      // As many records as the sheet has labels, from label 1: the sheet is exactly full, and
      // record n must be on labels[n - 1].
      const std::string job = run(*product, c.count, 1, longLines);
      EXPECT_EQ(readPcl(job).pageSizeCode, c.pageSize);
      int seen = 0;
      for (const Placed& p : placedTexts(job)) {
        // Stops the test before a text without a record number is used as an index into the
        // labels.
        ASSERT_GE(p.record, 1) << p.mark.text;
        EXPECT_EQ(p.sheet, 0);
        const LabelRect& label = product->labels[static_cast<size_t>(p.record - 1)];
        EXPECT_TRUE(inside(p.mark, product->paper->logicalLeft, label))
            << p.mark.text << " at " << p.mark.x << "," << p.mark.y << " " << p.mark.points << " pt, label "
            << label.x << "," << label.y << " " << label.w << "x" << label.h;
        ++seen;
      }
      EXPECT_EQ(seen, 3 * c.count);  // the blank line dropped
    }
  }
}

// The same measured from the dots a printer would make: every dot of ink
// of a full sheet of long addresses lies inside its label's text area.
TEST_F(LabelJobs, EveryDotOfInkLiesInsideItsLabelAsRendered) {
  SKIP_WITHOUT_TEMPLATES();
  for (const char* name : {"Avery 5160", "Avery 5163", "Avery L7163", "Herma 4099", "JAC 987349-2"}) {
    SCOPED_TRACE(name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), name);
    ASSERT_NE(product, nullptr);
    for (bool longLines : {false, true}) {
      // A full sheet and no more must render as exactly one page.
      const std::vector<render::Page> pages = render::renderAll(run(*product, product->count(), 1, longLines));
      ASSERT_EQ(pages.size(), 1u);
      const render::Page& page = pages.front();
      long inside = 0;
      for (const LabelRect& r : product->labels) {
        const long ink = render::inkCount(page, r.x, r.y, r.w, r.h);
        EXPECT_GT(ink, 0) << "label at " << r.x << "," << r.y;
        inside += ink;
      }
      // The ink of the labels added up must equal the ink of the whole page. One dot in a gap or
      // margin makes the page's count the larger. Labels that overlapped would count shared dots
      // twice, so the sum relies on them lying apart.
      EXPECT_EQ(inside, render::inkCount(page, 0, 0, page.width, page.height)) << "ink outside the labels";
    }
  }
}

TEST_F(LabelJobs, StartLabelsAndSheetsInOrder) {
  SKIP_WITHOUT_TEMPLATES();
  struct Case {
    const char* name;
    int records, start, sheets;
  };
  const Case cases[] = {
      {"Avery 5163", 3, 7, 1},   // labels 7 to 9
      {"Avery 5161", 31, 19, 3},  // 2 on the first sheet, 20, then 9
      {"Avery L7160", 31, 21, 3},  // 1, 21, 9
      {"built-in", 31, 29, 2},   // 2 on the first sheet, 29 on the second
      {"built-in", 31, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " from " << c.start);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), c.name);
    ASSERT_NE(product, nullptr);
    LabelCounts counts;
    const std::string job = run(*product, c.records, c.start, false, &counts);
    EXPECT_EQ(counts.sheets, static_cast<uint64_t>(c.sheets));
    EXPECT_EQ(counts.labels, static_cast<uint64_t>(c.records));
    int feeds = 0;
    for (const PclMark& m : readPcl(job).marks) feeds += m.kind == PclMark::FormFeed;
    EXPECT_EQ(feeds, c.sheets - 1);  // the closing reset ejects the last
    // Record n goes to place start-1+n-1, counted across sheets.
    for (const Placed& p : placedTexts(job)) {
      if (p.record < 1) continue;  // the built-in sheet's lines carry no number of ours
      // Labels are counted on from the top of the first sheet. On 20 labels from label 19, record
      // 3 has place 19 - 1 + 3 - 1 = 20: 20 / 20 is sheet 1 and 20 % 20 its first label.
      const int place = c.start - 1 + p.record - 1;
      EXPECT_EQ(p.sheet, place / product->count()) << p.mark.text;
      const LabelRect& label = product->labels[static_cast<size_t>(place % product->count())];
      if (product->builtIn) {
        // The built-in sheet has its own origins, already counted as the printer's marks are, so
        // no logicalLeft is added. The line starts exactly at the origin's x, and its baseline
        // lies within the 300 dots, 1 in, below it.
        const LabelOrigin o = labelOrigin(place % product->count());
        EXPECT_EQ(p.mark.x, o.x);
        EXPECT_GE(p.mark.y, o.y);
        EXPECT_LT(p.mark.y, o.y + 300);
      } else {
        EXPECT_TRUE(inside(p.mark, product->paper->logicalLeft, label)) << p.mark.text;
      }
    }
  }
}

TEST_F(LabelJobs, LongLinesAreShortenedAndCounted) {
  SKIP_WITHOUT_TEMPLATES();
  const LabelProduct* product = findLabelProduct(labelCatalogue(), "Avery 5167");  // 1/2 x 1 3/4 in
  ASSERT_NE(product, nullptr);
  LabelCounts counts;
  const std::string job = run(*product, 2, 1, true, &counts);
  EXPECT_EQ(counts.shortened, 2u);  // the name of each, even at 6 points
  EXPECT_EQ(counts.recordsCut, 2u);
  EXPECT_NE(job.find("R0001 WITH A RATHER"), std::string::npos);
  // Looked for without a record number, so it shows that neither of the two names got that far.
  EXPECT_EQ(job.find("THAT RUNS"), std::string::npos);
  EXPECT_NE(job.find("R0001 MILLBROOK OH 45999-1234"), std::string::npos);  // the town line whole
  // The summary tells what was printed and counts lines; the findings count records. Both records
  // are shortened and both are set below 8 points, so each appears in two findings.
  EXPECT_EQ(labelRunSummary(counts), "2 LABELS ON 1 SHEET, 2 LINES SHORTENED");
  EXPECT_EQ(labelFindingsText(counts), "2 RECORDS SHORTENED, 2 BELOW 8 POINTS");
  // The finding quotes the name with THAT RUNS, which the job does not print: it shows the line as
  // it was before shortening, so that the user can recognise the record.
  EXPECT_EQ(labelFirstFindingText(counts), "LABEL 1: R0001 WITH A RATHER LONG NAME THAT RUNS");
}

// Forty addresses of three to five lines, some long.
std::vector<AddressBlock> fortyAddresses() {
  static const char* const kStreets[] = {
      "1600 PENNSYLVANIA AVENUE NORTHWEST", "4127 LARKSPUR AVENUE SUITE 1200", "99 MARTIN LUTHER KING JR BOULEVARD",
      "12 ELM ST", "742 EVERGREEN TERRACE APARTMENT 14B"};
  static const char* const kCities[] = {"TRUTH OR CONSEQUENCES, NM 87901", "WASHINGTON, DC 20500-0003",
                                        "MILLBROOK, OH 45999", "SPRINGFIELD, IL 62704",
                                        "RANCHO SANTA MARGARITA, CA 92688-1234"};
  std::vector<AddressBlock> out;
  // The remainders mix the cases: a long name in every third address, an attention line in every
  // fourth, a company in every fifth. Street and city share the remainder by 5, so each street
  // keeps its own city, and the company goes only with the first street. Addresses 0 and 20 get
  // both extra lines and so have five.
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> lines;
    char name[40];
    std::snprintf(name, sizeof name, i % 3 == 0 ? "MR JONATHAN QUINCY ADAMSWORTH %d" : "ANN LEE %d", i);
    lines.push_back(name);
    static const std::string kAttention = "ATTN: ACCOUNTS PAYABLE DEPARTMENT";
    static const std::string kCompany = "QUILLFEATHER STATIONERY COMPANY INC";
    if (i % 4 == 0) lines.push_back(kAttention);
    if (i % 5 == 0) lines.push_back(kCompany);
    lines.push_back(kStreets[i % 5]);
    lines.push_back(kCities[i % 5]);
    out.push_back(blockOf(lines));
  }
  return out;
}

TEST_F(LabelJobs, FortyAddressesKeepTheirNameStreetAndCityAndWhatIsToldIsWhatPrints) {
  SKIP_WITHOUT_TEMPLATES();
  WithPostalTables tables;
  const std::vector<AddressBlock> addresses = fortyAddresses();
  for (const char* name : {"Avery 5160", "Avery 5167", "Avery L7160", "Avery L7651", "Zweckform 3475"}) {
    SCOPED_TRACE(name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), name);
    if (product == nullptr) continue;  // the data's products differ from release to release
    // The dry run goes through the same addresses from the same start label, with barcodes off as
    // in the real one; otherwise the counts compared below could differ for reasons of their own.
    LabelRun dry;
    startDryLabelRun(dry, *product, 1, false);
    for (const AddressBlock& a : addresses) printRunLabel(dry, a);
    LabelRun real;
    const std::string before = printer.bytes();
    startLabelRun(real, *product, 1, false);
    std::vector<std::string> printed;
    // The fit is worked out before the record is printed because real.place then still names the
    // label this record is about to fill, and the text area depends on that label.
    for (size_t k = 0; k < addresses.size(); ++k) {
      // What this record prints: its lines as the fitter sets them.
      const FittedLabel fit = fitLabelText(addresses[k], labelTextArea(*product, real.place));
      printRunLabel(real, addresses[k]);
      printed.insert(printed.end(), fit.lines.begin(), fit.lines.end());
      EXPECT_GE(fit.points, kLabelSmallestPoints);
      // Name first and ZIP last is asked only of addresses that fit whole; one that was cut or
      // lost a line is checked through the counts instead.
      if (!fit.whole()) continue;
      const std::string name = addresses[k].line[0];
      EXPECT_EQ(fit.lines.front(), name);
      // Only the first five digits are looked for, since zipDigits runs the digits together while
      // the printed line has a hyphen before the last four.
      const std::string zip = zipDigits(addresses[k]).substr(0, 5);
      EXPECT_NE(fit.lines.back().find(zip), std::string::npos) << fit.lines.back();
    }
    endLabelRun(real);
    const std::string job = printer.bytes().substr(before.size());
    // The findings told before are the job's, exactly.
    EXPECT_EQ(dry.counts.recordsCut, real.counts.recordsCut);
    EXPECT_EQ(dry.counts.recordsSmall, real.counts.recordsSmall);
    EXPECT_EQ(dry.counts.recordsLosingLine, real.counts.recordsLosingLine);
    EXPECT_EQ(dry.counts.shortened, real.counts.shortened);
    EXPECT_EQ(dry.counts.dropped, real.counts.dropped);
    // On an address label of 1 in or more, every record prints whole.
    if (product->labelHeight >= 290) {
      EXPECT_EQ(real.counts.recordsCut, 0u);
      EXPECT_EQ(real.counts.recordsLosingLine, 0u);
    }
    // The fitter's lines must be in the job's bytes letter for letter, which ties the fit worked
    // out beside the run to what the run sent.
    for (const std::string& line : printed) EXPECT_NE(job.find(line), std::string::npos) << line;
  }
}

TEST_F(LabelJobs, BarcodesUnderTheAddressInsideTheClearSpace) {
  SKIP_WITHOUT_TEMPLATES();
  setup.barcodePlacement = 1;
  struct Case {
    const char* name;
    bool zipPlus4Fits;  // 52 bars and 1/8 in each side within the label's width
  };
  const Case cases[] = {
      {"Avery 5163", true},
      {"Avery 5160", false},  // 2 5/8 in: too narrow for ZIP+4
      {"Avery L7163", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), c.name);
    ASSERT_NE(product, nullptr);
    LabelCounts counts;
    const std::string job = run(*product, 3, 1, false, &counts);
    EXPECT_EQ(counts.barcodes, c.zipPlus4Fits ? 3u : 0u);
    EXPECT_EQ(counts.barcodesLeftOut, c.zipPlus4Fits ? 0u : 3u);  // and told
    // POSTNET for the nine digits 459991234 has 2 frame bars and 5 for each digit and the check
    // digit: 2 + 10 x 5 = 52. The rules come label by label, so bars / 52 is the label a bar
    // belongs to.
    int bars = 0, lowestText = 0;
    for (const PclMark& m : readPcl(job).marks) {
      if (m.kind == PclMark::Text && recordOf(m.text) == 1) lowestText = std::max(lowestText, m.y + courierDescent(m.points));
      if (m.kind != PclMark::Rule) continue;
      const LabelRect& label = product->labels[static_cast<size_t>(bars / 52)];
      const int x = m.x + product->paper->logicalLeft;
      // 38 dots are the 1/8 in of clear space at each side, 37.5 rounded up; 12 dots, 0.04 in, are
      // the least asked for above and below.
      EXPECT_GE(x, label.x + 38);
      EXPECT_LE(x + m.w, label.x + label.w - 38);
      EXPECT_LE(m.y + m.h, label.y + label.h - 12);
      // Only the first label is measured against its text, because lowestText follows record 1
      // alone. This relies on the address being sent before its bars.
      if (bars < 52) {
        EXPECT_GE(m.y, lowestText + 12);
      }
      ++bars;
    }
    EXPECT_EQ(bars, c.zipPlus4Fits ? 3 * 52 : 0);
  }
}

// IMb IDs for the run from serial `first`, the setup's barcode on.
ImbSlot imbForTheRun(uint64_t first) {
  // Besides returning the IDs, this sets them for the process and turns the setup's barcode on, so
  // a test that calls it ends with clearImbCommandLine. The returned copy lets a test work out the
  // barcodes it expects.
  ImbSlot ids;
  ids.barcodeId = "00";
  ids.serviceType = "270";
  ids.mailerId = "123456";
  setImbCommandLine(ids, first);
  setup.barcodePlacement = 1;
  return ids;
}

TEST_F(LabelJobs, AnImbThatDoesNotFitBecomesPostnetWhereThatFitsAndIsTold) {
  SKIP_WITHOUT_TEMPLATES();
  const LabelProduct* product = findLabelProduct(labelCatalogue(), "Avery 5160");  // 2 5/8 in: IMb needs 3.03
  ASSERT_NE(product, nullptr);
  imbForTheRun(500);
  // Serials are set aside before the run starts and the job is closed with imbEndJob after it. Two
  // are enough for three labels, since the address in Germany takes no barcode.
  ASSERT_TRUE(imbReserveSerials(2));
  LabelRun r;
  const std::string before = printer.bytes();
  startLabelRun(r, *product, 1, true);
  printRunLabel(r, blockOf({"ANN LEE", "12 ELM ST", "DOVER, DE 19901"}));       // POSTNET of 5 digits fits
  printRunLabel(r, blockOf({"ANN LEE", "12 ELM ST", "DOVER, DE 19901-1234"}));  // ... of 9 does not
  printRunLabel(r, blockOf({"FRANK FISCHER", "INVALIDENSTR 1", "10115 BERLIN", "GERMANY"}));  // no US barcode
  endLabelRun(r);
  imbEndJob();
  clearImbCommandLine();
  const std::string job = printer.bytes().substr(before.size());
  int rules = 0;
  for (const PclMark& m : readPcl(job).marks) rules += m.kind == PclMark::Rule;
  // 2 + 6 x 5 = 32, all from the first label. The nine-digit code would need 52 bars, and the
  // other two labels must add none.
  EXPECT_EQ(rules, 32);  // POSTNET: frame bars and five digits of five bars, and the check digit
  EXPECT_EQ(r.counts.barcodes, 1u);
  // A POSTNET printed in place of an IMb counts in barcodes as well, so the two counters describe
  // the same label and do not add up to two.
  EXPECT_EQ(r.counts.barcodesPostnet, 1u);
  EXPECT_EQ(r.counts.barcodesLeftOut, 1u);
  EXPECT_EQ(labelFindingsText(r.counts), "1 POSTNET IN PLACE OF IMB, 1 BARCODE LEFT OUT");
  // An address abroad is counted apart from the barcodes left out: it was never due one, so it is
  // told in the summary and not among the findings.
  EXPECT_EQ(r.counts.barcodesAbroad, 1u);
  EXPECT_EQ(labelRunSummary(r.counts), "3 LABELS ON 1 SHEET, 1 ABROAD WITHOUT A BARCODE");
}

TEST_F(LabelJobs, ImbLabelsEachTakeTheNextSerial) {
  SKIP_WITHOUT_TEMPLATES();
  const LabelProduct* product = findLabelProduct(labelCatalogue(), "Avery 5163");
  ASSERT_NE(product, nullptr);
  const ImbSlot ids = imbForTheRun(500);
  // With three copies asked for, the printer would repeat each page and so each serial; the job
  // has to set its copy count to 1 in spite of this.
  copies = 3;
  ASSERT_TRUE(imbReserveSerials(3));
  LabelCounts counts;
  const std::string job = run(*product, 3, 1, false, &counts);
  imbEndJob();
  clearImbCommandLine();
  EXPECT_EQ(counts.barcodes, 3u);
  EXPECT_NE(job.find("\x1b&l1X"), std::string::npos) << "copies would repeat the serials";
  std::vector<PclMark> rules;
  for (const PclMark& m : readPcl(job).marks)
    if (m.kind == PclMark::Rule) rules.push_back(m);
  // An IMb has 65 bars, and each is drawn as one rule, so three labels give 195 and label n's bars
  // begin at index n x 65.
  ASSERT_EQ(rules.size(), 3u * 65);
  for (int label = 0; label < 3; ++label) {
    SCOPED_TRACE(label);
    std::string tracking, error;
    ImbBars expected;
    // The expected code is built apart from the job: serials 500, 501 and 502 in label order, with
    // the nine ZIP digits from the records' town line.
    ASSERT_TRUE(imbTrackingFor(ids, 500 + label, tracking, error)) << error;
    ASSERT_TRUE(imbEncode(tracking, "459991234", expected, error)) << error;
    // The smallest y is the top of the tall bars, as y grows down the page. Full bars and trackers
    // are told by height; ascenders and descenders share a third height, so one that starts at the
    // top is an ascender and any other a descender.
    int top = rules[label * 65].y;
    for (int i = 0; i < 65; ++i) top = std::min(top, rules[label * 65 + i].y);
    std::string letters;
    for (int i = 0; i < 65; ++i) {
      const PclMark& m = rules[label * 65 + i];
      letters += m.h == kImbFullBar ? 'F' : m.h == kImbTracker ? 'T' : m.y == top ? 'A' : 'D';
    }
    EXPECT_EQ(letters, std::string(expected.bar));
    const LabelRect& r = product->labels[static_cast<size_t>(label)];
    EXPECT_GE(rules[label * 65].x + product->paper->logicalLeft, r.x + 38);
    // The bottom of the code is its top plus a full bar's height; 9 dots at least must stay free
    // below it.
    EXPECT_LE(top + kImbFullBar, r.y + r.h - 9);
  }
}

TEST_F(LabelJobs, TheChoiceIsKeptPerSetupSlot) {
  SKIP_WITHOUT_TEMPLATES();
  const LabelProduct* product = findLabelProduct(labelCatalogue(), "avery5163");
  ASSERT_NE(product, nullptr);
  // Slots count from 0 in the program and from 1 in the settings, so setup 4 is kept under slot.5.
  currentSetup = 4;
  setSlotLabelSheet(*product);
  ASSERT_TRUE(saveAppSettings());
  // Reading the settings back from disk shows that the choice was saved and not merely still in
  // memory. What is kept is the product's full name, not the "avery5163" typed above.
  reloadAppSettings();
  EXPECT_EQ(appSetting("slot.5.label_sheet"), "Avery 5163");
  EXPECT_EQ(slotLabelSheet().name(), "Avery 5163");
  currentSetup = 0;
  EXPECT_TRUE(slotLabelSheet().builtIn);
  setAppSetting("slot.1.label_sheet", "Nobody 999");
  std::string missing;
  // A sheet that is no longer in the data falls back to the built-in one, and its name is handed
  // back so that the caller can tell the user.
  EXPECT_TRUE(slotLabelSheet(&missing).builtIn);
  EXPECT_EQ(missing, "Nobody 999");
  currentSetup = 4;
  // Choosing the built-in sheet removes the key instead of storing a name, so a missing entry is
  // what stands for it.
  setSlotLabelSheet(builtInLabelSheet());
  EXPECT_FALSE(hasAppSetting("slot.5.label_sheet"));
}

TEST_F(LabelJobs, PrintMenuItemNamesTheSlotsSheet) {
  SKIP_WITHOUT_TEMPLATES();
  // The trailing blanks matter: each item is padded to this same length of 65, so a shorter text
  // leaves nothing of a longer one behind on the menu line.
  const std::string standard = " M - print MAIL LIST TO STANDARD MAILING LABELS (30 per page)    ";
  struct Case {
    const char* chosen;    // the slot's sheet, nullptr for none
    const char* expected;  // the item, nullptr for the built-in sheet's own
  };
  const Case cases[] = {
      {nullptr, nullptr},
      {"Avery 5163", " M - print MAIL LIST TO LABELS (Avery 5163, 10 per page)         "},
      {"Avery L7160", " M - print MAIL LIST TO LABELS (Avery L7160, 21 per page)        "},
      {"Nobody 999", nullptr},  // not in the data: the job takes the built-in sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen : "none");
    if (c.chosen)
      setAppSetting(slotLabelSheetKey(), c.chosen);
    else
      clearAppSetting(slotLabelSheetKey());
    // The item is a global text that does not follow the setting by itself; it has to be rebuilt
    // after each change of the slot's sheet.
    refreshPrintMenuLabelsItem();
    EXPECT_EQ(std::string(print_labels_item), c.expected ? c.expected : standard);
  }
  // A name too long for the item is cut, the count kept, the length kept.
  LabelProduct longName = *findLabelProduct(labelCatalogue(), "Avery 5163");
  // Changed on a copy, so the catalogue that other tests search keeps its product.
  longName.maker = "A Maker With A Remarkably Long Name Indeed";
  const std::string item = labelsMenuItem(longName, standard.size());
  EXPECT_EQ(item.size(), standard.size());
  // The dots take the place of the cut end of the name, so the shortening falls on the name and
  // never on the number of labels per page.
  EXPECT_NE(item.find("..., 10 per page) "), std::string::npos) << item;
}

}  // namespace
