// softfont_builder.cpp - makes a landscape PCL bitmap soft font (.SFL) from
// a TrueType font with FreeType.
//
// The output is what the printer takes after a font ID command:
//   ESC )s64W  + a 64-byte bitmap font header (format 0)
//   for every code page 437 character 32-254 the source font has:
//   ESC *c#E   (character code)
//   ESC (s#W   + a 16-byte character descriptor (format 4, class 1) and the
//               1-bit raster, rotated for landscape.
//
// Landscape glyphs are stored in the printer's raster direction: the glyph
// is turned 90 degrees counterclockwise, so the raster's first row is the
// glyph's rightmost column and each row's bits run from the glyph's top
// down to its bottom. The offsets are measured on the physical page: the
// left offset is minus the glyph's height above the baseline, the top
// offset the distance from the pen position to the glyph's last column.
//
// The cell's height is the font's own line (ascender to descender) grown to
// hold every letter; the characters that join lines (box drawing, blocks)
// are cut to it, so that at single spacing they meet the next line.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/cp437.h"

namespace {

constexpr int kHeaderSize = 64;       // font header format 0
constexpr int kDescriptorSize = 16;   // character descriptor format 4
constexpr int kFirstCode = 32;
constexpr int kLastCode = 254;
constexpr int kSymbolSetPc8 = 10 * 32 + ('U' - 64);  // "10U"
constexpr int kMaxCharData = 32767;   // one ESC (s#W block

// Header field offsets (font header format 0).
enum HeaderField : int {
    hdrDescriptorSize = 0,   // UINT16, 64
    hdrFormat = 2,           // 0: PCL bitmap
    hdrFontType = 3,         // 2: all 256 codes (PC-8)
    hdrStyleMsb = 4,
    hdrBaseline = 6,         // UINT16 dots, cell top to baseline
    hdrCellWidth = 8,        // UINT16 dots
    hdrCellHeight = 10,      // UINT16 dots
    hdrOrientation = 12,     // 1: landscape
    hdrSpacing = 13,         // 0 fixed, 1 proportional
    hdrSymbolSet = 14,       // UINT16
    hdrPitch = 16,           // UINT16 quarter dots (default HMI)
    hdrHeight = 18,          // UINT16 quarter dots (point size)
    hdrXHeight = 20,         // UINT16 quarter dots
    hdrWidthType = 22,
    hdrStyleLsb = 23,
    hdrStrokeWeight = 24,    // SINT8, 0 medium, 3 bold
    hdrTypefaceLsb = 25,
    hdrTypefaceMsb = 26,
    hdrSerifStyle = 27,
    hdrQuality = 28,         // 2: letter quality
    hdrPlacement = 29,
    hdrUnderlineDistance = 30,  // SINT8 dots from the baseline, below < 0
    hdrUnderlineHeight = 31,    // UINT8 dots
    hdrTextHeight = 32,      // UINT16 quarter dots, line spacing
    hdrTextWidth = 34,       // UINT16 quarter dots, average width
    hdrFirstCode = 36,
    hdrLastCode = 38,
    hdrPitchExtended = 40,
    hdrHeightExtended = 41,
    hdrCapHeight = 42,
    hdrFontNumber = 44,      // UINT32
    hdrFontName = 48,        // 16 characters
};

// Serif style byte values used here.
constexpr int kSerifStyleSansSquare = 64 + 0;  // sans serif, square
constexpr int kSerifStyleBracket = 128 + 6;    // serif, bracket

struct Options {
    std::string input;
    std::string output;
    std::string name;       // empty: from the source font
    double points = 0;
    int dpi = 300;
    int typeface = -1;      // -1: 5 (Times) for serif, 4 (Helvetica) for sans
    int serif = -1;         // -1: guessed from the family name, 0 sans, 1 serif
    int weight = 99;        // 99: from the source font's style
    bool quiet = false;
};

// One glyph as FreeType draws it upright: cols x rows bits, row 0 the top.
struct Glyph {
    int code = 0;
    int left = 0;      // pen to the first column, dots
    int top = 0;       // baseline to the first row, dots (up is positive)
    int cols = 0;
    int rows = 0;
    int advanceQuarterDots = 0;
    std::vector<uint8_t> bits;  // rows * cols, 0 or 1
    bool at(int r, int c) const { return bits[static_cast<size_t>(r) * cols + c] != 0; }
};

constexpr const char* kHelp =
    "Usage: softfont_builder --font FILE.ttf --points N --output FILE.SFL [options]\n"
    "\n"
    "Makes a landscape PCL bitmap soft font at 300 dots per inch from a TrueType\n"
    "(or other FreeType-readable) font. Every code page 437 character from 32 to\n"
    "254 that the source font has is included; the symbol set is PC-8 (10U).\n"
    "\n"
    "Options:\n"
    "  --font FILE       source font file\n"
    "  --points N        point size, 2 to 144 (decimals allowed, e.g. 10.5)\n"
    "  --output FILE     soft font file to write\n"
    "  --name TEXT       font name in the header (16 characters at most;\n"
    "                    default: the source font's family and style)\n"
    "  --bold            stroke weight bold (3)\n"
    "  --medium          stroke weight medium (0)\n"
    "  --weight N        stroke weight -7 to 7 (default: bold for a bold source)\n"
    "  --serif           mark the font as serif (bracket serifs)\n"
    "  --sans            mark the font as sans serif\n"
    "                    (default: sans when the family name says \"Sans\")\n"
    "  --typeface N      typeface number 0-65535 (default 5 for serif, 4 for sans)\n"
    "  --quiet           print nothing on success\n"
    "  --help            this text\n";

void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void append(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

std::string escapeCommand(const char* body, long value, char terminator) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1B%s%ld%c", body, value, terminator);
    return buf;
}

bool parseInt(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

// Returns 0 to go on, 1 for an error, 2 after --help.
int parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "softfont_builder: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 2;
        } else if (arg == "--font") {
            const char* v = value("--font");
            if (!v) return 1;
            opt.input = v;
        } else if (arg == "--output") {
            const char* v = value("--output");
            if (!v) return 1;
            opt.output = v;
        } else if (arg == "--name") {
            const char* v = value("--name");
            if (!v) return 1;
            opt.name = v;
            if (opt.name.size() > 16) {
                std::fprintf(stderr, "softfont_builder: --name is longer than 16 characters\n");
                return 1;
            }
        } else if (arg == "--points") {
            const char* v = value("--points");
            if (!v) return 1;
            char* end = nullptr;
            opt.points = std::strtod(v, &end);
            if (end == v || *end != '\0' || !(opt.points >= 2 && opt.points <= 144)) {
                std::fprintf(stderr, "softfont_builder: --points must be a number from 2 to 144, not \"%s\"\n", v);
                return 1;
            }
        } else if (arg == "--typeface") {
            const char* v = value("--typeface");
            if (!v) return 1;
            if (!parseInt(v, 0, 65535, n)) {
                std::fprintf(stderr, "softfont_builder: --typeface must be 0 to 65535, not \"%s\"\n", v);
                return 1;
            }
            opt.typeface = static_cast<int>(n);
        } else if (arg == "--weight") {
            const char* v = value("--weight");
            if (!v) return 1;
            if (!parseInt(v, -7, 7, n)) {
                std::fprintf(stderr, "softfont_builder: --weight must be -7 to 7, not \"%s\"\n", v);
                return 1;
            }
            opt.weight = static_cast<int>(n);
        } else if (arg == "--bold") {
            opt.weight = 3;
        } else if (arg == "--medium") {
            opt.weight = 0;
        } else if (arg == "--serif") {
            opt.serif = 1;
        } else if (arg == "--sans") {
            opt.serif = 0;
        } else if (arg == "--quiet") {
            opt.quiet = true;
        } else {
            std::fprintf(stderr, "softfont_builder: unknown argument \"%s\" (see --help)\n", arg.c_str());
            return 1;
        }
    }
    if (opt.input.empty() || opt.output.empty() || opt.points == 0) {
        std::fprintf(stderr, "softfont_builder: --font, --points and --output are required (see --help)\n");
        return 1;
    }
    return 0;
}

