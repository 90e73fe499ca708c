// pdf_writer.h - rendered pages as a PDF document through cairo: rules and
// internal-font text as vectors, downloaded fonts as PDF fonts made from
// their bitmaps (searchable, with each character's Unicode), raster
// pictures as 1-bit images at 300 dpi. Pages are written as they come, so a
// document of any length holds one page in memory.
#pragma once

#include <cstdio>
#include <memory>

#include "render/render.h"

namespace render {

struct PdfState;  // cairo surface and the document's fonts (pdf_writer.cpp)

struct PdfDocument {
  std::unique_ptr<PdfState> state;
  int pages = 0;
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
};

// Starts a document written to out (left open; the caller closes it).
bool pdfStart(PdfDocument& doc, std::FILE* out);
// Adds a page at its physical size. fonts is the renderer that drew it: the
// downloaded fonts its text used are taken from there.
void pdfAddPage(PdfDocument& doc, const Page& page, const RenderState& fonts);
// Ends the document; false when anything failed to be written.
bool pdfFinish(PdfDocument& doc);

}  // namespace render
