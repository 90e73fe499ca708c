// pdf_writer.cpp - rendered pages as PDF, written object by object.
//
// Each page is drawn in dots (300 per inch, y up) under one scale to PDF
// points. Internal fonts are their TrueType files, embedded whole once and
// drawn by glyph ID; a downloaded font becomes a Type 3 font whose glyphs
// paint the character bitmaps. Content streams are compressed, page
// objects are packed into compressed object streams and the cross-reference
// is a compressed stream: a page costs about what its own text costs.
// A drawing that recurs from page to page (the return address, a logo's
// text) is written once as a form and each page calls it.
//
// An end written after pages were added is an incremental update: the new
// objects, new versions of the font, form and page-tree objects, and a
// cross-reference section pointing back to the one before.
#include "render/pdf_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <limits>
#include <unordered_map>
#include <vector>

#include "render/render_internal.h"

namespace render {

namespace {

constexpr double kPointsPerDot = 72.0 / 300.0;
constexpr int kUserEm = 64;                   // a Type 3 font's em in dots: glyphs are in dots
constexpr char kUserEmMatrix[] = "0.015625 0 0 0.015625 0 0";  // 1 / kUserEm, exactly
constexpr int kPc8 = 10 * 32 + ('U' - 64);     // the symbol set of our fonts and the barcode font
constexpr size_t kObjectsPerStream = 200;      // page objects packed together
constexpr size_t kMinSharedDrawing = 40;       // shorter drawings are cheaper written out
constexpr size_t kMaxSharedDrawing = 4096;     // longer ones are not remembered
constexpr size_t kMaxDrawingsSeen = 4096;      // drawings remembered to find the recurring ones
constexpr size_t kMaxForms = 1024;             // forms in one document
constexpr double kImageNudge = 0.01;           // dots an image's corner lies inside its first dot (placeImage)

// Fixed objects.
constexpr int kCatalog = 1, kRootPages = 2, kResources = 3, kFontDict = 4, kFormDict = 5, kInfo = 6;
constexpr int kFirstFreeObject = 7;

// [SECTION] numbers and streams -------------------------------------------------------

// A number as PDF writes it: at most three decimals, no trailing zeros.
void putNumber(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1e9, 1e9);
  long long m = std::llround(v * 1000);
  if (m < 0) {
    out += '-';
    m = -m;
  }
  char digits[24];
  int n = 0;
  long long whole = m / 1000;
  int frac = static_cast<int>(m % 1000);
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) out += digits[--n];
  if (frac != 0) {
    out += '.';
    int scale = 100;
    while (frac != 0) {
      out += static_cast<char>('0' + frac / scale);
      frac %= scale;
      scale /= 10;
    }
  }
}

void putInt(std::string& out, long long v) { putNumber(out, static_cast<double>(v)); }

std::string numbers(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ' ';
    putNumber(out, v);
  }
  return out;
}

std::string deflated(const std::string& in) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), 6) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

void putHex4(std::string& out, unsigned v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 15];
}

void putHex2(std::string& out, unsigned v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[(v >> 4) & 15];
  out += kHex[v & 15];
}

// A byte string as a PDF literal string.
void putLiteral(std::string& out, const std::string& bytes) {
  out += '(';
  for (unsigned char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  out += ')';
}

// The Unicode characters of UTF-8 text as the renderer wrote it.
std::vector<uint32_t> codePoints(const std::string& utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
    uint32_t u = length == 1 ? b : length == 2 ? (b & 0x1F) : (b & 0x0F);
    for (int k = 1; k < length && i + k < utf8.size(); ++k) u = u << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(u);
    i += static_cast<size_t>(length);
  }
  return out;
}

