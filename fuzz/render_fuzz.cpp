// render_fuzz.cpp - the page renderer on arbitrary bytes: every input must
// end in whole pages of the sizes the renderer knows, with their bits and
// their lists of drawn items inside the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "render/render.h"

namespace {

void checkPage(const render::Page& page) {
  if (page.width <= 0 || page.height <= 0 || page.width > 4200 || page.height > 4200) std::abort();
  if (page.stride != (page.width + 7) / 8) std::abort();
  if (page.bits.size() != static_cast<size_t>(page.stride) * static_cast<size_t>(page.height)) std::abort();
  if (page.items.size() > render::kMaxPageItems) std::abort();
  for (const render::PageItem& item : page.items) {
    if (item.kind == render::ItemKind::raster &&
        item.bits.size() != static_cast<size_t>((item.width + 7) / 8) * static_cast<size_t>(item.height))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The FreeType faces and glyph cache outlive one input, as they would in a
  // long-running program; opening the faces anew would dominate each run.
  static std::shared_ptr<render::InternalFonts> fonts;
  auto state = std::make_unique<render::RenderState>();
  int pages = 0;
  render::renderInit(*state, [&pages](const render::Page& page) {
    checkPage(page);
    ++pages;
  });
  state->internal = fonts;
  render::renderBytes(*state, data, size);
  render::renderFinish(*state);
  if (!fonts) fonts = state->internal;
  if (state->fonts.size() > static_cast<size_t>(render::kMaxFonts)) std::abort();
  if (state->fontBytes > render::kMaxAllFontBytes || state->macroBytes > render::kMaxAllMacroBytes) std::abort();
  if (state->macros.size() > static_cast<size_t>(render::kMaxMacros)) std::abort();
  // A page takes a byte of input (a form feed, a reset, a change of sheet),
  // or a byte of a macro replayed within the replay allowance.
  const uint64_t pageBound = 2 * static_cast<uint64_t>(size) + render::kMaxMacroAllowance / render::kMacroPageCost + 1;
  if (static_cast<uint64_t>(pages) > pageBound) std::abort();
  return 0;
}
