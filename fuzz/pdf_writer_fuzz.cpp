// pdf_writer_fuzz.cpp - arbitrary bytes through the page renderer into the
// PDF writer: whatever the pages hold (glyphs of any size and turn, rasters,
// fills, pages whose item list overflowed), the document must be written
// and finished without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "render/pdf_writer.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::shared_ptr<render::InternalFonts> fonts;  // as in render_fuzz: faces outlive one input
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen("/dev/null", "wb"), std::fclose);
  if (!out) return 0;
  render::PdfDocument doc;
  if (!render::pdfStart(doc, out.get())) std::abort();
  auto state = std::make_unique<render::RenderState>();
  render::RenderState* st = state.get();
  int pages = 0;
  render::renderInit(*state, [&](const render::Page& page) {
    // A few pages show every kind of item; more only repeat the work.
    if (++pages <= 4) render::pdfAddPage(doc, page, *st);
  });
  state->internal = fonts;
  render::renderBytes(*state, data, size);
  render::renderFinish(*state);
  if (!fonts) fonts = state->internal;
  if (doc.pages != (pages < 4 ? pages : 4)) std::abort();
  if (!render::pdfFinish(doc)) std::abort();
  return 0;
}