// A ToUnicode map of codes (2 bytes wide or 1) to characters.
std::string toUnicodeMap(const std::vector<std::pair<unsigned, uint32_t>>& codes, bool twoBytes) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  out += twoBytes ? "<0000> <FFFF>\n" : "<00> <FF>\n";
  out += "endcodespacerange\n";
  for (size_t at = 0; at < codes.size(); at += 100) {
    const size_t n = std::min<size_t>(100, codes.size() - at);
    putInt(out, static_cast<long long>(n));
    out += " beginbfchar\n";
    for (size_t i = at; i < at + n; ++i) {
      out += '<';
      twoBytes ? putHex4(out, codes[i].first) : putHex2(out, codes[i].first);
      out += "> <";
      putHex4(out, codes[i].second > 0xFFFF ? 0xFFFD : codes[i].second);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

// [SECTION] fonts ----------------------------------------------------------------------

// A downloaded character as it lies on the page: a landscape character is
// turned upright here, as the renderer turns it onto the sheet.
struct UprightGlyph {
  int x = 0, y = 0;  // top-left dot from the pen, y down
  int width = 0, rows = 0;
  double advance = 0;  // dots
  std::vector<uint8_t> bits;  // (width + 7) / 8 bytes a row
};

UprightGlyph upright(const SoftGlyph& g) {
  UprightGlyph u;
  u.advance = softAdvance(g);
  const size_t rowBytes = (g.width + 7u) / 8u;
  if (g.bitmap.size() < rowBytes * g.height) return u;
  if (g.orientation == 0) {
    u.x = g.leftOffset;
    u.y = -g.topOffset;
    u.width = g.width;
    u.rows = g.height;
    u.bits.assign(g.bitmap.begin(), g.bitmap.begin() + static_cast<long>(rowBytes * g.height));
    return u;
  }
  // Row k of the bitmap is the column topOffset - 1 - k right of the pen;
  // its bits run down from leftOffset below the baseline.
  u.x = g.topOffset - g.height;
  u.y = g.leftOffset;
  u.width = g.height;
  u.rows = g.width;
  const size_t outBytes = (static_cast<size_t>(u.width) + 7) / 8;
  u.bits.assign(outBytes * u.rows, 0);
  for (int k = 0; k < g.height; ++k) {
    const uint8_t* row = g.bitmap.data() + rowBytes * k;
    const int x = g.height - 1 - k;
    for (int j = 0; j < g.width; ++j)
      if (row[j >> 3] & (0x80 >> (j & 7))) u.bits[outBytes * j + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return u;
}

// A downloaded font, copied from the renderer at its first use so that a
// later deletion in the printer cannot change it. Characters are written
// as they are first used.
struct Type3Font {
  int object = 0, toUnicode = 0;
  std::array<UprightGlyph, 256> glyphs;
  std::bitset<256> present, used, written;
  std::array<int, 256> procs{};
  bool symbols = false;         // no name: the barcode font, whose characters are bars, not text
  std::array<int, 256> bars{};  // symbols: each character's form of rectangles
};

FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// A TrueType file, compressed once for the process: documents come and go
// (a PDF a job to a program) and the file's bytes stay the same.
struct FontFileBytes {
  std::string compressed;
  size_t length = 0;
};

const FontFileBytes* fontFileBytes(const std::string& path) {
  static std::map<std::string, std::unique_ptr<FontFileBytes>> cache;
  auto found = cache.find(path);
  if (found != cache.end()) return found->second.get();
  std::unique_ptr<FontFileBytes> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::string data;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && data.size() < (64u << 20)) data.append(buffer, got);
    std::fclose(f);
    if (!data.empty()) {
      bytes = std::make_unique<FontFileBytes>();
      bytes->length = data.size();
      bytes->compressed = deflated(data);
      if (bytes->compressed.empty()) bytes.reset();
    }
  }
  return (cache[path] = std::move(bytes)).get();
}

struct TrueTypeGlyph {
  int width = 0;          // in thousandths of the em
  double left = 0, right = 0;  // the outline's sides from the pen, ems
  uint32_t unicode = 0;
};

// An internal font's file: glyph IDs are the codes (Identity-H; for
// PostScript outlines, whose CIDs are their glyph IDs, as well).
struct TrueTypeFont {
  int object = 0, cidFont = 0, descriptor = 0, file = 0, toUnicode = 0;
  std::string path;
  FT_Face face = nullptr;
  double unitsPerEm = 1000;
  bool fixed = false;
  bool cff = false;  // OpenType with PostScript outlines (the URW faces), else TrueType outlines
  std::map<unsigned, TrueTypeGlyph> glyphs;  // by glyph ID
  size_t writtenGlyphs = 0;                  // in the version last written
  bool fileWritten = false;
  ~TrueTypeFont() {
    if (face) FT_Done_Face(face);
  }
};

// [SECTION] the cross-reference --------------------------------------------------------

struct XrefEntry {
  uint32_t object;
  uint8_t type;     // 1: at an offset, 2: inside an object stream
  uint32_t stream;  // type 2: the stream's object
  uint64_t offset;  // type 1: the offset; type 2: the index in the stream
};

}  // namespace

// [SECTION] document state ------------------------------------------------------------

struct PdfState {
  std::FILE* out = nullptr;
  long base = 0;           // where the document began in out
  uint64_t offset = 0;     // bytes written from base
  bool ok = true;
  int nextObject = kFirstFreeObject;
  // What the last good end left.
  uint64_t completeSize = 0;
  uint64_t lastXref = 0;
  bool hasEnd = false;
  std::vector<std::pair<int, int>> groups;  // page-tree nodes under the root, with their page counts
  int totalPages = 0;
  // Since the last good end.
  std::vector<XrefEntry> entries;
  std::string packed;                       // page objects waiting for an object stream
  std::vector<std::pair<int, size_t>> packedAt;
  int group = 0;                            // the page-tree node of these pages
  std::vector<int> groupKids;
  std::vector<std::string> newForms;
  std::vector<std::pair<Type3Font*, int>> newBars;  // symbol characters' forms made since the last end
  // Fonts and forms.
  std::map<std::tuple<int, std::string, size_t>, std::unique_ptr<Type3Font>> soft;
  std::map<std::string, std::unique_ptr<TrueTypeFont>> ttf;
  std::unordered_map<std::string, int> drawings;  // a drawing seen, with its form (0: once, no form yet)
  size_t forms = 0;
};

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

namespace {

void emit(PdfState& st, const std::string& bytes) {
  if (!st.ok) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), st.out) != bytes.size()) st.ok = false;
  st.offset += bytes.size();
}

void beginObject(PdfState& st, int object) {
  st.entries.push_back({static_cast<uint32_t>(object), 1, 0, st.offset});
  std::string head;
  putInt(head, object);
  head += " 0 obj\n";
  emit(st, head);
}

void writeObject(PdfState& st, int object, const std::string& body) {
  beginObject(st, object);
  emit(st, body);
  emit(st, "\nendobj\n");
}

// A compressed stream object; extra goes into its dictionary.
void writeStream(PdfState& st, int object, const std::string& data, const std::string& extra = "") {
  const std::string packed = deflated(data);
  std::string head = "<<" + extra + "/Filter/FlateDecode/Length ";
  putInt(head, static_cast<long long>(packed.size()));
  head += ">>stream\n";
  beginObject(st, object);
  emit(st, head);
  emit(st, packed);
  emit(st, "\nendstream\nendobj\n");
}

void flushPacked(PdfState& st) {
  if (st.packedAt.empty()) return;
  const int object = st.nextObject++;
  std::string index;
  for (const auto& [obj, at] : st.packedAt) {
    putInt(index, obj);
    index += ' ';
    putInt(index, static_cast<long long>(at));
    index += ' ';
  }
  std::string extra = "/Type/ObjStm/N ";
  putInt(extra, static_cast<long long>(st.packedAt.size()));
  extra += "/First ";
  putInt(extra, static_cast<long long>(index.size()));
  for (size_t i = 0; i < st.packedAt.size(); ++i)
    st.entries.push_back({static_cast<uint32_t>(st.packedAt[i].first), 2, static_cast<uint32_t>(object), i});
  writeStream(st, object, index + st.packed, extra);
  st.packed.clear();
  st.packedAt.clear();
}

