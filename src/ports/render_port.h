// render_port.h - the printer ports' rendering destinations (pdf:FILE,
// pdf:|PROGRAM ARG..., png:PREFIX) and the preview's capture renderer. The
// port calls the plat::render_port_* functions (platform.h); this header
// adds what the rest of the program needs on top.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "ports/printer_port.h"
#include "render/render.h"

namespace render {

// A renderer that hands every page of the captured job to onPage and sends
// nothing anywhere; close it with plat::render_port_close.
plat::PrinterRender* openCaptureRender(std::function<void(const Page&)> onPage);

// "PREFIX-001.png" for page 1.
std::string pngPageName(const std::string& prefix, int number);

}  // namespace render
