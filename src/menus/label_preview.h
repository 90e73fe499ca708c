// label_preview.h - the first sheet of a label job on screen: the current
// mail list's first addresses on the product, rendered as the printer would
// print them, with every label's outline.
#pragma once

#include "labels/label_products.h"
#include "render/render.h"

// The sheet's page: the first records of the current mail list (the
// destination address on every label when the list has none); the
// destination address and the list are left as they were. False when no
// page came out.
bool renderLabelSheetPage(const LabelProduct& product, render::Page& out);

// Draws the page scaled to the screen and each label's outline in red.
void drawLabelSheetPreview(const render::Page& page, const LabelProduct& product);

// The screen until ESC, a key or a click.
void previewLabelSheet(const LabelProduct& product);