void packObject(PdfState& st, int object, const std::string& body) {
  st.packedAt.emplace_back(object, st.packed.size());
  st.packed += body;
  st.packed += '\n';
  if (st.packedAt.size() >= kObjectsPerStream) flushPacked(st);
}

// [SECTION] fonts ----------------------------------------------------------------------

std::string softName(const Type3Font& f) { return "S" + std::to_string(f.object); }
std::string ttfName(const TrueTypeFont& f) { return "T" + std::to_string(f.object); }

Type3Font* softFont(PdfState& st, const RenderState& fonts, int fontId) {
  auto font = fonts.fonts.find(fontId);
  if (font == fonts.fonts.end()) return nullptr;
  // A font sent again with other characters is a new font.
  const auto key = std::make_tuple(fontId, font->second.name, font->second.bytes);
  auto& slot = st.soft[key];
  if (!slot) {
    slot = std::make_unique<Type3Font>();
    slot->object = st.nextObject++;
    slot->toUnicode = st.nextObject++;
    slot->symbols = font->second.name.empty();
    for (size_t i = 0; i < 256; ++i) {
      if (!font->second.glyphs[i]) continue;
      slot->glyphs[i] = upright(*font->second.glyphs[i]);
      slot->present.set(i);
    }
  }
  return slot.get();
}

TrueTypeFont* ttfFont(PdfState& st, const std::string& path) {
  auto& slot = st.ttf[path];
  if (slot) return slot->face ? slot.get() : nullptr;
  slot = std::make_unique<TrueTypeFont>();
  slot->path = path;
  if (!freetype() || FT_New_Face(freetype(), path.c_str(), 0, &slot->face) != 0) {
    slot->face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SFNT(slot->face) || fontFileBytes(path) == nullptr) {
    FT_Done_Face(slot->face);
    slot->face = nullptr;
    return nullptr;
  }
  slot->unitsPerEm = slot->face->units_per_EM > 0 ? slot->face->units_per_EM : 1000;
  slot->fixed = FT_IS_FIXED_WIDTH(slot->face);
  FT_ULong cffLength = 0;
  slot->cff = FT_Load_Sfnt_Table(slot->face, TTAG_CFF, 0, nullptr, &cffLength) == 0 && cffLength > 0;
  slot->object = st.nextObject++;
  slot->cidFont = st.nextObject++;
  slot->descriptor = st.nextObject++;
  slot->file = st.nextObject++;
  slot->toUnicode = st.nextObject++;
  return slot.get();
}