// FreeType's objects, released in reverse order however the build ends.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

long roundDiv(long value, long divisor) {
    return value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor);
}

// Cuts blank rows and columns so the raster holds only inked bits.
void trimGlyph(Glyph& g) {
    int top = 0, bottom = g.rows - 1, first = 0, last = g.cols - 1;
    auto rowBlank = [&](int r) {
        for (int c = 0; c < g.cols; ++c) if (g.at(r, c)) return false;
        return true;
    };
    auto colBlank = [&](int c) {
        for (int r = 0; r < g.rows; ++r) if (g.at(r, c)) return false;
        return true;
    };
    while (top <= bottom && rowBlank(top)) ++top;
    while (bottom >= top && rowBlank(bottom)) --bottom;
    if (top > bottom) {
        g.rows = g.cols = 0;
        g.bits.clear();
        return;
    }
    while (colBlank(first)) ++first;
    while (colBlank(last)) --last;
    std::vector<uint8_t> trimmed;
    for (int r = top; r <= bottom; ++r)
        for (int c = first; c <= last; ++c) trimmed.push_back(g.at(r, c) ? 1 : 0);
    g.top -= top;
    g.left += first;
    g.rows = bottom - top + 1;
    g.cols = last - first + 1;
    g.bits = std::move(trimmed);
}

