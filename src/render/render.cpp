// render.cpp - the push parser of PCL's escape sequence syntax and the
// commands it carries out: page set-up, cursor moves, fonts, rules, raster
// graphics and macros. Commands it does not know are passed over by the
// syntax alone, with any binary data they announce.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"

namespace render {

namespace {

constexpr uint8_t kEsc = 27;
constexpr double kDotsPerDecipoint = 300.0 / 720.0;

// Where the bytes after a ...#W command (or ESC &p#X) go.
enum BinaryKind : uint8_t {
  binarySkip = 0,
  binaryFontHeader,
  binaryCharacter,
  binaryRasterRow,
  binaryTransparent,
};

int clampInt(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // also NaN
  if (v > hi) return hi;
  return static_cast<int>(v);
}

int roundInt(double v) { return clampInt(std::lround(std::clamp(v, -1e9, 1e9)), -1000000000, 1000000000); }

// One parsed group: ESC, parameter, group, value, letter (made upper case).
struct Command {
  uint8_t parameter;
  uint8_t group;
  uint8_t letter;
  double value;
  bool hasValue;
  bool relative;  // the value had a sign
  int whole() const { return clampInt(std::trunc(value), -32767, 32767); }
};

void resetEnvironment(RenderState& state) { state.env = Environment{}; }

// A command that changes the sheet ends a page that has marks on it.
void changeSheet(RenderState& state) {
  if (state.pageMarked) {
    endPage(state, false);
  } else {
    if (state.raster.active) rasterEnd(state);
    startPage(state);
    homeCursor(state);
  }
}

void printerReset(RenderState& state) {
  endPage(state, false);
  deleteTemporaryFonts(state);
  for (auto it = state.macros.begin(); it != state.macros.end();) {
    if (it->second.permanent) {
      ++it;
    } else {
      state.macroBytes -= it->second.bytes ? it->second.bytes->size() : 0;
      it = state.macros.erase(it);
    }
  }
  state.defining = false;
  state.definition.reset();
  state.overlayMacro = -1;
  state.fontIdCommand = 0;
  state.charCode = 0;
  state.macroId = 0;
  state.cursorStack.clear();
  resetEnvironment(state);
  startPage(state);
  homeCursor(state);
}

// [SECTION] macros ------------------------------------------------------------

void runMacro(RenderState& state, int id, bool call) {
  auto found = state.macros.find(id);
  if (found == state.macros.end() || !found->second.bytes) return;
  // Held here: the macro may delete itself while it runs.
  const std::shared_ptr<std::vector<uint8_t>> bytes = found->second.bytes;
  if (state.macroDepth >= kMaxMacroDepth) return;
  if (state.macroDepth > 0) {
    if (bytes->size() > state.macroAllowance) return;
    state.macroAllowance -= bytes->size();
    if (!payMacroWork(state, kMacroRunCost)) return;
  }
  ParseState outer = std::move(state.parse);
  const Environment saved = state.env;
  state.parse = ParseState{};
  ++state.macroDepth;
  const std::vector<uint8_t>& run = *bytes;
  for (size_t i = 0; i < run.size() && state.macroAllowance > 0; ++i) {
    ParseState& p = state.parse;
    if (p.mode == ParseMode::binary && p.binaryKind == binarySkip && !state.defining && p.binaryLeft > 1) {
      // Skipped data goes by at once: only its last byte needs the parser.
      const size_t skip = std::min(static_cast<size_t>(p.binaryLeft - 1), run.size() - i);
      p.binaryLeft -= static_cast<long>(skip);
      i += skip;
      if (i >= run.size()) break;
    }
    renderByte(state, run[i]);
  }
  --state.macroDepth;
  if (state.raster.active && state.parse.mode == ParseMode::binary) rasterEnd(state);
  state.parse = std::move(outer);
  if (call) {
    // A called macro leaves the environment as it found it, but for the
    // sheet: a page it ended stays ended.
    Environment restored = saved;
    restored.orientation = state.env.orientation;
    restored.pageSizeCode = state.env.pageSizeCode;
    state.env = restored;
  }
}

void finishDefinition(RenderState& state) {
  state.defining = false;
  auto bytes = std::move(state.definition);
  if (!bytes || state.definitionOverflow) return;
  bytes->resize(std::min(bytes->size(), state.definitionEscAt));
  auto old = state.macros.find(state.definingId);
  if (old != state.macros.end()) {
    state.macroBytes -= old->second.bytes ? old->second.bytes->size() : 0;
    state.macros.erase(old);
  }
  if (static_cast<int>(state.macros.size()) >= kMaxMacros ||
      state.macroBytes + bytes->size() > kMaxAllMacroBytes)
    return;  // no room: the printer's memory is full
  state.macroBytes += bytes->size();
  bytes->shrink_to_fit();
  state.macros[state.definingId] = Macro{false, std::move(bytes)};
}

void deleteMacro(RenderState& state, std::map<int, Macro>::iterator it) {
  state.macroBytes -= it->second.bytes ? it->second.bytes->size() : 0;
  if (state.overlayMacro == it->first) state.overlayMacro = -1;
  state.macros.erase(it);
}

void macroControl(RenderState& state, int operation) {
  switch (operation) {
    case 0:  // start a definition
      state.defining = true;
      state.definingId = state.macroId;
      state.definition = std::make_shared<std::vector<uint8_t>>();
      state.definitionEscAt = 0;
      state.definitionOverflow = false;
      break;
    case 1: break;  // stop: handled before, only meaningful while defining
    case 2: runMacro(state, state.macroId, false); break;  // execute
    case 3: runMacro(state, state.macroId, true); break;   // call
    case 4: state.overlayMacro = state.macroId; break;     // overlay on every page
    case 5: state.overlayMacro = -1; break;
    case 6:  // delete all
      while (!state.macros.empty()) deleteMacro(state, state.macros.begin());
      break;
    case 7:  // delete the temporary ones
      for (auto it = state.macros.begin(); it != state.macros.end();) {
        auto next = std::next(it);
        if (!it->second.permanent) deleteMacro(state, it);
        it = next;
      }
      break;
    case 8: {
      auto it = state.macros.find(state.macroId);
      if (it != state.macros.end()) deleteMacro(state, it);
      break;
    }
    case 9:
    case 10: {
      auto it = state.macros.find(state.macroId);
      if (it != state.macros.end()) it->second.permanent = operation == 10;
      break;
    }
    default: break;
  }
}

// [SECTION] commands ----------------------------------------------------------

// Moves along one axis: a signed value is relative, any other counts from
// origin (the top margin for vertical positions, the logical page's left
// edge for horizontal ones).
double moveTo(double current, const Command& c, double unit, double origin = 0) {
  const double v = std::clamp(c.value, -1e6, 1e6) * unit;
  return c.relative ? current + v : origin + v;
}

void setOrientation(RenderState& state, int orientation) {
  if (orientation < 0 || orientation > 3) return;
  changeSheet(state);
  state.env.orientation = orientation;
  state.env.leftMargin = 0;
  state.env.topMargin = 150;  // half an inch
  startPage(state);
  homeCursor(state);
}

void setPageSize(RenderState& state, int code) {
  if (findPageSize(code) == nullptr) return;
  changeSheet(state);
  state.env.pageSizeCode = code;
  state.env.leftMargin = 0;
  state.env.topMargin = 150;  // a page size puts the margins back to half an inch, as an orientation does
  startPage(state);
  homeCursor(state);
}

void fontAttributeChanged(RenderState& state) {
  state.env.selectedFontId = -1;
  // A printer steps a fixed pitch in whole dots: 27 at 10.91 characters an
  // inch, 23 at 13.33. An explicit HMI (ESC &k#H) stays as given.
  if (state.env.request.spacing == 0 && state.env.request.pitch > 0)
    state.env.hmi = std::max(1.0, std::round(300.0 / state.env.request.pitch));
}

void selectFontById(RenderState& state, int id) {
  auto found = state.fonts.find(id);
  if (found == state.fonts.end() || !found->second.hasHeader) return;  // the current font stays
  const SoftFont& font = found->second;
  state.env.selectedFontId = id;
  if (font.spacing == 0 && font.pitch > 0) state.env.hmi = font.pitch / 4.0;
}

uint8_t binaryKindFor(const Command& c) {
  if (c.parameter == ')' && c.group == 's' && c.letter == 'W') return binaryFontHeader;
  if (c.parameter == '(' && c.group == 's' && c.letter == 'W') return binaryCharacter;
  if (c.parameter == '*' && c.group == 'b' && c.letter == 'W') return binaryRasterRow;
  if (c.parameter == '&' && c.group == 'p' && c.letter == 'X') return binaryTransparent;
  return binarySkip;
}

bool takesData(const Command& c) {
  return c.letter == 'W' || (c.parameter == '&' && c.group == 'p' && c.letter == 'X');
}

void commandAmpersand(RenderState& state, const Command& c) {
  Environment& env = state.env;
  const int v = c.whole();
  switch (c.group) {
    case 'l':
      // An overlay is drawn while its page ends: it cannot change the sheet.
      if (state.inOverlay && (c.letter == 'A' || c.letter == 'O' || c.letter == 'H')) break;
      switch (c.letter) {
        case 'A': setPageSize(state, v); break;
        case 'O': setOrientation(state, v); break;
        case 'H':  // paper source: a marked page goes out first
          if (state.pageMarked) endPage(state, false);
          env.paperSource = v;
          state.page.paperSource = v;
          break;
        case 'X':
          if (v >= 1) env.copies = std::min(v, 999);
          state.page.copies = env.copies;
          break;
        case 'E': env.topMargin = std::max(0, v) * env.vmi; break;
        case 'F': env.textLength = std::max(0, v); break;
        case 'D':
          if (c.value > 0 && c.value <= 48) env.vmi = 300.0 / c.value;
          break;
        case 'C':
          if (c.value >= 0 && c.value <= 336) env.vmi = c.value * 300.0 / 48.0;
          break;
        default: break;  // registration, media, duplex, bins, perforation skip
      }
      break;
    case 'a':
      switch (c.letter) {
        case 'H': state.x = std::max(0.0, moveTo(state.x, c, kDotsPerDecipoint)); break;
        case 'V': state.y = std::max(0.0, moveTo(state.y, c, kDotsPerDecipoint, env.topMargin)); break;
        case 'C': state.x = std::max(0.0, c.relative ? state.x + c.value * env.hmi : c.value * env.hmi); break;
        case 'R':
          state.y = std::max(0.0, c.relative ? state.y + c.value * env.vmi
                                             : env.topMargin + (std::max(0.0, c.value) + 0.75) * env.vmi);
          break;
        case 'L': env.leftMargin = roundInt(std::max(0, v) * env.hmi); break;
        default: break;  // right margin, print direction
      }
      break;
    case 'k':
      if (c.letter == 'H' && c.value >= 0) env.hmi = std::min(c.value, 1e4) * 300.0 / 120.0;
      if (c.letter == 'G' && v >= 0 && v <= 3) env.lineTermination = v;
      break;
    case 'f':
      if (c.letter == 'Y') state.macroId = v;
      if (c.letter == 'X') macroControl(state, v);
      if (c.letter == 'S') {
        if (v == 0 && state.cursorStack.size() < 20) state.cursorStack.emplace_back(state.x, state.y);
        if (v == 1 && !state.cursorStack.empty()) {
          state.x = state.cursorStack.back().first;
          state.y = state.cursorStack.back().second;
          state.cursorStack.pop_back();
        }
      }
      break;
    default: break;
  }
}

// The bytes of page a rule at the cursor covers, clipped to the page.
uint64_t ruleBytes(const RenderState& state) {
  const uint64_t w = std::min(state.env.ruleWidth, state.page.width);
  const uint64_t h = std::min(state.env.ruleHeight, state.page.height);
  return w * h / 8;
}

void commandStar(RenderState& state, const Command& c) {
  Environment& env = state.env;
  const int v = c.whole();
  switch (c.group) {
    case 'p':
      if (c.letter == 'X') state.x = std::max(0.0, moveTo(state.x, c, 1.0));
      if (c.letter == 'Y') state.y = std::max(0.0, moveTo(state.y, c, 1.0, env.topMargin));
      break;
    case 'c':
      switch (c.letter) {
        case 'A': env.ruleWidth = std::max(0, v); break;
        case 'B': env.ruleHeight = std::max(0, v); break;
        case 'H': env.ruleWidth = std::max(0, roundInt(c.value * kDotsPerDecipoint)); break;
        case 'V': env.ruleHeight = std::max(0, roundInt(c.value * kDotsPerDecipoint)); break;
        case 'G': env.patternId = std::max(0, v); break;
        case 'P':
          if (v >= 0 && v <= 5 && payMacroWork(state, kMacroDrawCost + kMacroRuleByteCost * ruleBytes(state)))
            fillRule(state, pageX(state, state.x), pageY(state, state.y), env.ruleWidth, env.ruleHeight,
                     static_cast<Fill>(v), env.patternId);
          break;
        case 'D': state.fontIdCommand = v; break;
        case 'E': state.charCode = v; break;
        case 'F': softFontControl(state, v); break;
        default: break;  // picture frame, pattern control
      }
      break;
    case 't':
      if (c.letter == 'R' && !state.raster.active) {
        static constexpr int kResolutions[] = {75, 100, 150, 200, 300, 600};
        for (int r : kResolutions)
          if (r == v) env.rasterResolution = v;
      }
      break;
    case 'r':
      if (c.letter == 'A') rasterStart(state, v);
      if (c.letter == 'B' || c.letter == 'C') {
        rasterEnd(state);
        if (c.letter == 'C') env.rasterCompression = 0;
      }
      if (c.letter == 'F' && (v == 0 || v == 3) && !state.raster.active) env.rasterPresentation = v;
      break;
    case 'b':
      if (c.letter == 'M' && v >= 0 && v <= 3) env.rasterCompression = v;
      if (c.letter == 'Y' && state.raster.active && v > 0) {
        state.raster.rows = std::min(state.raster.rows + std::min(v, 32767), kMaxRasterRows);
        state.raster.seed.clear();
      }
      break;
    default: break;
  }
}

void commandFont(RenderState& state, const Command& c) {
  FontRequest& request = state.env.request;
  if (c.parameter == ')') return;  // the secondary font is never shifted in
  if (c.group == 0) {
    if (c.letter == 'X') {
      selectFontById(state, c.whole());
    } else if (c.letter == '@') {
      request = FontRequest{};  // the default font
      fontAttributeChanged(state);
    } else if (c.letter >= 'A' && c.letter <= 'Z') {
      request.symbolSet = std::max(0, c.whole()) * 32 + (c.letter - 64);
      fontAttributeChanged(state);
    }
    return;
  }
  if (c.group != 's') return;
  switch (c.letter) {
    case 'P': request.spacing = c.whole() == 1 ? 1 : 0; break;
    case 'H':
      if (c.value > 0) request.pitch = std::min(c.value, 1000.0);
      break;
    case 'V':
      if (c.value > 0) request.height = std::min(c.value, 999.75);
      break;
    case 'S': request.style = std::max(0, c.whole()); break;
    case 'B': request.weight = std::clamp(c.whole(), -7, 7); break;
    case 'T': request.typeface = std::max(0, c.whole()); break;
    default: return;
  }
  fontAttributeChanged(state);
}

void twoCharacterCommand(RenderState& state, uint8_t b) {
  switch (b) {
    case 'E':
      if (!state.inOverlay) printerReset(state);  // an overlay runs inside the page's end
      break;
    case '9': state.env.leftMargin = 0; break;  // clear the horizontal margins
    case '=': state.y += state.env.vmi / 2; break;  // half line feed
    default: break;
  }
}

void execute(RenderState& state, const Command& c) {
  ParseState& p = state.parse;
  if (takesData(c)) {
    const long count = std::clamp<long>(std::lround(std::clamp(c.value, -1e9, 1e9)), 0, kMaxBlock);
    p.binaryKind = state.defining ? static_cast<uint8_t>(binarySkip) : binaryKindFor(c);
    p.binaryLeft = count;
    p.block.clear();
    if (p.binaryKind != binarySkip && p.binaryKind != binaryTransparent)
      p.block.reserve(static_cast<size_t>(count));
  }
  if (state.defining) {
    if (c.parameter == '&' && c.group == 'f' && c.letter == 'X' && c.whole() == 1) finishDefinition(state);
    return;
  }
  switch (c.parameter) {
    case '&': commandAmpersand(state, c); break;
    case '*': commandStar(state, c); break;
    case '(':
    case ')':
      if (!takesData(c)) commandFont(state, c);
      break;
    default: break;  // ESC %, ESC E-like PJL entries and the rest
  }
}

void binaryDone(RenderState& state) {
  ParseState& p = state.parse;
  switch (p.binaryKind) {
    case binaryFontHeader: softFontHeader(state, p.block, static_cast<long>(p.block.size())); break;
    case binaryCharacter: softFontCharacter(state, p.block); break;
    case binaryRasterRow: {
      // A row sets up to its bytes (or the seed row's) scaled to 300 dpi.
      const double scale = 300.0 / std::max(1, state.env.rasterResolution);
      const double bytes = static_cast<double>(std::max(p.block.size(), state.raster.seed.size()));
      const auto cost = static_cast<uint64_t>(bytes * scale * scale) * kMacroRasterByteCost;
      if (payMacroWork(state, kMacroDrawCost + cost)) rasterRow(state, p.block);
      break;
    }
    default: break;
  }
  p.block.clear();
}

void controlByte(RenderState& state, uint8_t b) {
  const int mode = state.env.lineTermination;
  switch (b) {
    case 13:
      state.x = state.env.leftMargin;
      if (mode == 1 || mode == 3) state.y += state.env.vmi;
      break;
    case 10:
      state.y += state.env.vmi;
      if (mode == 2 || mode == 3) state.x = state.env.leftMargin;
      break;
    case 12:
      if (!state.inOverlay) endPage(state, true);  // an overlay never ends its own page
      break;
    case 8:
      state.x = std::max<double>(state.env.leftMargin, state.x - state.lastAdvance);
      break;
    case 9: {
      const double tab = 8 * state.env.hmi;
      if (tab > 0) {
        const double from = state.x - state.env.leftMargin;
        state.x = state.env.leftMargin + (std::floor(from / tab) + 1) * tab;
      }
      break;
    }
    default: break;  // shift in and out, and the other control codes
  }
}

void startCommand(ParseState& p) {
  p.negative = p.sign = p.digits = p.fraction = false;
  p.value = 0;
  p.scale = 1;
}

}  // namespace

// [SECTION] the parser --------------------------------------------------------

void renderByte(RenderState& state, uint8_t b) {
  if (state.macroDepth == 0)
    state.macroAllowance = std::min(kMaxMacroAllowance, state.macroAllowance + kMacroAllowancePerByte);
  // Inside a macro each byte outside a data block costs (runMacro passes
  // skipped data by at once); one it cannot pay for is not read.
  else if (state.parse.mode != ParseMode::binary && !payMacroWork(state, kMacroCommandCost))
    return;
  if (state.defining && state.definition) {
    if (state.definition->size() >= kMaxMacroBytes) {
      state.definitionOverflow = true;
    } else {
      if (b == kEsc && state.parse.mode != ParseMode::binary) state.definitionEscAt = state.definition->size();
      state.definition->push_back(b);
    }
  }

  ParseState& p = state.parse;
  switch (p.mode) {
    case ParseMode::binary:
      if (p.binaryKind == binaryTransparent) {
        if (!state.defining && payMacroWork(state, kMacroCharacterCost)) printCharacter(state, b);
      } else if (p.binaryKind != binarySkip) {
        p.block.push_back(b);
      }
      if (--p.binaryLeft <= 0) {
        binaryDone(state);
        p.mode = p.binaryResumeValue ? ParseMode::value : ParseMode::ground;
        startCommand(p);
      }
      return;

    case ParseMode::ground:
      if (b == kEsc) {
        p.mode = ParseMode::escape;
      } else if (!state.defining) {
        if (b < 32) {
          controlByte(state, b);
        } else if (payMacroWork(state, kMacroCharacterCost)) {
          printCharacter(state, b);
        }
      }
      return;

    case ParseMode::escape:
      if (b == kEsc) return;
      if (b >= 0x21 && b <= 0x2F) {
        p.parameter = b;
        p.group = 0;
        startCommand(p);
        p.mode = ParseMode::parameter;
      } else if (b >= 0x30 && b <= 0x7E) {
        p.mode = ParseMode::ground;
        if (!state.defining) twoCharacterCommand(state, b);
      } else {
        p.mode = ParseMode::ground;  // not a sequence: dropped
      }
      return;

    case ParseMode::parameter:
      p.mode = ParseMode::value;
      if (b >= 0x60 && b <= 0x7E) {
        p.group = b;
        return;
      }
      [[fallthrough]];

    case ParseMode::value: {
      if ((b == '+' || b == '-') && !p.sign && !p.digits && !p.fraction) {
        p.sign = true;
        p.negative = b == '-';
        return;
      }
      if (b >= '0' && b <= '9') {
        if (p.fraction) {
          p.scale /= 10;
          if (p.scale > 1e-6) p.value += (b - '0') * p.scale;
        } else if (p.value < 1e9) {
          p.value = p.value * 10 + (b - '0');
        }
        p.digits = true;
        return;
      }
      if (b == '.' && !p.fraction) {
        p.fraction = true;
        return;
      }
      const bool combined = b >= 0x60 && b <= 0x7E;
      const bool final = b >= 0x40 && b <= 0x5E;
      if (!combined && !final) {
        // Outside the syntax: the sequence is dropped; an ESC starts anew.
        p.mode = b == kEsc ? ParseMode::escape : ParseMode::ground;
        return;
      }
      Command c{p.parameter, p.group, static_cast<uint8_t>(combined ? b - 32 : b),
                p.negative ? -p.value : p.value, p.digits || p.fraction, p.sign};
      p.binaryLeft = 0;
      p.binaryKind = binarySkip;
      execute(state, c);
      // The command may have run a macro or ended a page: p is still ours.
      if (p.binaryLeft > 0) {
        p.mode = ParseMode::binary;
        p.binaryResumeValue = combined;
        return;
      }
      if (takesData(c)) binaryDone(state);  // a zero-length block
      startCommand(p);
      p.mode = combined ? ParseMode::value : ParseMode::ground;
      return;
    }
  }
}

bool payMacroWork(RenderState& state, uint64_t cost) {
  if (state.macroDepth == 0) return true;
  if (cost > state.macroAllowance) {
    state.macroAllowance = 0;
    return false;
  }
  state.macroAllowance -= cost;
  return true;
}

void renderInit(RenderState& state, PageSink sink) {
  state = RenderState{};
  state.sink = std::move(sink);
  resetEnvironment(state);
  startPage(state);
  homeCursor(state);
}

void renderBytes(RenderState& state, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) renderByte(state, data[i]);
}

void renderFinish(RenderState& state) {
  // An unfinished command or data block ends with the input.
  state.parse = ParseState{};
  if (state.defining) {
    state.defining = false;
    state.definition.reset();
  }
  endPage(state, false);
}

std::vector<Page> renderAll(const std::string& pcl) {
  std::vector<Page> pages;
  auto state = std::make_unique<RenderState>();
  renderInit(*state, [&pages](const Page& page) { pages.push_back(page); });
  renderBytes(*state, reinterpret_cast<const uint8_t*>(pcl.data()), pcl.size());
  renderFinish(*state);
  return pages;
}

}  // namespace render