// The glyph of a character, noted for the font's widths and text map; 0
// for none.
unsigned ttfGlyph(TrueTypeFont& f, uint32_t unicode, double& advanceEm) {
  const unsigned gid = FT_Get_Char_Index(f.face, unicode);
  advanceEm = 0;
  if (gid == 0) return 0;
  auto found = f.glyphs.find(gid);
  if (found == f.glyphs.end()) {
    TrueTypeGlyph g;
    if (FT_Load_Glyph(f.face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      const FT_Glyph_Metrics& m = f.face->glyph->metrics;
      g.width = static_cast<int>(std::lround(m.horiAdvance * 1000.0 / f.unitsPerEm));
      g.left = static_cast<double>(m.horiBearingX) / f.unitsPerEm;
      g.right = static_cast<double>(m.horiBearingX + m.width) / f.unitsPerEm;
    }
    g.unicode = unicode;
    found = f.glyphs.emplace(gid, g).first;
  }
  advanceEm = found->second.width / 1000.0;
  return gid;
}

// The face's PostScript name as a PDF name may hold it.
std::string postScriptName(FT_Face face) {
  const char* ps = FT_Get_Postscript_Name(face);
  std::string name;
  for (const char* p = ps ? ps : "Font"; *p; ++p)
    if (*p > 32 && *p < 127 && !std::strchr("()<>[]{}/%#", *p)) name += *p;
  return name.empty() ? "Font" : name;
}

// A new version of a TrueType font when it has glyphs its last one lacked;
// the file itself only the first time.
void writeTrueType(PdfState& st, const TrueTypeFont& f) {
  if (f.fileWritten && f.writtenGlyphs == f.glyphs.size()) return;
  const double scale = 1000.0 / f.unitsPerEm;
  if (!f.fileWritten) {
    const FontFileBytes* bytes = fontFileBytes(f.path);
    std::string head = "<<";
    if (f.cff) {
      head += "/Subtype/OpenType";
    } else {
      head += "/Length1 ";
      putInt(head, static_cast<long long>(bytes->length));
    }
    head += "/Filter/FlateDecode/Length ";
    putInt(head, static_cast<long long>(bytes->compressed.size()));
    head += ">>stream\n";
    beginObject(st, f.file);
    emit(st, head);
    emit(st, bytes->compressed);
    emit(st, "\nendstream\nendobj\n");
    const std::string name = postScriptName(f.face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
    const double capHeight = os2 && os2->sCapHeight > 0 ? os2->sCapHeight : f.face->ascender;
    std::string d = "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
    putInt(d, 32 | (f.fixed ? 1 : 0) | ((f.face->style_flags & FT_STYLE_FLAG_ITALIC) ? 64 : 0));
    d += "/FontBBox[" +
         numbers({f.face->bbox.xMin * scale, f.face->bbox.yMin * scale, f.face->bbox.xMax * scale,
                  f.face->bbox.yMax * scale}) +
         "]/ItalicAngle 0/Ascent " + numbers({f.face->ascender * scale}) + "/Descent " +
         numbers({f.face->descender * scale}) + "/CapHeight " + numbers({capHeight * scale}) +
         "/StemV 80" + (f.cff ? "/FontFile3 " : "/FontFile2 ") + std::to_string(f.file) + " 0 R>>";
    writeObject(st, f.descriptor, d);
    writeObject(st, f.object,
                "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" +
                    std::to_string(f.cidFont) + " 0 R]/ToUnicode " + std::to_string(f.toUnicode) + " 0 R>>");
  }
  const std::string name = postScriptName(f.face);
  std::string widths;
  std::vector<std::pair<unsigned, uint32_t>> map;
  for (const auto& [gid, g] : f.glyphs) {
    putInt(widths, gid);
    widths += '[';
    putInt(widths, g.width);
    widths += ']';
    map.emplace_back(gid, g.unicode);
  }
  writeObject(st, f.cidFont,
              std::string("<</Type/Font/Subtype/") + (f.cff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" + name +
                  "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                  std::to_string(f.descriptor) + " 0 R" + (f.cff ? "" : "/CIDToGIDMap/Identity") + "/DW 1000/W[" +
                  widths + "]>>");
  writeStream(st, f.toUnicode, toUnicodeMap(map, true));
}

// A Type 3 font's new characters, then a new version of the font.
void writeType3(PdfState& st, Type3Font& f, std::bitset<256>& done) {
  const std::bitset<256> fresh = f.used & ~f.written;
  if (fresh.none() || f.symbols) return;
  for (size_t c = 0; c < 256; ++c) {
    if (!fresh[c]) continue;
    const UprightGlyph& g = f.glyphs[c];
    if (f.procs[c] == 0) f.procs[c] = st.nextObject++;
    // Glyph space is dots with y up; the bitmap's top row is u.y below the pen.
    std::string proc = numbers({g.advance, 0, static_cast<double>(g.x), static_cast<double>(-g.y - g.rows),
                                static_cast<double>(g.x + g.width), static_cast<double>(-g.y)}) +
                       " d1\n";
    if (g.width > 0 && g.rows > 0) {
      proc += numbers({g.width - 2 * kImageNudge, 0, 0, g.rows - 2 * kImageNudge, g.x + kImageNudge,
                       -g.y - g.rows + kImageNudge}) +
              " cm\nBI/W " + std::to_string(g.width) + "/H " + std::to_string(g.rows) +
              "/IM true/BPC 1/D[1 0]/F/AHx\nID\n";
      const int rowBytes = (g.width + 7) / 8;
      for (size_t i = 0; i < g.bits.size(); ++i) {
        uint8_t b = g.bits[i];
        const int col = static_cast<int>(i % static_cast<size_t>(rowBytes));
        if (8 * col + 8 > g.width) b &= static_cast<uint8_t>(0xFF << (8 * col + 8 - g.width));
        putHex2(proc, b);
      }
      proc += ">\nEI\n";
    }
    writeStream(st, f.procs[c], proc);
  }
  done = f.written | fresh;
  std::string procs, differences, widths;
  std::vector<std::pair<unsigned, uint32_t>> map;
  int first = -1, last = -1;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int c = 0; c < 256; ++c) {
    if (!done[static_cast<size_t>(c)]) continue;
    if (first < 0) first = c;
    last = c;
    const UprightGlyph& g = f.glyphs[static_cast<size_t>(c)];
    procs += "/g" + std::to_string(c) + ' ' + std::to_string(f.procs[static_cast<size_t>(c)]) + " 0 R";
    differences += std::to_string(c) + "/g" + std::to_string(c) + ' ';
    if (g.width > 0 && g.rows > 0) {
      minX = std::min(minX, g.x);
      maxX = std::max(maxX, g.x + g.width);
      minY = std::min(minY, -g.y - g.rows);
      maxY = std::max(maxY, -g.y);
    }
    if (const uint32_t u = symbolSetToUnicode(kPc8, static_cast<uint8_t>(c)); u != 0)
      map.emplace_back(static_cast<unsigned>(c), u);
  }
  for (int c = first; c <= last; ++c) {
    if (!widths.empty()) widths += ' ';
    putNumber(widths, done[static_cast<size_t>(c)] ? f.glyphs[static_cast<size_t>(c)].advance : 0.0);
  }
  writeStream(st, f.toUnicode, toUnicodeMap(map, false));
  writeObject(st, f.object,
              "<</Type/Font/Subtype/Type3/FontBBox[" +
                  numbers({static_cast<double>(minX), static_cast<double>(minY), static_cast<double>(maxX),
                           static_cast<double>(maxY)}) +
                  "]/FontMatrix[" + kUserEmMatrix + "]/CharProcs<<" + procs +
                  ">>/Encoding<</Type/Encoding/Differences[" + differences + "]>>/FirstChar " +
                  std::to_string(first) + "/LastChar " + std::to_string(last) + "/Widths[" + widths +
                  "]/ToUnicode " + std::to_string(f.toUnicode) + " 0 R/Resources<<>>>>");
}

// [SECTION] items ----------------------------------------------------------------------

// A 1-bit image of rows of bits (1 = black) as an image mask object.
int writeImage(PdfState& st, const uint8_t* bits, int width, int rows, int rowBytes) {
  const int object = st.nextObject++;
  const int outBytes = (width + 7) / 8;
  std::string data(static_cast<size_t>(outBytes) * rows, '\0');
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < outBytes; ++i) {
      uint8_t b = bits[static_cast<size_t>(y) * rowBytes + i];
      if (8 * i + 8 > width) b &= static_cast<uint8_t>(0xFF << (8 * i + 8 - width));
      data[static_cast<size_t>(y) * outBytes + i] = static_cast<char>(b);
    }
  writeStream(st, object, data,
              "/Type/XObject/Subtype/Image/Width " + std::to_string(width) + "/Height " + std::to_string(rows) +
                  "/ImageMask true/BitsPerComponent 1/Decode[1 0]");
  return object;
}

struct PageImages {
  std::string resources;  // names of the page's own images
  std::string content;
};

// Draws an image of w x h dots with its top-left dot at (x, y) (y down).
// Readers take an image's first and last rows and columns from the floors
// of its corners: both are nudged a hundredth of a dot into the image, so
// that rounding in the scale to points cannot add a dot on either side.
void placeImage(PageImages& images, int object, int x, int y, int w, int h, int pageHeight) {
  images.resources += "/Im" + std::to_string(object) + ' ' + std::to_string(object) + " 0 R";
  images.content += "q " +
                    numbers({w - 2 * kImageNudge, 0, 0, h - 2 * kImageNudge, x + kImageNudge,
                             pageHeight - y - h + kImageNudge}) +
                    " cm/Im" + std::to_string(object) + " Do Q\n";
}

void ruleDrawing(PdfState& st, const Page& page, const PageItem& item, std::string& out, PageImages& images) {
  const bool solid = item.fill == Fill::black || item.fill == Fill::user || item.fill == Fill::current ||
                     (item.fill == Fill::shade && item.pattern >= 100);
  if (solid || item.fill == Fill::white) {
    if (item.fill == Fill::white) out += "1 g ";
    out += numbers({static_cast<double>(item.x), static_cast<double>(page.height - item.y - item.height),
                    static_cast<double>(item.width), static_cast<double>(item.height)});
    out += item.fill == Fill::white ? " re f 0 g\n" : " re f\n";
    return;
  }
  // Shades and hatches: the dots the renderer set there, as an image.
  if (page.bits.empty()) return;
  const int x0 = std::max(0, item.x), y0 = std::max(0, item.y);
  const int x1 = static_cast<int>(std::min<long>(page.width, static_cast<long>(item.x) + item.width));
  const int y1 = static_cast<int>(std::min<long>(page.height, static_cast<long>(item.y) + item.height));
  if (x0 >= x1 || y0 >= y1) return;
  const int w = x1 - x0, h = y1 - y0, rowBytes = (w + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dotSet(page, x0 + x, y0 + y)) bits[static_cast<size_t>(y) * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
  placeImage(images, writeImage(st, bits.data(), w, h, rowBytes), x0, y0, w, h, page.height);
}

// Glyphs shown at the positions the renderer stepped them to, as a TJ
// array: after each glyph, the difference between its own width and the
// step (thousandths of the text size) when there is one.
class GlyphRun {
 public:
  explicit GlyphRun(bool hex) : hex_(hex) {}
  void add(const std::string& code, double widthUnits, double stepUnits) {
    if (std::abs(adjust_) >= 0.05) {
      closeString();
      putNumber(array_, adjust_);
    }
    current_ += code;
    adjust_ = (widthUnits - stepUnits) * 1000;
    any_ = true;
  }
  void skip(double stepUnits) { adjust_ -= stepUnits * 1000; }
  bool any() const { return any_; }
  // A trailing adjustment moves nothing that is drawn.
  std::string finish() {
    closeString();
    return array_;
  }

 private:
  void closeString() {
    if (current_.empty()) return;
    if (hex_) {
      array_ += '<';
      for (unsigned char c : current_) putHex2(array_, c);
      array_ += '>';
    } else {
      putLiteral(array_, current_);
    }
    current_.clear();
  }
  bool hex_;
  bool any_ = false;
  double adjust_ = 0;
  std::string current_, array_;
};

// A symbol character's dots as a form of filled rectangles, each filled
// alone (a reader fills a lone rectangle to its exact dots, where an image
// or a glyph may bleed one): y up from the pen, in dots.
int barForm(PdfState& st, Type3Font& f, uint8_t code) {
  if (f.bars[code] != 0) return f.bars[code];
  const UprightGlyph& g = f.glyphs[code];
  if (g.width <= 0 || g.rows <= 0) return 0;
  const int rowBytes = (g.width + 7) / 8;
  auto dot = [&](int c, int r) { return (g.bits[static_cast<size_t>(r) * rowBytes + (c >> 3)] & (0x80 >> (c & 7))) != 0; };
  std::string drawing;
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
      drawing += numbers({static_cast<double>(g.x + c), static_cast<double>(-g.y - next),
                          static_cast<double>(end - c), static_cast<double>(next - r)}) +
                 " re f\n";
      c = end;
    }
    r = next;
  }
  const int object = st.nextObject++;
  writeStream(st, object, drawing,
              "/Type/XObject/Subtype/Form/BBox[" +
                  numbers({static_cast<double>(g.x), static_cast<double>(-g.y - g.rows),
                           static_cast<double>(g.x + g.width), static_cast<double>(-g.y)}) +
                  "]/Resources<<>>");
  f.bars[code] = object;
  st.newBars.emplace_back(&f, code);
  return object;
}

// The columns a text run's glyphs cover (outlines or bitmaps), dots across the page.
struct InkSpan {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  void add(double from, double to) {
    left = std::min(left, from);
    right = std::max(right, to);
  }
};

void softTextDrawing(PdfState& st, const Page& page, const RenderState& fonts, const PageItem& item,
                     std::string& out, std::string& formsUsed, InkSpan& ink) {
  auto found = fonts.fonts.find(item.fontId);
  if (found == fonts.fonts.end() || item.chars.empty()) return;
  Type3Font* f = softFont(st, fonts, item.fontId);
  if (f == nullptr) return;
  const SoftFont& font = found->second;
  // Fixed-pitch runs share the run's advance evenly; proportional ones step
  // by each character's own width, as the renderer stepped.
  const double even = static_cast<double>(item.width) / static_cast<double>(item.chars.size());
  GlyphRun run(false);
  double pen = item.x;
  double drawnAt = 0;  // symbols: where the last one was drawn (the origin moves with them)
  bool drawing = false;
  for (char ch : item.chars) {
    const auto code = static_cast<uint8_t>(ch);
    const bool has = f->present[code];
    const double step = font.spacing == 1 ? (has ? f->glyphs[code].advance : even) : even;
    if (has) ink.add(pen + f->glyphs[code].x, pen + f->glyphs[code].x + f->glyphs[code].width);
    if (has && f->symbols) {
      // On whole dots, as the renderer drew them.
      if (const int form = barForm(st, *f, code)) {
        const std::string name = "/Fm" + std::to_string(form);
        const double at = std::round(pen);
        out += drawing ? "1 0 0 1 " + numbers({at - drawnAt}) + " 0 cm"
                       : "q 1 0 0 1 " + numbers({at, static_cast<double>(page.height - item.y)}) + " cm";
        out += name + " Do\n";
        drawing = true;
        drawnAt = at;
        if (formsUsed.find(name + ' ') == std::string::npos) formsUsed += name + ' ' + std::to_string(form) + " 0 R";
      }
    } else if (has) {
      f->used.set(code);
      run.add(std::string(1, ch), f->glyphs[code].advance / kUserEm, step / kUserEm);
    } else {
      run.skip(step / kUserEm);
    }
    pen += step;
  }
  if (drawing) out += "Q\n";
  if (!run.any()) return;
  // The pen is nudged as an image corner is (placeImage): readers draw a
  // glyph from its pen's whole dot.
  out += "BT/" + softName(*f) + ' ' + std::to_string(kUserEm) + " Tf " +
         numbers({item.x + kImageNudge, page.height - item.y - kImageNudge}) + " Td[" + run.finish() +
         "]TJ ET\n";
}

void textDrawing(PdfState& st, const Page& page, const PageItem& item, std::string& out, InkSpan& ink) {
  TrueTypeFont* f = item.utf8.empty() ? nullptr : ttfFont(st, item.fontFile);
  if (f == nullptr) return;
  const double em = item.points / 72.0 * 300.0;  // dots
  const double xScale = item.xScale > 0 ? item.xScale : 1;
  const std::vector<uint32_t> chars = codePoints(item.utf8);
  if (chars.empty() || em <= 0) return;
  std::vector<unsigned> gids(chars.size());
  std::vector<double> widths(chars.size());
  double natural = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    gids[i] = ttfGlyph(*f, chars[i], widths[i]);
    natural += widths[i] * em * xScale;
  }
  // The renderer stepped a fixed-pitch face by the HMI and a proportional
  // one by its advances: spread the glyphs over the run's width the same way.
  const double unit = em * xScale;
  GlyphRun run(true);
  double pen = item.x;
  for (size_t i = 0; i < chars.size(); ++i) {
    double step = widths[i] * unit;
    if (f->fixed) {
      step = static_cast<double>(item.width) / static_cast<double>(chars.size());
    } else if (natural > 0) {
      step *= item.width / natural;
    }
    const double at = pen;
    pen += step;
    if (gids[i] == 0) {
      run.skip(step / unit);
      continue;
    }
    const TrueTypeGlyph& outline = f->glyphs[gids[i]];
    ink.add(at + outline.left * unit, at + outline.right * unit);
    const std::string code{static_cast<char>(gids[i] >> 8), static_cast<char>(gids[i] & 0xFF)};
    run.add(code, widths[i], step / unit);
  }
  if (!run.any()) return;
  out += "BT/" + ttfName(*f) + ' ' + numbers({em}) + " Tf ";
  if (std::abs(xScale - 1) > 1e-6) out += numbers({xScale * 100}) + " Tz ";
  // The baseline is nudged down as a downloaded font's pen is: a reader
  // puts a glyph's origin on the floor of its row, and the scale to points
  // and back can leave the baseline a hair above the row the page drew on.
  out += numbers({static_cast<double>(item.x), page.height - item.y - kImageNudge}) + " Td[" + run.finish() +
         "]TJ ET\n";
}

