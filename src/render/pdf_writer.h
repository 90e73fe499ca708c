// pdf_writer.h - rendered pages as a PDF document: rules and internal-font
// text as vectors (the TrueType files embedded once, whole), downloaded
// fonts as Type 3 fonts made from their bitmaps, raster pictures and fills
// as 1-bit images at 300 dpi; all text searchable, with each character's
// Unicode. Pages are written as they come; the document's end (fonts, page
// tree, cross-reference) can be written any number of times, each later
// one as an update appended to the file, so a file that grows job by job
// is complete after each job and no earlier page is written again.
#pragma once

#include <cstdio>
#include <memory>

#include "render/render.h"

namespace render {

struct PdfState;  // objects, fonts and shared drawings of the document (pdf_writer.cpp)

struct PdfDocument {
  std::unique_ptr<PdfState> state;
  int pages = 0;
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
};

// Starts a document written to out from its current position (left open;
// the caller closes it).
bool pdfStart(PdfDocument& doc, std::FILE* out);
// Adds a page at its physical size. fonts is the renderer that drew it: the
// downloaded fonts its text used are taken from there.
void pdfAddPage(PdfDocument& doc, const Page& page, const RenderState& fonts);
// Writes the document's end and flushes: out now holds a complete PDF of
// every page so far. False when anything failed to be written; the
// document is then back where the last good end left it (see pdfRollBack).
bool pdfCheckpoint(PdfDocument& doc);
// Forgets the pages added since the last good end and cuts out back to it;
// false when the file could not be cut.
bool pdfRollBack(PdfDocument& doc);
// Bytes of out, from where the document began, as of the last good end.
long pdfCompleteSize(const PdfDocument& doc);
// The last end, and the document closed; false when anything failed to be written.
bool pdfFinish(PdfDocument& doc);

}  // namespace render
