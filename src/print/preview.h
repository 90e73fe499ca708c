// preview.h - the print menu's V item: the envelope that P would print,
// composed into the page renderer instead of the printer and shown scaled
// to the screen.
#pragma once

#include "render/render.h"

// The page of printEnvelopeJob's composition, rendered; nothing reaches a
// printer and the run's printer state (fontsLoaded, commandCount, font IDs,
// metrics) stays as it was. False when no page came out.
bool renderEnvelopePage(render::Page& out);

// Where a page lies on the screen when scaled to fit it.
struct PreviewFrame {
  int left = 0, top = 0;     // screen pixel of the page's top-left dot
  int width = 0, height = 0; // screen pixels
  double dotsPerPixel = 1;
};
PreviewFrame previewFrame(const render::Page& page);

// The colour of one scaled cell from its share of inked dots: paper white,
// ink black, grey (8 dark, 7 light) for a cell partly inked.
int previewCellColour(long inked, long dots);

// Draws the page into the framebuffer, the envelope's edge on it in red.
void drawPreview(const render::Page& page);

// The screen: the preview until ESC or a click; F1 shows its help topic.
void previewEnvelope();

constexpr int kPreviewHelpTopic = 33;
