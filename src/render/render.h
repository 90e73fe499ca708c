// render.h - the page renderer of the PCL that Brevix sends: a push parser
// fed byte by byte that draws 300-dpi pages of 1-bit pixels, keeps a list of
// what was drawn as vectors, and hands each finished page to a callback.
//
// Pages are drawn as they are read: a landscape page is its long side
// across. A page's bits and items are in dots from the physical page's
// top-left corner. PCL positions are on the logical page, which a printer
// places inside the physical page (its left edge 75 or 71 dots in from the
// paper's edge in portrait, 60 or 59 in landscape, the full length of the
// paper down; the PCL 5 logical page tables), with vertical positions
// measured from the top margin. Rules and raster rows are cut at the
// logical page's edge; a character whose cursor lies on it prints whole, up
// to the paper's edge, and one whose cursor lies beyond it not at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace render {

// [SECTION] pages -------------------------------------------------------------

enum class ItemKind : uint8_t {
  rule,      // a filled rectangle
  text,      // a run of characters in an internal (TrueType) font
  softText,  // a run of characters in a downloaded bitmap font
  raster,    // a raster graphic, as the dots it set
};

// Rule fills, by the value of ESC *c#P.
enum class Fill : uint8_t { black = 0, white = 1, shade = 2, hatch = 3, user = 4, current = 5 };

// One thing drawn on a page, for writers that draw vectors (PDF).
struct PageItem {
  ItemKind kind = ItemKind::rule;
  int x = 0, y = 0;           // rule, raster: top-left dot; text: start of the baseline
  int width = 0, height = 0;  // rule, raster: size in dots; text: advance in dots
  Fill fill = Fill::black;    // rule
  int pattern = 0;            // rule: shading percent or hatch pattern 1-6
  std::string chars;          // text: the bytes as sent
  std::string utf8;           // text: the same characters in Unicode
  std::string fontFile;       // text: the TrueType file drawn with
  std::string fontName;       // softText: the name in the font header
  int fontId = -1;            // softText: the downloaded font's ID
  double points = 0;          // text, softText: size in points
  double xScale = 1;          // text: horizontal scale (condensed faces)
  std::vector<uint8_t> bits;  // raster: (width + 7) / 8 bytes a row, 1 = black
};

struct Page {
  int number = 0;                 // 1 for the first page of a run
  int width = 0, height = 0;      // dots, as the page is read
  int stride = 0;                 // bytes per row of bits
  std::vector<uint8_t> bits;      // rows of bits, most significant first, 1 = black
  int pageSizeCode = 2;           // ESC &l#A (2 letter, 81 COM-10, ...)
  int orientation = 0;            // ESC &l#O: 0 portrait, 1 landscape
  int paperSource = 0;            // ESC &l#H, 0 when none was sent
  int copies = 1;                 // ESC &l#X
  int rotate = 0;                 // degrees clockwise the page is turned for printing (PDF /Rotate): 0, 90, 180, 270
  double widthPoints = 0;         // the paper's exact size in points (width, height as read)
  double heightPoints = 0;
  // The logical page on the physical page, dots: where PCL's x 0 lies and
  // how far it reaches; marks are clipped to it.
  int logicalLeft = 0, logicalTop = 0;
  int logicalWidth = 0, logicalHeight = 0;
  std::vector<PageItem> items;
  bool itemsTruncated = false;    // the list reached its bound; the bits hold everything
  bool dotsLackText = false;      // text kept as items is not in the bits (RenderState::vectorsOnly)
};

bool dotSet(const Page& page, int x, int y);
// The print system's (PWG) name of a PCL page size ("iso_a4_210x297mm"); ""
// for a code the printer does not know.
const char* pageMediaName(int pageSizeCode);
// Black dots inside the rectangle (clipped to the page).
long inkCount(const Page& page, int x, int y, int w, int h);

using PageSink = std::function<void(const Page&)>;

// [SECTION] bounds ------------------------------------------------------------

constexpr int kMaxFonts = 128;                       // downloaded fonts held at once
constexpr size_t kMaxFontBytes = 4u << 20;           // glyph bits of one font
constexpr size_t kMaxAllFontBytes = 32u << 20;       // glyph bits of all fonts
constexpr int kMaxMacros = 64;                       // macros held at once
constexpr size_t kMaxMacroBytes = 8u << 20;          // one macro's bytes
constexpr size_t kMaxAllMacroBytes = 32u << 20;      // all macros' bytes
constexpr int kMaxMacroDepth = 3;                    // macros run from macros
// Macros run from macros could replay without end (nine calls at each of
// three levels is 729 runs); such nested runs draw on an allowance that each
// byte of input tops up. Runs straight from the input cost nothing. The
// overlay runs at every page's end, so one form feed could replay a large
// overlay: overlays draw on the allowance too, and one it cannot pay for
// is left off that page.
constexpr uint64_t kMaxMacroAllowance = 16u << 20;  // nested macro bytes replayed at most at once
constexpr uint64_t kMacroAllowancePerByte = 4096;   // earned by each byte of input
constexpr uint64_t kMacroPageCost = 1u << 20;       // a page ended inside a macro
constexpr int kMaxRasterRows = 1000000;              // rows of one raster graphic, skipped ones too
constexpr size_t kMaxPageItems = 20000;              // vector items per page
constexpr size_t kMaxItemBytes = 16u << 20;          // text and raster bytes in them
constexpr int kMaxBlock = 32767;                     // largest # of any ESC ...#W

