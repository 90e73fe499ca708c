// page_png.h - a rendered page written as a 1-bit greyscale PNG (black ink
// on white), for tests and for looking at a page.
#pragma once

#include <string>

#include "render/render.h"

namespace render {

// False (and nothing left behind) when the file could not be written.
bool savePagePng(const Page& page, const std::string& path);

}  // namespace render