// A drawing that has been seen on an earlier page becomes a form, drawn
// from then on by its name.
void addDrawing(PdfState& st, const Page& page, const std::string& drawing, std::string& content,
                std::string& formsUsed) {
  if (drawing.size() < kMinSharedDrawing || drawing.size() > kMaxSharedDrawing) {
    content += drawing;
    return;
  }
  auto found = st.drawings.find(drawing);
  if (found == st.drawings.end()) {
    if (st.drawings.size() >= kMaxDrawingsSeen) {
      // Forget the drawings seen once: the ones that recur are the forms.
      for (auto it = st.drawings.begin(); it != st.drawings.end();) it = it->second == 0 ? st.drawings.erase(it) : std::next(it);
    }
    if (st.drawings.size() < kMaxDrawingsSeen) st.drawings.emplace(drawing, 0);
    content += drawing;
    return;
  }
  if (found->second == 0) {
    if (st.forms >= kMaxForms) {
      content += drawing;
      return;
    }
    found->second = st.nextObject++;
    ++st.forms;
    st.newForms.push_back(drawing);
    writeStream(st, found->second, drawing,
                "/Type/XObject/Subtype/Form/BBox[" +
                    numbers({0, 0, static_cast<double>(page.width), static_cast<double>(page.height)}) +
                    "]/Resources " + std::to_string(kResources) + " 0 R");
  }
  const std::string name = "/Fm" + std::to_string(found->second);
  if (formsUsed.find(name + ' ') == std::string::npos) formsUsed += name + ' ' + std::to_string(found->second) + " 0 R";
  content += name + " Do\n";
}

