// pdf_writer.cpp - rendered pages as PDF through cairo's PDF surface.
//
// Drawing is in dots (300 per inch) under one scale to PDF points. Internal
// fonts are their TrueType files through cairo-ft; a downloaded font becomes
// a cairo user font whose glyphs paint the character bitmaps, so the PDF has
// a Type 3 font per downloaded font, embedded once for the whole document
// and carrying each character's Unicode for search and copy.
#include "render/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "render/render_internal.h"

namespace render {

namespace {

constexpr double kPointsPerDot = 72.0 / 300.0;
// A user font's em in dots: its glyphs are drawn at 1/kUserEm of a unit.
constexpr double kUserEm = 64.0;
constexpr int kPc8 = 10 * 32 + ('U' - 64);

// A downloaded character as it lies on the page: a landscape character is
// turned upright here, because cairo measures a glyph's ink unturned.
struct UprightGlyph {
  int x = 0, y = 0;  // top-left dot from the pen
  int width = 0, rows = 0;
  double advance = 0;  // dots
  std::vector<uint8_t> bits;  // (width + 7) / 8 bytes a row
};

// One downloaded font's characters, copied from the renderer at first use so
// that a later deletion in the printer cannot pull them from under cairo.
struct UserFontGlyphs {
  std::array<std::unique_ptr<UprightGlyph>, 256> glyphs;
};

std::unique_ptr<UprightGlyph> upright(const SoftGlyph& g) {
  auto u = std::make_unique<UprightGlyph>();
  u->advance = softAdvance(g);
  const size_t rowBytes = (g.width + 7u) / 8u;
  if (g.bitmap.size() < rowBytes * g.height) return u;
  if (g.orientation == 0) {
    u->x = g.leftOffset;
    u->y = -g.topOffset;
    u->width = g.width;
    u->rows = g.height;
    u->bits.assign(g.bitmap.begin(), g.bitmap.begin() + static_cast<long>(rowBytes * g.height));
    return u;
  }
  // Row k of the bitmap is the column topOffset - 1 - k right of the pen;
  // its bits run down from leftOffset below the baseline.
  u->x = g.topOffset - g.height;
  u->y = g.leftOffset;
  u->width = g.height;
  u->rows = g.width;
  const size_t outBytes = (static_cast<size_t>(u->width) + 7) / 8;
  u->bits.assign(outBytes * u->rows, 0);
  for (int k = 0; k < g.height; ++k) {
    const uint8_t* row = g.bitmap.data() + rowBytes * k;
    const int x = g.height - 1 - k;
    for (int j = 0; j < g.width; ++j)
      if (row[j >> 3] & (0x80 >> (j & 7))) u->bits[outBytes * j + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return u;
}

const cairo_user_data_key_t kGlyphsKey{};
const cairo_user_data_key_t kFtFaceKey{};

void freeGlyphs(void* p) { delete static_cast<UserFontGlyphs*>(p); }
void freeFtFace(void* p) { FT_Done_Face(static_cast<FT_Face>(p)); }

// Bits most significant first (the page's order) into cairo's A1, whose
// first pixel is the lowest bit on a little-endian machine.
uint8_t toA1(uint8_t b) {
  if constexpr (std::endian::native == std::endian::big) return b;
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// A 1-bit mask surface of rows of bits; null when cairo could not make one.
cairo_surface_t* maskOf(const uint8_t* bits, int width, int rows, int rowBytes) {
  if (width <= 0 || rows <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, width, rows);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < rows; ++y) {
    uint8_t* out = data + static_cast<size_t>(y) * stride;
    const uint8_t* in = bits + static_cast<size_t>(y) * rowBytes;
    for (int i = 0; i < rowBytes; ++i) {
      uint8_t b = in[i];
      if (8 * i + 8 > width) b &= static_cast<uint8_t>(0xFF << (8 * i + 8 - width));
      out[i] = toA1(b);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// A user font glyph: the bitmap at the character's offsets from the pen, in
// dots, turned as the renderer turns a landscape character.
cairo_status_t renderSoftGlyph(cairo_scaled_font_t* font, unsigned long index, cairo_t* cr,
                               cairo_text_extents_t* extents) {
  auto* set = static_cast<UserFontGlyphs*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kGlyphsKey));
  if (set == nullptr || index > 255 || !set->glyphs[index]) return CAIRO_STATUS_SUCCESS;
  const UprightGlyph& g = *set->glyphs[index];
  // The advance is what a reader uses to tell where one character ends and
  // the next begins when it extracts the text.
  extents->x_advance = g.advance / kUserEm;
  cairo_surface_t* mask = maskOf(g.bits.data(), g.width, g.rows, (g.width + 7) / 8);
  if (mask == nullptr) return CAIRO_STATUS_SUCCESS;
  cairo_scale(cr, 1.0 / kUserEm, 1.0 / kUserEm);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -g.x, -g.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(mask);
  return CAIRO_STATUS_SUCCESS;
}

struct FontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

FT_Library freetype() {
  // One library for the process: cairo may keep a face in its caches after
  // the document that made it has ended.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

double dotsToPoints(int dots) { return dots * kPointsPerDot; }

}  // namespace

// [SECTION] document state --------------------------------------------------------

struct PdfState {
  cairo_surface_t* surface = nullptr;
  std::map<std::string, FontFacePtr> ttf;  // by file; null when the file failed
  // Downloaded fonts by ID, name and glyph bytes: a font sent again with
  // other characters is a new font.
  std::map<std::tuple<int, std::string, size_t>, FontFacePtr> soft;
  ~PdfState() {
    if (surface) cairo_surface_destroy(surface);
  }
};

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

namespace {

cairo_font_face_t* ttfFace(PdfState& st, const std::string& file) {
  auto found = st.ttf.find(file);
  if (found != st.ttf.end()) return found->second.get();
  cairo_font_face_t* face = nullptr;
  FT_Face ft = nullptr;
  if (freetype() && FT_New_Face(freetype(), file.c_str(), 0, &ft) == 0) {
    face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    if (cairo_font_face_set_user_data(face, &kFtFaceKey, ft, freeFtFace) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      FT_Done_Face(ft);
      face = nullptr;
    }
  }
  st.ttf.emplace(file, FontFacePtr(face));
  return face;
}

cairo_font_face_t* softFace(PdfState& st, const RenderState& fonts, int fontId) {
  auto font = fonts.fonts.find(fontId);
  if (font == fonts.fonts.end()) return nullptr;
  const auto key = std::make_tuple(fontId, font->second.name, font->second.bytes);
  auto found = st.soft.find(key);
  if (found != st.soft.end()) return found->second.get();
  auto set = std::make_unique<UserFontGlyphs>();
  for (size_t i = 0; i < 256; ++i)
    if (font->second.glyphs[i]) set->glyphs[i] = upright(*font->second.glyphs[i]);
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_render_glyph_func(face, renderSoftGlyph);
  if (cairo_font_face_set_user_data(face, &kGlyphsKey, set.get(), freeGlyphs) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = nullptr;
  } else {
    set.release();
  }
  st.soft.emplace(key, FontFacePtr(face));
  return face;
}

void setNoHinting(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// [SECTION] items -------------------------------------------------------------------

void drawRule(cairo_t* cr, const Page& page, const PageItem& item) {
  const bool solid = item.fill == Fill::black || item.fill == Fill::user || item.fill == Fill::current ||
                     (item.fill == Fill::shade && item.pattern >= 100);
  if (solid || item.fill == Fill::white) {
    if (item.fill == Fill::white) cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, item.x, item.y, item.width, item.height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    return;
  }
  // Shades and hatches: the dots the renderer set there, as an image.
  const int x0 = std::max(0, item.x), y0 = std::max(0, item.y);
  const int x1 = std::min(page.width, item.x + item.width), y1 = std::min(page.height, item.y + item.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int w = x1 - x0, h = y1 - y0, rowBytes = (w + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dotSet(page, x0 + x, y0 + y)) bits[static_cast<size_t>(y) * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
  if (cairo_surface_t* mask = maskOf(bits.data(), w, h, rowBytes)) {
    cairo_mask_surface(cr, mask, x0, y0);
    cairo_surface_destroy(mask);
  }
}

void drawRaster(cairo_t* cr, const PageItem& item) {
  const int rowBytes = (item.width + 7) / 8;
  if (item.bits.size() < static_cast<size_t>(rowBytes) * item.height) return;
  cairo_surface_t* mask = maskOf(item.bits.data(), item.width, item.height, rowBytes);
  if (mask == nullptr) return;
  cairo_save(cr);
  cairo_translate(cr, item.x, item.y);
  cairo_rectangle(cr, 0, 0, item.width, item.height);
  cairo_clip(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);  // dots stay dots
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

// Shows glyphs with the text they stand for, one cluster per character.
void showRun(cairo_t* cr, const std::vector<cairo_glyph_t>& glyphs, const std::string& utf8,
             const std::vector<cairo_text_cluster_t>& clusters) {
  if (glyphs.empty()) return;
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
}

// A character's dots as filled rectangles (a bar is one): exact edges,
// where an image would bleed a dot when a reader draws it.
void fillDots(cairo_t* cr, const UprightGlyph& g, double x, double y) {
  const int rowBytes = (g.width + 7) / 8;
  auto dot = [&](int c, int r) { return (g.bits[static_cast<size_t>(r) * rowBytes + (c >> 3)] & (0x80 >> (c & 7))) != 0; };
  for (int r = 0; r < g.rows;) {
    // Rows alike are one rectangle high.
    int next = r + 1;
    while (next < g.rows && std::equal(g.bits.begin() + static_cast<long>(r) * rowBytes,
                                       g.bits.begin() + static_cast<long>(r + 1) * rowBytes,
                                       g.bits.begin() + static_cast<long>(next) * rowBytes))
      ++next;
    for (int c = 0; c < g.width;) {
      if (!dot(c, r)) {
        ++c;
        continue;
      }
      int end = c;
      while (end < g.width && dot(end, r)) ++end;
      // Each alone: a reader fills a lone rectangle to its exact dots.
      cairo_rectangle(cr, x + c, y + r, end - c, next - r);
      cairo_fill(cr);
      c = end;
    }
    r = next;
  }
}

void drawSoftText(cairo_t* cr, PdfState& st, const RenderState& fonts, const PageItem& item) {
  cairo_font_face_t* face = softFace(st, fonts, item.fontId);
  if (face == nullptr || item.chars.empty()) return;
  const SoftFont& font = fonts.fonts.at(item.fontId);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kUserEm);
  // Fixed-pitch runs share the run's advance evenly; proportional ones step
  // by each character's own width, as the renderer stepped.
  const double even = static_cast<double>(item.width) / static_cast<double>(item.chars.size());
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double x = item.x;
  for (char c : item.chars) {
    const auto code = static_cast<uint8_t>(c);
    const SoftGlyph* g = font.glyphs[code].get();
    const size_t before = utf8.size();
    if (const uint32_t u = symbolSetToUnicode(kPc8, code); u != 0) appendUtf8(utf8, u);
    if (g != nullptr) {
      glyphs.push_back({code, x, static_cast<double>(item.y)});
      clusters.push_back({static_cast<int>(utf8.size() - before), 1});
    } else if (utf8.size() > before) {
      utf8.resize(before);  // nothing drawn, nothing to find
    }
    x += font.spacing == 1 ? (g ? softAdvance(*g) : even) : even;
  }
  // A font without a name is a symbol font (the barcode's): its characters
  // are bars, not text to find or copy, so they are drawn as the images of
  // their dots and put nothing into the document's text.
  if (font.name.empty()) {
    for (const cairo_glyph_t& glyph : glyphs) {
      const SoftGlyph* g = font.glyphs[glyph.index].get();
      if (g == nullptr) continue;
      const std::unique_ptr<UprightGlyph> u = upright(*g);
      fillDots(cr, *u, std::round(glyph.x) + u->x, std::round(glyph.y) + u->y);  // on whole dots, as drawn
    }
    return;
  }
  // A glyph must stand for at least one byte or one glyph: merge empty ones.
  std::vector<cairo_text_cluster_t> merged;
  for (const cairo_text_cluster_t& c : clusters) {
    if (c.num_bytes == 0 && !merged.empty()) {
      merged.back().num_glyphs += c.num_glyphs;
    } else {
      merged.push_back(c);
    }
  }
  if (!merged.empty() && merged.front().num_bytes == 0) {
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    return;
  }
  showRun(cr, glyphs, utf8, merged);
}

void drawText(cairo_t* cr, PdfState& st, const PageItem& item) {
  cairo_font_face_t* face = ttfFace(st, item.fontFile);
  if (face == nullptr || item.utf8.empty()) return;
  cairo_set_font_face(cr, face);
  const double em = item.points / 72.0 * 300.0;  // dots
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, em * item.xScale, em);
  cairo_set_font_matrix(cr, &m);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, item.x, item.y, item.utf8.data(), static_cast<int>(item.utf8.size()),
                                       &glyphs, &count, &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  // The renderer stepped a fixed-pitch face by the HMI and a proportional
  // one by its advances: spread the glyphs over the run's width the same way.
  if (count > 0) {
    cairo_text_extents_t ext;
    cairo_glyph_t end = glyphs[count - 1];
    cairo_scaled_font_glyph_extents(font, &end, 1, &ext);
    const double natural = end.x + ext.x_advance - item.x;
    FT_Face ft = cairo_ft_scaled_font_lock_face(font);
    const bool fixed = ft != nullptr && FT_IS_FIXED_WIDTH(ft);
    if (ft) cairo_ft_scaled_font_unlock_face(font);
    if (fixed) {
      const double step = static_cast<double>(item.width) / count;
      for (int i = 0; i < count; ++i) glyphs[i].x = item.x + step * i;
    } else if (natural > 0) {
      const double scale = item.width / natural;
      for (int i = 0; i < count; ++i) glyphs[i].x = item.x + (glyphs[i].x - item.x) * scale;
    }
  }
  cairo_show_text_glyphs(cr, item.utf8.data(), static_cast<int>(item.utf8.size()), glyphs, count, clusters,
                         clusterCount, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

// A page whose item list overflowed is drawn from its dots alone.
void drawBits(cairo_t* cr, const Page& page) {
  if (cairo_surface_t* mask = maskOf(page.bits.data(), page.width, page.height, page.stride)) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(mask);
  }
}

}  // namespace

// [SECTION] document ----------------------------------------------------------------

bool pdfStart(PdfDocument& doc, std::FILE* out) {
  doc.state = std::make_unique<PdfState>();
  doc.pages = 0;
  // The size is set again for every page.
  doc.state->surface = cairo_pdf_surface_create_for_stream(writeToFile, out, 612, 792);
  if (cairo_surface_status(doc.state->surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pdf_surface_set_metadata(doc.state->surface, CAIRO_PDF_METADATA_CREATOR, "Brevix");
  cairo_pdf_surface_set_metadata(doc.state->surface, CAIRO_PDF_METADATA_TITLE, "Brevix printer output");
  return true;
}

void pdfAddPage(PdfDocument& doc, const Page& page, const RenderState& fonts) {
  if (!doc.state || !doc.state->surface || page.width <= 0 || page.height <= 0) return;
  PdfState& st = *doc.state;
  // The paper's exact size where the page knows it (a COM-10 envelope is
  // 684 x 297 points, which its whole dots fall short of).
  cairo_pdf_surface_set_size(st.surface, page.widthPoints > 0 ? page.widthPoints : dotsToPoints(page.width),
                             page.heightPoints > 0 ? page.heightPoints : dotsToPoints(page.height));
  cairo_t* cr = cairo_create(st.surface);
  cairo_scale(cr, kPointsPerDot, kPointsPerDot);
  if (page.logicalWidth > 0 && page.logicalHeight > 0) {
    // A printer marks nothing outside its logical page.
    cairo_rectangle(cr, page.logicalLeft, page.logicalTop, page.logicalWidth, page.logicalHeight);
    cairo_clip(cr);
  }
  setNoHinting(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (page.itemsTruncated) {
    drawBits(cr, page);
  } else {
    for (const PageItem& item : page.items) {
      switch (item.kind) {
        case ItemKind::rule: drawRule(cr, page, item); break;
        case ItemKind::text: drawText(cr, st, item); break;
        case ItemKind::softText: drawSoftText(cr, st, fonts, item); break;
        case ItemKind::raster: drawRaster(cr, item); break;
      }
    }
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  ++doc.pages;
}

bool pdfFinish(PdfDocument& doc) {
  if (!doc.state || !doc.state->surface) return false;
  cairo_surface_finish(doc.state->surface);
  const bool ok = cairo_surface_status(doc.state->surface) == CAIRO_STATUS_SUCCESS;
  doc.state.reset();
  return ok;
}

}  // namespace render
