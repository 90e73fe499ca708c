// parse_soft_font_fuzz.cpp - the whole-file soft font parse for the screen
// sample, and the drawing of its glyphs, on arbitrary bytes: no read or write
// outside the file's bytes or the glyph buffer, every glyph inside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/font_chooser.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "softfonts/soft_font_files.h"
#include "ui/screen.h"

namespace {

std::string scratchBase() { return "/tmp/brevix-fuzz-" + std::to_string(getpid()); }

void removeScratch() {
  std::remove((scratchBase() + "-script.txt").c_str());
  std::remove((scratchBase() + "-FONT.SFL").c_str());
}

// The headless screen: messages are drawn, not echoed, and their delays
// take no time.
const std::string& fontPath() {
  static const std::string path = [] {
    const std::string dir = scratchBase();
    const std::string script = dir + "-script.txt";
    std::atexit(removeScratch);
    if (std::FILE* f = std::fopen(script.c_str(), "w")) std::fclose(f);
    plat::StartOptions options;
    options.backend = plat::Backend::Headless;
    options.script_path = script;
    if (!plat::start(options)) std::abort();
    plat::headless_exit_on_script_end(false);
    screen_open(2);
    resetSetup();
    return dir + "-FONT.SFL";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fontPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  parseSoftFont(path.c_str());
  const uint8_t* begin = fontSample.buffer.get();
  for (const GlyphRecord* g : fontSample.glyph) {
    if (!g) continue;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(g);
    if (at < begin || at + sizeof(GlyphRecord) + g->bitmapBytes() > begin + fontSample.bufferSize) std::abort();
  }
  // Any slot's box takes any glyphs.
  drawSoftFontSample(static_cast<int>(size % kFontSlotCount));
  releaseSoftFontSample();
  return 0;
}