// [SECTION] the document's end ---------------------------------------------------------

std::string fontDictionary(const PdfState& st) {
  std::string d = "<<";
  for (const auto& [key, f] : st.soft)
    if (!f->symbols) d += '/' + softName(*f) + ' ' + std::to_string(f->object) + " 0 R";
  for (const auto& [path, f] : st.ttf)
    if (f->face) d += '/' + ttfName(*f) + ' ' + std::to_string(f->object) + " 0 R";
  return d + ">>";
}

std::string formDictionary(const PdfState& st) {
  std::string d = "<<";
  for (const auto& [drawing, object] : st.drawings)
    if (object != 0) d += "/Fm" + std::to_string(object) + ' ' + std::to_string(object) + " 0 R";
  for (const auto& [key, f] : st.soft)
    for (int object : f->bars)
      if (object != 0) d += "/Fm" + std::to_string(object) + ' ' + std::to_string(object) + " 0 R";
  return d + ">>";
}

// The cross-reference stream of the objects written since the last end.
void writeXref(PdfState& st) {
  const int self = st.nextObject++;
  const uint64_t at = st.offset;
  st.entries.push_back({static_cast<uint32_t>(self), 1, 0, at});
  std::vector<XrefEntry> entries = st.entries;
  // A rewritten object counts in its last version.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const XrefEntry& a, const XrefEntry& b) { return a.object < b.object; });
  std::vector<XrefEntry> unique;
  for (const XrefEntry& e : entries) {
    if (!unique.empty() && unique.back().object == e.object) {
      unique.back() = e;
    } else {
      unique.push_back(e);
    }
  }
  std::string data, index;
  for (size_t i = 0; i < unique.size();) {
    size_t j = i;
    while (j + 1 < unique.size() && unique[j + 1].object == unique[j].object + 1) ++j;
    index += std::to_string(unique[i].object) + ' ' + std::to_string(j - i + 1) + ' ';
    for (size_t k = i; k <= j; ++k) {
      const XrefEntry& e = unique[k];
      data += static_cast<char>(e.type);
      const uint64_t field = e.type == 1 ? e.offset : e.stream;
      for (int shift = 32; shift >= 0; shift -= 8) data += static_cast<char>((field >> shift) & 0xFF);
      const uint64_t second = e.type == 1 ? 0 : e.offset;
      data += static_cast<char>((second >> 8) & 0xFF);
      data += static_cast<char>(second & 0xFF);
    }
    i = j + 1;
  }
  std::string extra = "/Type/XRef/Size " + std::to_string(st.nextObject) + "/W[1 5 2]/Index[" + index +
                      "]/Root " + std::to_string(kCatalog) + " 0 R/Info " + std::to_string(kInfo) + " 0 R";
  if (st.hasEnd) extra += "/Prev " + std::to_string(st.lastXref);
  const std::string packed = deflated(data);
  std::string head;
  putInt(head, self);
  head += " 0 obj\n<<" + extra + "/Filter/FlateDecode/Length " + std::to_string(packed.size()) + ">>stream\n";
  emit(st, head);
  emit(st, packed);
  emit(st, "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
  st.lastXref = at;
}

void forgetSinceEnd(PdfState& st) {
  st.entries.clear();
  st.packed.clear();
  st.packedAt.clear();
  st.group = 0;
  st.groupKids.clear();
  st.newForms.clear();
  st.newBars.clear();
}

}  // namespace

