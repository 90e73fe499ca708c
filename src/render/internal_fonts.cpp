// internal_fonts.cpp - the printer's own fonts, chosen by their attributes
// (symbol set, spacing, pitch or height, style, weight, typeface) and drawn
// from the installed TrueType faces through FreeType at the asked size.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unistd.h>

#include "render/render_internal.h"

namespace render {

namespace {

enum class Family : uint8_t {
  courier, letterGothic, linePrinter, helvetica, arial, times, timesNewRoman, univers, cgTimes
};

// PCL typeface numbers (without the vendor bits above 4095) and the faces
// that stand in for them.
struct TypefaceRow {
  int number;
  Family family;
};
static constexpr TypefaceRow kTypefaces[] = {
    {0, Family::linePrinter},    // Line Printer (a bitmap face of 16.67 cpi, 8.5 points)
    {3, Family::courier},        // Courier (4099)
    {4, Family::helvetica},      // Helvetica (24580)
    {5, Family::cgTimes},        // CG Times (4101)
    {6, Family::letterGothic},   // Letter Gothic (4102)
    {52, Family::univers},       // Univers (4148)
    {218, Family::arial},        // Arial (16602)
    {517, Family::timesNewRoman},// Times New Roman (16901)
};

// How a family is sized. A fixed-pitch face takes its size from the pitch
// (pointsAtOnePitch / pitch: Courier is 12 points at 10 cpi, Letter Gothic
// 12 points at 12 cpi, Line Printer 8.5 points at 16.67 cpi) and its glyphs
// are narrowed or widened to the pitch's cell; a proportional one is drawn at
// the asked height.
struct FamilyRule {
  Family family;
  bool fixed;
  double pointsAtOnePitch;  // fixed faces
};
static constexpr FamilyRule kFamilyRules[] = {
    {Family::courier, true, 120},
    {Family::letterGothic, true, 144},
    {Family::linePrinter, true, 8.5 * 16.67},
    {Family::helvetica, false, 0},
    {Family::arial, false, 0},
    {Family::times, false, 0},
    {Family::timesNewRoman, false, 0},
    {Family::univers, false, 0},
    {Family::cgTimes, false, 0},
};

// Font files by family and style (regular, bold, italic, bold italic), the
// closest faces Debian packages first: URW's Nimbus faces are the metric
// clones of Courier, Helvetica and Times, with their stroke weights (the
// printer's Courier is a thin face, Liberation Mono twice as dark); Arial
// and Times New Roman have their own clones in Liberation. Each row falls
// back to Liberation, then to DejaVu, on machines without the first.
// No face of Univers's or CG Times's widths is packaged: they are drawn in
// Helvetica's and Times's shapes, each glyph narrowed or widened to the
// printer's advance (internal_font_widths.h).
struct FaceFiles {
  Family family;
  double advancePerEm;  // fixed faces: the glyphs' natural advance
  const char* files[3][4];
};
#define URW "/usr/share/fonts/opentype/urw-base35/"
#define LIB2 "/usr/share/fonts/truetype/liberation2/"
#define DJV "/usr/share/fonts/truetype/dejavu/"
#define NIMBUS_SANS \
  {URW "NimbusSans-Regular.otf", URW "NimbusSans-Bold.otf", URW "NimbusSans-Italic.otf", \
   URW "NimbusSans-BoldItalic.otf"}
#define NIMBUS_ROMAN \
  {URW "NimbusRoman-Regular.otf", URW "NimbusRoman-Bold.otf", URW "NimbusRoman-Italic.otf", \
   URW "NimbusRoman-BoldItalic.otf"}
#define LIBERATION_MONO \
  {LIB2 "LiberationMono-Regular.ttf", LIB2 "LiberationMono-Bold.ttf", LIB2 "LiberationMono-Italic.ttf", \
   LIB2 "LiberationMono-BoldItalic.ttf"}
#define DEJAVU_MONO \
  {DJV "DejaVuSansMono.ttf", DJV "DejaVuSansMono-Bold.ttf", DJV "DejaVuSansMono-Oblique.ttf", \
   DJV "DejaVuSansMono-BoldOblique.ttf"}
#define LIBERATION_SANS \
  {LIB2 "LiberationSans-Regular.ttf", LIB2 "LiberationSans-Bold.ttf", LIB2 "LiberationSans-Italic.ttf", \
   LIB2 "LiberationSans-BoldItalic.ttf"}
#define DEJAVU_SANS \
  {DJV "DejaVuSans.ttf", DJV "DejaVuSans-Bold.ttf", DJV "DejaVuSans-Oblique.ttf", DJV "DejaVuSans-BoldOblique.ttf"}
#define LIBERATION_SERIF \
  {LIB2 "LiberationSerif-Regular.ttf", LIB2 "LiberationSerif-Bold.ttf", LIB2 "LiberationSerif-Italic.ttf", \
   LIB2 "LiberationSerif-BoldItalic.ttf"}
#define DEJAVU_SERIF \
  {DJV "DejaVuSerif.ttf", DJV "DejaVuSerif-Bold.ttf", DJV "DejaVuSerif-Italic.ttf", DJV "DejaVuSerif-BoldItalic.ttf"}
static constexpr FaceFiles kFaceFiles[] = {
    {Family::courier, 0.6,  // Nimbus Mono PS: Courier's metrics and weight
     {{URW "NimbusMonoPS-Regular.otf", URW "NimbusMonoPS-Bold.otf", URW "NimbusMonoPS-Italic.otf",
       URW "NimbusMonoPS-BoldItalic.otf"},
      LIBERATION_MONO,
      DEJAVU_MONO}},
    {Family::letterGothic, 0.6,  // a monospaced sans serif, narrowed to the pitch
     {LIBERATION_MONO, DEJAVU_MONO, DEJAVU_MONO}},
    {Family::linePrinter, 0.6,  // the same, narrowed further
     {LIBERATION_MONO, DEJAVU_MONO, DEJAVU_MONO}},
    {Family::helvetica, 0,  // Nimbus Sans: Helvetica's metrics
     {NIMBUS_SANS, LIBERATION_SANS, DEJAVU_SANS}},
    {Family::univers, 0,  // Helvetica's shapes at Univers's widths
     {NIMBUS_SANS, LIBERATION_SANS, DEJAVU_SANS}},
    {Family::arial, 0,  // Liberation Sans: Arial's metrics
     {LIBERATION_SANS, DEJAVU_SANS, DEJAVU_SANS}},
    {Family::times, 0,  // Nimbus Roman: Times's metrics
     {NIMBUS_ROMAN, LIBERATION_SERIF, DEJAVU_SERIF}},
    {Family::cgTimes, 0,  // Times's shapes at CG Times's widths
     {NIMBUS_ROMAN, LIBERATION_SERIF, DEJAVU_SERIF}},
    {Family::timesNewRoman, 0,  // Liberation Serif: Times New Roman's metrics
     {LIBERATION_SERIF, DEJAVU_SERIF, DEJAVU_SERIF}},
};
#undef NIMBUS_SANS
#undef NIMBUS_ROMAN
#undef LIBERATION_MONO
#undef DEJAVU_MONO
#undef LIBERATION_SANS
#undef DEJAVU_SANS
#undef LIBERATION_SERIF
#undef DEJAVU_SERIF
#undef URW
#undef LIB2
#undef DJV

// Characters a face lacks (box drawing in the serif faces) come from here.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Line Printer is a bitmap face of one pitch and one height: asked at any
// other, the printer's selection comes to the scalable Courier.
constexpr double kLinePrinterPitch = 16.67, kLinePrinterPoints = 8.5;
bool linePrinterSize(const FontRequest& request) {
  return std::abs(request.pitch - kLinePrinterPitch) < 0.05 && std::abs(request.height - kLinePrinterPoints) < 0.25;
}

// Letter Gothic's strokes are thinner than Liberation Mono's: each side of
// a stroke is drawn this many ems further in.
constexpr double kLetterGothicThinning = 0.013;

constexpr double kMaxPoints = 250;          // larger sizes are drawn at this size
constexpr size_t kMaxCacheBytes = 16u << 20;  // glyph bits kept

// Code page 437 (PC-8), codes 128-255.
static constexpr uint16_t kPc8[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// HP Roman-8, codes 160-255.
static constexpr uint16_t kRoman8[96] = {
    0x00A0, 0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF,  // A0
    0x00B4, 0x02CB, 0x02C6, 0x00A8, 0x02DC, 0x00D9, 0x00DB, 0x20A4,  // A8
    0x00AF, 0x00DD, 0x00FD, 0x00B0, 0x00C7, 0x00E7, 0x00D1, 0x00F1,  // B0
    0x00A1, 0x00BF, 0x00A4, 0x00A3, 0x00A5, 0x00A7, 0x0192, 0x00A2,  // B8
    0x00E2, 0x00EA, 0x00F4, 0x00FB, 0x00E1, 0x00E9, 0x00F3, 0x00FA,  // C0
    0x00E0, 0x00E8, 0x00F2, 0x00F9, 0x00E4, 0x00EB, 0x00F6, 0x00FC,  // C8
    0x00C5, 0x00EE, 0x00D8, 0x00C6, 0x00E5, 0x00ED, 0x00F8, 0x00E6,  // D0
    0x00C4, 0x00EC, 0x00D6, 0x00DC, 0x00C9, 0x00EF, 0x00DF, 0x00D4,  // D8
    0x00C1, 0x00C3, 0x00E3, 0x00D0, 0x00F0, 0x00CD, 0x00CC, 0x00D3,  // E0
    0x00D2, 0x00D5, 0x00F5, 0x0160, 0x0161, 0x00DA, 0x0178, 0x00FF,  // E8
    0x00DE, 0x00FE, 0x00B7, 0x00B5, 0x00B6, 0x00BE, 0x2014, 0x00BC,  // F0
    0x00BD, 0x00AA, 0x00BA, 0x00AB, 0x25A0, 0x00BB, 0x00B1, 0x0000,  // F8
};

// Symbol set values: number x 32 + letter - 64.
constexpr int kAscii = 0 * 32 + ('U' - 64);     // 0U
constexpr int kRoman8Set = 8 * 32 + ('U' - 64);  // 8U
constexpr int kPc8Set = 10 * 32 + ('U' - 64);    // 10U

bool fileExists(const char* path) { return ::access(path, R_OK) == 0; }

// Loads and renders a glyph in one bit a dot; strokes thinned by the given
// dots on each side first when asked.
FT_Error loadMonoGlyph(FT_Face ft, uint32_t unicode, double thinDots) {
  if (thinDots <= 0) return FT_Load_Char(ft, unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
  FT_Error error = FT_Load_Char(ft, unicode, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
  if (error != 0) return error;
  if (ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    const auto strength = static_cast<FT_Pos>(std::lround(-2 * thinDots * 64));  // both sides, 26.6
    FT_Outline_EmboldenXY(&ft->glyph->outline, strength, strength);
  }
  return FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_MONO);
}

bool sameRequest(const FontRequest& a, const FontRequest& b) {
  return a.symbolSet == b.symbolSet && a.spacing == b.spacing && a.pitch == b.pitch && a.height == b.height &&
         a.style == b.style && a.weight == b.weight && a.typeface == b.typeface;
}

}  // namespace

// FreeType's library and faces, released with the renderer.
struct InternalFonts {
  FT_Library library = nullptr;
  bool started = false;
  std::map<std::string, FT_Face> faces;  // null: the file could not be read
  std::map<std::string, std::map<uint32_t, std::unique_ptr<InternalGlyph>>> glyphs;
  size_t cachedBytes = 0;
  bool hasLast = false;
  FontRequest lastRequest;
  InternalFace lastFace;

  InternalFonts() = default;
  InternalFonts(const InternalFonts&) = delete;
  InternalFonts& operator=(const InternalFonts&) = delete;
  ~InternalFonts() {
    for (auto& [file, face] : faces)
      if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  FT_Face face(const std::string& file) {
    if (!started) {
      started = true;
      if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    if (library == nullptr) return nullptr;
    auto found = faces.find(file);
    if (found != faces.end()) return found->second;
    FT_Face f = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &f) != 0) f = nullptr;
    faces[file] = f;
    return f;
  }
};

InternalFace chooseInternalFace(const FontRequest& request) {
  Family family = request.spacing == 0 ? Family::courier : Family::times;
  for (const TypefaceRow& row : kTypefaces)
    if (row.number == request.typeface % 4096) family = row.family;
  if (family == Family::linePrinter && !linePrinterSize(request)) family = Family::courier;
  const FamilyRule* rule = &kFamilyRules[0];
  for (const FamilyRule& r : kFamilyRules)
    if (r.family == family) rule = &r;
  // Spacing ranks above typeface when the printer picks a font.
  if (request.spacing == 1 && rule->fixed) family = Family::times;
  if (request.spacing == 0 && !rule->fixed) family = Family::courier;
  for (const FamilyRule& r : kFamilyRules)
    if (r.family == family) rule = &r;

  InternalFace face;
  face.fixed = rule->fixed;
  const double pitch = request.pitch > 0 ? request.pitch : 10;
  face.points = rule->fixed ? rule->pointsAtOnePitch / pitch : request.height;
  face.points = std::clamp(face.points, 0.25, 999.75);
  const bool bold = request.weight > 0;
  const bool italic = (request.style & 3) != 0;
  const int variant = (bold ? 1 : 0) + (italic ? 2 : 0);
  for (const FaceFiles& files : kFaceFiles) {
    if (files.family != family) continue;
    for (const auto& choice : files.files) {
      if (!fileExists(choice[variant])) continue;
      face.file = choice[variant];
      break;
    }
    if (rule->fixed) {
      // The glyphs fill the pitch's cell as the printer's face fills it.
      const double natural = files.advancePerEm * face.points * 300.0 / 72.0;
      face.xScale = std::clamp((300.0 / pitch) / natural, 0.1, 10.0);
    }
  }
  if (!italic && family == Family::univers)
    face.widths = bold ? PrinterWidths::universBold : PrinterWidths::universMedium;
  if (!italic && family == Family::cgTimes)
    face.widths = bold ? PrinterWidths::cgTimesBold : PrinterWidths::cgTimesMedium;
  if (family == Family::letterGothic) face.thinning = kLetterGothicThinning;
  face.ok = !face.file.empty();
  return face;
}

const InternalFace& faceFor(RenderState& state, const FontRequest& request) {
  if (!state.internal) state.internal = std::make_shared<InternalFonts>();
  InternalFonts& fonts = *state.internal;
  if (!fonts.hasLast || !sameRequest(fonts.lastRequest, request)) {
    fonts.lastFace = chooseInternalFace(request);
    fonts.lastRequest = request;
    fonts.hasLast = true;
  }
  return fonts.lastFace;
}

const InternalGlyph* internalGlyph(RenderState& state, const InternalFace& face, uint32_t unicode) {
  if (!face.ok) return nullptr;
  if (!state.internal) state.internal = std::make_shared<InternalFonts>();
  InternalFonts& fonts = *state.internal;
  const double points = std::min(face.points, kMaxPoints);
  std::string key = face.file + '@' + std::to_string(std::lround(points * 64)) + 'x' +
                    std::to_string(std::lround(face.xScale * 4096));
  if (face.widths != PrinterWidths::none) key += 'w' + std::to_string(static_cast<int>(face.widths));
  if (face.thinning > 0) key += 't' + std::to_string(std::lround(face.thinning * 10000));
  auto& cache = fonts.glyphs[key];
  auto found = cache.find(unicode);
  if (found != cache.end()) return found->second.get();

  if (fonts.cachedBytes > kMaxCacheBytes) {
    fonts.glyphs.clear();
    fonts.cachedBytes = 0;
    return internalGlyph(state, face, unicode);
  }
  FT_Face ft = fonts.face(face.file);
  if (ft && FT_Get_Char_Index(ft, unicode) == 0) {
    FT_Face fallback = fonts.face(kFallbackFile);
    if (fallback && FT_Get_Char_Index(fallback, unicode) != 0) ft = fallback;
  }
  std::unique_ptr<InternalGlyph> glyph;
  // The printer's advance, where its widths are known: the glyph is drawn
  // to the width in the printer's em, and steps by the rounded advance.
  const double printerEms = ft && ft == fonts.face(face.file) ? printerWidth(face.widths, unicode) : 0;
  double xScale = face.xScale;
  FT_Fixed natural = 0;  // font units
  if (printerEms > 0 && ft->units_per_EM > 0 &&
      FT_Get_Advance(ft, FT_Get_Char_Index(ft, unicode), FT_LOAD_NO_SCALE, &natural) == 0 && natural > 0)
    xScale *= std::clamp(printerEms * ft->units_per_EM / static_cast<double>(natural), 0.25, 4.0);
  FT_Matrix scale{static_cast<FT_Fixed>(std::lround(xScale * 65536)), 0, 0, 0x10000};
  if (ft && FT_Get_Char_Index(ft, unicode) != 0 &&
      FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(points * 64)), 300, 300) == 0) {
    FT_Set_Transform(ft, &scale, nullptr);
    if (loadMonoGlyph(ft, unicode, face.thinning * points * 300.0 / 72.0) == 0) {
      const FT_GlyphSlot slot = ft->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      glyph = std::make_unique<InternalGlyph>();
      glyph->left = slot->bitmap_left;
      glyph->top = slot->bitmap_top;
      glyph->width = static_cast<int>(bm.width);
      glyph->rows = static_cast<int>(bm.rows);
      glyph->advance = slot->linearHoriAdvance / 65536.0 * face.xScale * (face.points / points);
      if (printerEms > 0) glyph->advance = printerAdvance(printerEms, face.points);
      const int rowBytes = (glyph->width + 7) / 8;
      glyph->bits.assign(static_cast<size_t>(rowBytes) * glyph->rows, 0);
      for (int r = 0; r < glyph->rows; ++r) {
        const uint8_t* line = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (int c = 0; c < glyph->width; ++c) {
          const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[c >> 3] & (0x80 >> (c & 7))) != 0
                                                              : line[c] >= 128;
          if (on) glyph->bits[static_cast<size_t>(r) * rowBytes + (c >> 3)] |= static_cast<uint8_t>(0x80 >> (c & 7));
        }
      }
      fonts.cachedBytes += glyph->bits.size() + sizeof(InternalGlyph);
    }
    FT_Set_Transform(ft, nullptr, nullptr);
  }
  const InternalGlyph* result = glyph.get();
  cache[unicode] = std::move(glyph);
  return result;
}

uint32_t symbolSetToUnicode(int symbolSet, uint8_t code) {
  if (code < 32 || code == 127) return 0;
  if (code < 127) return code;
  if (symbolSet == kAscii) return 0;
  if (symbolSet == kPc8Set) return kPc8[code - 128];
  if (symbolSet == kRoman8Set) return code >= 160 ? kRoman8[code - 160] : 0;
  return code >= 160 ? code : 0;  // ISO 8859-1 and the Windows sets
}

void appendUtf8(std::string& out, uint32_t u) {
  if (u == 0) u = 0xFFFD;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace render