// Keeps only the rows from ascent dots above the baseline to descent dots
// below it.
void clipGlyph(Glyph& g, long ascent, long descent) {
    if (g.rows == 0) return;
    const int from = static_cast<int>(std::max<long>(0, g.top - ascent));
    const int to = static_cast<int>(std::min<long>(g.rows, g.top + descent));
    if (from == 0 && to == g.rows) return;
    std::vector<uint8_t> kept;
    for (int r = from; r < to; ++r)
        for (int c = 0; c < g.cols; ++c) kept.push_back(g.at(r, c) ? 1 : 0);
    g.top -= from;
    g.rows = std::max(0, to - from);
    g.bits = std::move(kept);
    if (g.rows == 0) g.cols = 0;
    trimGlyph(g);
}

// Box drawing, shades, blocks and the integral halves join the lines above
// and below: they fill the cell from top to bottom, never set its height.
bool joinsLines(int code) { return (code >= 0xB0 && code <= 0xDF) || code == 0xF4 || code == 0xF5; }

bool loadGlyph(FT_Face face, int code, Glyph& g) {
    uint32_t unicode = cp437ToUnicode[code];
    if (FT_Get_Char_Index(face, unicode) == 0) return false;
    if (FT_Load_Char(face, unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.code = code;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.cols = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    // linearHoriAdvance is the unhinted advance in 16.16 pixels.
    g.advanceQuarterDots = static_cast<int>(roundDiv(static_cast<long>(slot->linearHoriAdvance) * 4, 65536));
    g.bits.assign(static_cast<size_t>(g.cols) * g.rows, 0);
    for (int r = 0; r < g.rows; ++r) {
        const uint8_t* line = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (int c = 0; c < g.cols; ++c) {
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[c >> 3] & (0x80 >> (c & 7))) != 0
                                                          : line[c] >= 128;
            g.bits[static_cast<size_t>(r) * g.cols + c] = on ? 1 : 0;
        }
    }
    trimGlyph(g);
    return true;
}

// Character descriptor and landscape raster of one glyph.
std::vector<uint8_t> characterData(const Glyph& g) {
    // A blank glyph (the space) still needs a raster: one empty dot.
    int width = g.rows > 0 ? g.rows : 1;    // physical x extent
    int height = g.cols > 0 ? g.cols : 1;   // physical y extent
    int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> out(kDescriptorSize + static_cast<size_t>(rowBytes) * height, 0);
    out[0] = 4;   // format: LaserJet family raster
    out[1] = 0;   // not a continuation
    out[2] = 14;  // descriptor size after the first two bytes
    out[3] = 1;   // class: uncompressed bitmap
    out[4] = 1;   // orientation: landscape
    out[5] = 0;
    put16(out, 6, g.rows > 0 ? -g.top : 0);                 // left offset
    put16(out, 8, g.cols > 0 ? g.left + g.cols - 1 : 0);     // top offset
    put16(out, 10, width);
    put16(out, 12, height);
    put16(out, 14, g.advanceQuarterDots);
    // Raster row k is the glyph's column cols-1-k; bit j its row j.
    for (int k = 0; k < g.cols; ++k) {
        uint8_t* row = out.data() + kDescriptorSize + static_cast<size_t>(k) * rowBytes;
        for (int j = 0; j < g.rows; ++j) {
            if (g.at(j, g.cols - 1 - k)) row[j >> 3] |= static_cast<uint8_t>(0x80 >> (j & 7));
        }
    }
    return out;
}

std::string defaultName(FT_Face face) {
    std::string name = face->family_name ? face->family_name : "Soft font";
    for (const char* prefix : {"Liberation "}) {
        if (name.rfind(prefix, 0) == 0) name.erase(0, std::strlen(prefix));
    }
    if (face->style_name && std::strcmp(face->style_name, "Regular") != 0) {
        name += ' ';
        name += face->style_name;
    }
    for (char& ch : name) {
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '?';
    }
    if (name.size() > 16) name.resize(16);
    return name;
}

int clampInt(long v, long lo, long hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "softfont_builder: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "softfont_builder: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
    }
    return ok;
}

