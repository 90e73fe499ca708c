// preview.h - the print menu's V item: the envelope that P would print,
// composed into the page renderer instead of the printer and shown scaled
// to the screen.
#pragma once

#include <functional>

#include "model/setup.h"
#include "render/render.h"

// The page of printEnvelopeJob's composition, rendered; nothing reaches a
// printer and the run's printer state (fontsLoaded, commandCount, font IDs,
// metrics, geometry) stays as it was. The envelope's shape as this job
// computed it goes to *shape, since the run's geometry is put back on return.
// False when no page came out.
bool renderEnvelopePage(render::Page& out, EnvelopeGeometry* shape = nullptr);

// Where a page lies on the screen when scaled to fit it.
struct PreviewFrame {
  int left = 0, top = 0;     // screen pixel of the page's top-left dot
  int width = 0, height = 0; // screen pixels
  double dotsPerPixel = 1;
};
PreviewFrame previewFrame(const render::Page& page);

// The colour of one scaled cell: ink black when it holds at least a line of
// dots across it (the square root of its dots, rounded down), paper white
// otherwise; never grey.
int previewCellColour(long inked, long dots);

// Draws the page into the framebuffer, the envelope's edge (shape, as
// renderEnvelopePage gave it) on it in red.
void drawPreview(const render::Page& page, const EnvelopeGeometry& shape);

// The screen: the preview, with how to leave it at its foot, until ESC,
// Enter, Space, Q or a click; F1 shows its help topic.
void previewEnvelope();

constexpr int kPreviewHelpTopic = 33;

// Whatever `compose` sends between a reset and the end of the job,
// rendered instead of printed, with the run's printer state kept as for
// renderEnvelopePage: the first page. False when none came out.
bool renderComposedPage(render::Page& out, const std::function<void()>& compose);
