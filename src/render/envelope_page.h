// envelope_page.h - an envelope job's page cut to the envelope: the sheet a
// PCL printer would print, reduced to the envelope lying on it, at the
// envelope's own size, landscape, everything at its true place on the
// envelope. The rendering destinations "pdf-envelope:" and "png-envelope:"
// make their pages with it, and so may any destination that wants a page the
// size of the envelope (a print queue that takes PDF).
#pragma once

#include "platform/platform.h"
#include "render/render.h"

namespace render {

// The envelope of job (its corner on the logical page, its size in dots and
// exact points) cut out of sheet. The sheet's clipping at its logical page
// stays: what a PCL printer would not print is not on the envelope either.
// Dots of the envelope beyond the sheet are blank.
Page envelopePage(const Page& sheet, const plat::PrinterJobPage& job);

}  // namespace render