// [SECTION] renderer state ----------------------------------------------------

// A downloaded character, kept as sent (the bitmap in the font's own
// orientation); drawing maps it onto the page.
struct SoftGlyph {
  uint8_t orientation = 0;  // 0 portrait, 1 landscape
  int16_t leftOffset = 0;
  int16_t topOffset = 0;
  uint16_t width = 0;       // dots per bitmap row
  uint16_t height = 0;      // bitmap rows
  int16_t deltaX = 0;       // quarter dots
  size_t filled = 0;        // bitmap bytes received (continuations add more)
  std::vector<uint8_t> bitmap;
};

struct SoftFont {
  bool hasHeader = false;
  bool permanent = false;
  uint8_t orientation = 0;
  uint8_t spacing = 0;      // 0 fixed, 1 proportional
  uint16_t baseline = 0;
  uint16_t cellHeight = 0;
  uint16_t symbolSet = 0;
  uint16_t pitch = 0;       // quarter dots
  uint16_t height = 0;      // quarter dots
  uint8_t style = 0;
  int8_t weight = 0;
  uint16_t typeface = 0;
  std::string name;
  size_t bytes = 0;         // glyph bits held
  std::array<std::unique_ptr<SoftGlyph>, 256> glyphs;
};

struct Macro {
  bool permanent = false;
  std::shared_ptr<std::vector<uint8_t>> bytes;
};

// The attributes that select an internal font.
struct FontRequest {
  int symbolSet = 8 * 32 + ('U' - 64);  // Roman-8
  int spacing = 0;
  double pitch = 10;
  double height = 12;
  int style = 0;
  int weight = 0;
  int typeface = 4099;  // Courier
};

// What ESC &f#X with 3 (call) saves and puts back.
struct Environment {
  int orientation = 0;
  double hmi = 30;          // dots
  double vmi = 50;          // dots
  double topMargin = 150;   // dots from the logical page's top: where vertical positions count from
  int leftMargin = 0;       // dots
  int textLength = 0;       // lines
  FontRequest request;
  int selectedFontId = -1;  // a downloaded font chosen by ID, -1 for attributes
  int ruleWidth = 0, ruleHeight = 0;
  int patternId = 0;
  int rasterResolution = 75;
  int rasterPresentation = 3;  // 3: along the sheet's short side, as LaserJets before PCL 5 print
  int rasterCompression = 0;
  int pageSizeCode = 2;
  int paperSource = 0;
  int copies = 1;
  int lineTermination = 0;
};

// Where the push parser is inside an escape sequence.
enum class ParseMode : uint8_t { ground, escape, parameter, value, binary };

struct ParseState {
  ParseMode mode = ParseMode::ground;
  uint8_t parameter = 0;    // the byte after ESC
  uint8_t group = 0;        // the group byte, 0 when none
  bool negative = false, sign = false, digits = false, fraction = false;
  double value = 0;
  double scale = 1;
  // Binary data that follows a command: where it goes and how much is left.
  uint8_t binaryKind = 0;
  long binaryLeft = 0;
  bool binaryResumeValue = false;  // lowercase terminator: more groups follow
  std::vector<uint8_t> block;
};

struct InternalFonts;  // FreeType faces and glyph caches (internal_fonts.cpp)

struct RasterState {
  bool active = false;
  int startX = 0, startY = 0;  // dots: where row 0 starts
  int rows = 0;                // rows done (source rows)
  bool hasInk = false;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;  // dots it set, for the item
  std::vector<uint8_t> seed;   // the previous row, for delta row compression
};

struct RenderState {
  PageSink sink;
  Environment env;
  ParseState parse;
  double x = 0, y = 0;         // the cursor, dots
  Page page;
  bool pageMarked = false;     // something was drawn or a form feed is due
  int pagesDone = 0;
  std::map<int, SoftFont> fonts;
  size_t fontBytes = 0;
  int fontIdCommand = 0;       // ESC *c#D
  int charCode = 0;            // ESC *c#E
  std::map<int, Macro> macros;
  size_t macroBytes = 0;
  int macroId = 0;             // ESC &f#Y
  bool defining = false;
  int definingId = 0;
  std::shared_ptr<std::vector<uint8_t>> definition;
  size_t definitionEscAt = 0;  // where the sequence now parsed began in it
  bool definitionOverflow = false;
  int macroDepth = 0;
  uint64_t macroAllowance = kMaxMacroAllowance;
  std::vector<std::pair<double, double>> cursorStack;  // ESC &f#S
  double lastAdvance = 0;      // for backspace
  int overlayMacro = -1;       // ESC &f#X with 4
  bool inOverlay = false;
  size_t itemBytes = 0;
  RasterState raster;
  std::shared_ptr<InternalFonts> internal;
  // For writers that draw the items alone (PDF): text is drawn into the
  // bits only once a page's item list has overflowed.
  bool vectorsOnly = false;
};

// [SECTION] operations --------------------------------------------------------

// A fresh renderer (the printer just switched on); pages go to sink.
void renderInit(RenderState& state, PageSink sink);
void renderByte(RenderState& state, uint8_t byte);
void renderBytes(RenderState& state, const uint8_t* data, size_t size);
// The end of the input: a page with anything on it is finished and sent.
void renderFinish(RenderState& state);

// Everything rendered from one byte string, pages in order. Each page keeps
// its bits (about 1 MB): long jobs go through renderInit's sink instead.
std::vector<Page> renderAll(const std::string& pcl);

}  // namespace render
