// graphics_bench.cpp - speed of the rasterizer against a plain memset of the
// framebuffer: a solid bar over the whole screen should run at least a
// quarter as fast as the memset.

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/platform.h"

namespace {

using namespace plat;

// The reference: every framebuffer byte written once.
void BM_MemsetFramebuffer(benchmark::State& state) {
  uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(framebuffer(), colour, size_t(kScreenWidth) * kScreenHeight);
    colour = uint8_t((colour + 1) & 15);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_MemsetFramebuffer);

// A full-screen bar in each style; solid runs on row memsets.
void BM_FullScreenBar(benchmark::State& state) {
  set_viewport(0, 0, kMaxX, kMaxY, true);
  int colour = 0;
  for (auto _ : state) {
    set_fill_style(int(state.range(0)), colour);
    bar(0, 0, kMaxX, kMaxY);
    colour = (colour + 1) & 15;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_FullScreenBar)->Arg(SOLID_FILL)->Arg(CLOSE_DOT_FILL);

// Saving and restoring a large window's half, as the toolkit does.
void BM_SaveRestoreHalfWindow(benchmark::State& state) {
  static uint8_t buffer[65536];
  for (auto _ : state) {
    get_image(49, 60, 630, 160, buffer);
    put_image(49, 60, buffer, COPY_PUT);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SaveRestoreHalfWindow);

// One line of window text in the interface font of VGA.
void BM_SansSerifTextLine(benchmark::State& state) {
  set_text_style(SANS_SERIF_FONT, HORIZ_DIR, 4);
  set_user_char_size(1, 1, 1, 1);
  set_text_justify(LEFT_TEXT, TOP_TEXT);
  for (auto _ : state) {
    out_text_xy(10, 100, "  DESTINATION ADDRESS: 1234 Main Street, Springfield  ");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SansSerifTextLine);

}  // namespace

BENCHMARK_MAIN();