int build(const Options& opt) {
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        std::fprintf(stderr, "softfont_builder: FreeType could not start\n");
        return 1;
    }
    std::FILE* probe = std::fopen(opt.input.c_str(), "rb");
    if (!probe) {
        std::fprintf(stderr, "softfont_builder: cannot open %s: %s\n", opt.input.c_str(), std::strerror(errno));
        return 1;
    }
    std::fclose(probe);
    if (FT_New_Face(ft.library, opt.input.c_str(), 0, &ft.face) != 0) {
        std::fprintf(stderr, "softfont_builder: %s is not a font FreeType can read\n", opt.input.c_str());
        return 1;
    }
    FT_Face face = ft.face;
    if (!FT_IS_SCALABLE(face)) {
        std::fprintf(stderr, "softfont_builder: %s is not a scalable font\n", opt.input.c_str());
        return 1;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        std::fprintf(stderr, "softfont_builder: %s has no Unicode character map\n", opt.input.c_str());
        return 1;
    }
    FT_F26Dot6 size26 = static_cast<FT_F26Dot6>(std::lround(opt.points * 64));
    if (FT_Set_Char_Size(face, 0, size26, opt.dpi, opt.dpi) != 0) {
        std::fprintf(stderr, "softfont_builder: cannot set %.1f points on %s\n", opt.points, opt.input.c_str());
        return 1;
    }

    std::vector<Glyph> glyphs;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        Glyph g;
        if (loadGlyph(face, code, g)) glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        std::fprintf(stderr, "softfont_builder: %s has none of the code page 437 characters\n", opt.input.c_str());
        return 1;
    }

    // Cell: tall and wide enough for every glyph and the font's own line.
    const FT_Size_Metrics& m = face->size->metrics;
    long ascent = roundDiv(m.ascender, 64);
    long descent = roundDiv(-m.descender, 64);
    long cellWidth = 1;
    long totalAdvance = 0;
    int spaceAdvance = 0;
    long xHeight = 0;
    for (const Glyph& g : glyphs) {
        if (g.rows > 0 && !joinsLines(g.code)) {
            ascent = std::max<long>(ascent, g.top);
            descent = std::max<long>(descent, g.rows - g.top);
        }
        if (g.rows > 0) cellWidth = std::max<long>(cellWidth, g.left + g.cols);
        cellWidth = std::max<long>(cellWidth, roundDiv(g.advanceQuarterDots, 4));
        totalAdvance += g.advanceQuarterDots;
        if (g.code == ' ') spaceAdvance = g.advanceQuarterDots;
        if (g.code == 'x') xHeight = g.top;
    }
    for (Glyph& g : glyphs) {
        if (joinsLines(g.code)) clipGlyph(g, ascent, descent);
    }
    bool fixed = FT_IS_FIXED_WIDTH(face);
    if (spaceAdvance == 0) spaceAdvance = static_cast<int>(totalAdvance / static_cast<long>(glyphs.size()));
    if (fixed) spaceAdvance = glyphs.front().advanceQuarterDots;

    std::string family = face->family_name ? face->family_name : "";
    bool serif = opt.serif >= 0 ? opt.serif == 1 : family.find("Sans") == std::string::npos;
    int weight = opt.weight != 99 ? opt.weight : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 3 : 0);
    int typeface = opt.typeface >= 0 ? opt.typeface : (serif ? 5 : 4);
    std::string name = opt.name.empty() ? defaultName(face) : opt.name;

    long underlinePos = roundDiv(FT_MulFix(face->underline_position, m.y_scale), 64);
    long underlineThick = std::max<long>(1, roundDiv(FT_MulFix(face->underline_thickness, m.y_scale), 64));

    std::vector<uint8_t> header(kHeaderSize, 0);
    put16(header, hdrDescriptorSize, kHeaderSize);
    header[hdrFormat] = 0;
    header[hdrFontType] = 2;
    header[hdrStyleMsb] = 0;
    put16(header, hdrBaseline, clampInt(ascent, 0, 65535));
    put16(header, hdrCellWidth, clampInt(cellWidth, 1, 65535));
    put16(header, hdrCellHeight, clampInt(ascent + descent, 1, 65535));
    header[hdrOrientation] = 1;
    header[hdrSpacing] = fixed ? 0 : 1;
    put16(header, hdrSymbolSet, kSymbolSetPc8);
    put16(header, hdrPitch, clampInt(spaceAdvance, 1, 65535));
    put16(header, hdrHeight, clampInt(std::lround(opt.points * opt.dpi / 72.0 * 4), 1, 65535));
    put16(header, hdrXHeight, clampInt(xHeight * 4, 0, 65535));
    header[hdrWidthType] = 0;
    header[hdrStyleLsb] = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;  // posture
    header[hdrStrokeWeight] = static_cast<uint8_t>(static_cast<int8_t>(weight));
    header[hdrTypefaceLsb] = static_cast<uint8_t>(typeface & 0xFF);
    header[hdrTypefaceMsb] = static_cast<uint8_t>(typeface >> 8);
    header[hdrSerifStyle] = static_cast<uint8_t>(serif ? kSerifStyleBracket : kSerifStyleSansSquare);
    header[hdrQuality] = 2;
    header[hdrPlacement] = 0;
    // Distance to the top of the underline; FreeType gives its centre.
    header[hdrUnderlineDistance] = static_cast<uint8_t>(static_cast<int8_t>(
        clampInt(underlinePos + underlineThick / 2, -128, 127)));
    header[hdrUnderlineHeight] = static_cast<uint8_t>(clampInt(underlineThick, 1, 255));
    put16(header, hdrTextHeight, clampInt(roundDiv(m.height * 4, 64), 1, 65535));
    put16(header, hdrTextWidth, clampInt(totalAdvance / static_cast<long>(glyphs.size()), 1, 65535));
    put16(header, hdrFirstCode, glyphs.front().code);
    put16(header, hdrLastCode, glyphs.back().code);
    header[hdrPitchExtended] = 0;
    header[hdrHeightExtended] = 0;
    put16(header, hdrCapHeight, 0);
    for (int i = 0; i < 16; ++i) {
        header[hdrFontName + i] = i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i]) : ' ';
    }

    std::vector<uint8_t> out;
    append(out, escapeCommand(")s", kHeaderSize, 'W'));
    out.insert(out.end(), header.begin(), header.end());
    for (const Glyph& g : glyphs) {
        std::vector<uint8_t> data = characterData(g);
        if (data.size() > kMaxCharData) {
            std::fprintf(stderr, "softfont_builder: character %d is too large at %.1f points\n", g.code,
                         opt.points);
            return 1;
        }
        append(out, escapeCommand("*c", g.code, 'E'));
        append(out, escapeCommand("(s", static_cast<long>(data.size()), 'W'));
        out.insert(out.end(), data.begin(), data.end());
    }
    if (!writeFile(opt.output, out)) return 1;
    if (!opt.quiet) {
        std::printf("%s: %zu characters, %zu bytes, cell %ldx%ld, baseline %ld\n", opt.output.c_str(),
                    glyphs.size(), out.size(), cellWidth, ascent + descent, ascent);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    int r = parseArgs(argc, argv, opt);
    if (r == 2) return 0;
    if (r != 0) return 1;
    return build(opt);
}