// [SECTION] document ---------------------------------------------------------------------

bool pdfStart(PdfDocument& doc, std::FILE* out) {
  doc.state = std::make_unique<PdfState>();
  doc.pages = 0;
  PdfState& st = *doc.state;
  st.out = out;
  st.base = out ? std::ftell(out) : -1;
  if (out == nullptr || st.base < 0) st.base = 0;
  emit(st, "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  st.completeSize = st.offset;  // what a roll-back before the first end keeps
  return out != nullptr && st.ok;
}

void pdfAddPage(PdfDocument& doc, const Page& page, const RenderState& fonts) {
  if (!doc.state || page.width <= 0 || page.height <= 0) return;
  PdfState& st = *doc.state;
  // The paper's exact size where the page knows it (a COM-10 envelope is
  // 684 x 297 points, which its whole dots fall short of); the dots hang
  // from its top edge.
  const double widthPoints = page.widthPoints > 0 ? page.widthPoints : page.width * kPointsPerDot;
  const double heightPoints = page.heightPoints > 0 ? page.heightPoints : page.height * kPointsPerDot;
  std::string content =
      numbers({kPointsPerDot, 0, 0, kPointsPerDot, 0, heightPoints - page.height * kPointsPerDot}) + " cm\n";
  // A printer marks nothing outside its logical page (the edges nudged
  // inside it as an image's are, placeImage), but for the characters whose
  // cursor lies on it: those print whole, to the paper's edge. A page with
  // such a character keeps its logical page's clip inside q and Q, and
  // draws the character with the paper's width instead.
  const bool clipped = page.logicalWidth > 0 && page.logicalHeight > 0;
  const double clipBottom = page.height - page.logicalTop - page.logicalHeight + kImageNudge;
  const double clipHeight = page.logicalHeight - 2 * kImageNudge;
  const std::string logicalClip =
      numbers({page.logicalLeft + kImageNudge, clipBottom, page.logicalWidth - 2 * kImageNudge, clipHeight}) +
      " re W n\n";
  const std::string paperClip = numbers({0, clipBottom, static_cast<double>(page.width), clipHeight}) + " re W n\n";
  const size_t clipAt = content.size();
  if (clipped) content += logicalClip;
  bool grouped = false;  // the logical page's clip is inside q and Q
  bool wide = false;     // drawing with the paper's width
  auto clipTo = [&](bool paper) {
    if (!clipped || paper == wide) return;
    if (!grouped) {
      content.insert(clipAt, "q ");
      grouped = true;
    }
    content += "Q q " + (paper ? paperClip : logicalClip);
    wide = paper;
  };
  const double logicalRight = page.logicalLeft + page.logicalWidth;
  std::string formsUsed;
  PageImages images;
  // A page whose item list overflowed is drawn from its dots (and the items
  // kept, when its dots lack their text).
  const bool items = !page.itemsTruncated || page.dotsLackText;
  if (items) {
    std::string drawing, rules;
    // Rules in a row are one drawing (the FIM's bars recur as one form).
    auto flushRules = [&] {
      if (rules.empty()) return;
      clipTo(false);
      addDrawing(st, page, rules, content, formsUsed);
      rules.clear();
    };
    for (const PageItem& item : page.items) {
      drawing.clear();
      InkSpan ink;
      if (item.kind == ItemKind::rule) {
        ruleDrawing(st, page, item, drawing, images);
        if (images.content.empty() && rules.size() < kMaxSharedDrawing / 2) {
          rules += drawing;
          continue;
        }
      }
      flushRules();
      switch (item.kind) {
        case ItemKind::rule: break;  // drawn above
        case ItemKind::text: textDrawing(st, page, item, drawing, ink); break;
        case ItemKind::softText: softTextDrawing(st, page, fonts, item, drawing, formsUsed, ink); break;
        case ItemKind::raster: {
          const int rowBytes = (item.width + 7) / 8;
          if (item.width > 0 && item.height > 0 && item.bits.size() >= static_cast<size_t>(rowBytes) * item.height)
            placeImage(images, writeImage(st, item.bits.data(), item.width, item.height, rowBytes), item.x, item.y,
                       item.width, item.height, page.height);
          break;
        }
      }
      clipTo(ink.left < page.logicalLeft || ink.right > logicalRight);
      if (!drawing.empty()) addDrawing(st, page, drawing, content, formsUsed);
      if (!images.content.empty()) {
        content += images.content;
        images.content.clear();
      }
    }
    flushRules();
  }
  if (page.itemsTruncated && !page.bits.empty()) {
    // The dots hold the characters as printed: any outside the logical
    // page are shown.
    const long outside = inkCount(page, 0, 0, page.logicalLeft, page.height) +
                         inkCount(page, page.logicalLeft + page.logicalWidth, 0, page.width, page.height);
    clipTo(outside > 0);
    placeImage(images, writeImage(st, page.bits.data(), page.width, page.height, page.stride), 0, 0, page.width,
               page.height, page.height);
  }
  content += images.content;
  if (grouped) content += "Q\n";

  const int contents = st.nextObject++;
  writeStream(st, contents, content);
  if (st.group == 0) st.group = st.nextObject++;
  const int object = st.nextObject++;
  std::string dict = "<</Type/Page/Parent " + std::to_string(st.group) + " 0 R/MediaBox[0 0 " +
                     numbers({widthPoints, heightPoints}) + "]" +
                     (page.rotate != 0 ? "/Rotate " + std::to_string(page.rotate) : std::string()) + "/Contents " +
                     std::to_string(contents) + " 0 R/Resources ";
  if (images.resources.empty()) {
    dict += std::to_string(kResources) + " 0 R>>";
  } else {
    dict += "<</Font " + std::to_string(kFontDict) + " 0 R/XObject<<" + images.resources + formsUsed + ">>>>>>";
  }
  packObject(st, object, dict);
  st.groupKids.push_back(object);
  ++doc.pages;
}

bool pdfCheckpoint(PdfDocument& doc) {
  if (!doc.state) return false;
  PdfState& st = *doc.state;
  flushPacked(st);
  // Fonts: what they gained is marked written only once the end is.
  std::vector<std::pair<Type3Font*, std::bitset<256>>> softDone;
  for (auto& [key, f] : st.soft) {
    std::bitset<256> done = f->written;
    writeType3(st, *f, done);
    softDone.emplace_back(f.get(), done);
  }
  for (auto& [path, f] : st.ttf)
    if (f->face) writeTrueType(st, *f);
  writeObject(st, kFontDict, fontDictionary(st));
  writeObject(st, kFormDict, formDictionary(st));
  std::vector<std::pair<int, int>> groups = st.groups;
  if (st.group != 0) {
    std::string kids;
    for (int k : st.groupKids) kids += std::to_string(k) + " 0 R ";
    writeObject(st, st.group,
                "<</Type/Pages/Parent " + std::to_string(kRootPages) + " 0 R/Kids[" + kids + "]/Count " +
                    std::to_string(st.groupKids.size()) + ">>");
    groups.emplace_back(st.group, static_cast<int>(st.groupKids.size()));
  }
  std::string kids;
  int count = 0;
  for (const auto& [node, pages] : groups) {
    kids += std::to_string(node) + " 0 R ";
    count += pages;
  }
  writeObject(st, kRootPages, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(count) + ">>");
  if (!st.hasEnd) {
    writeObject(st, kCatalog, "<</Type/Catalog/Pages " + std::to_string(kRootPages) + " 0 R>>");
    writeObject(st, kResources,
                "<</Font " + std::to_string(kFontDict) + " 0 R/XObject " + std::to_string(kFormDict) +
                    " 0 R/ProcSet[/PDF/Text/ImageB]>>");
    writeObject(st, kInfo, "<</Creator(Brevix)/Producer(Brevix)/Title(Brevix printer output)>>");
  }
  const uint64_t lastXref = st.lastXref;
  writeXref(st);
  if (st.ok && std::fflush(st.out) != 0) st.ok = false;
  if (!st.ok) {
    const int error = errno;  // the failed write's, for the caller's message
    st.lastXref = lastXref;
    pdfRollBack(doc);
    errno = error;
    return false;
  }
  for (auto& [f, done] : softDone) f->written = done;
  for (auto& [path, f] : st.ttf) {
    if (!f->face) continue;
    f->fileWritten = true;
    f->writtenGlyphs = f->glyphs.size();
  }
  st.groups = std::move(groups);
  st.totalPages = count;
  st.hasEnd = true;
  st.completeSize = st.offset;
  forgetSinceEnd(st);
  return true;
}

bool pdfRollBack(PdfDocument& doc) {
  if (!doc.state) return false;
  PdfState& st = *doc.state;
  // Forms made since the end are gone with the bytes that held them.
  for (const std::string& drawing : st.newForms) {
    st.drawings.erase(drawing);
    --st.forms;
  }
  for (const auto& [font, code] : st.newBars) font->bars[static_cast<size_t>(code)] = 0;
  forgetSinceEnd(st);
  doc.pages = st.totalPages;
  st.ok = true;
  std::fflush(st.out);
  const off_t keep = static_cast<off_t>(st.base) + static_cast<off_t>(st.completeSize);
  st.offset = st.completeSize;
  if (ftruncate(fileno(st.out), keep) != 0 || std::fseek(st.out, static_cast<long>(keep), SEEK_SET) != 0) {
    st.ok = false;
    return false;
  }
  return true;
}

long pdfCompleteSize(const PdfDocument& doc) { return doc.state ? static_cast<long>(doc.state->completeSize) : 0; }

bool pdfFinish(PdfDocument& doc) {
  if (!doc.state) return false;
  const bool ok = pdfCheckpoint(doc);
  doc.state.reset();
  return ok;
}

}  // namespace render
