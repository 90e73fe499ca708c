// page_png.h - a rendered page written as a 1-bit greyscale PNG (black ink
// on white), for tests and for looking at a page.
#pragma once

#include <string>

#include "render/render.h"

namespace render {

// False (and nothing left behind, an older file of that name as it was) when
// the file could not be written; why, when given, then says why.
bool savePagePng(const Page& page, const std::string& path, std::string* why = nullptr);

}  // namespace render
