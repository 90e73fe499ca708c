// screen_bench.cpp - time to draw the main screen: the desktop, the return
// and destination address windows and the main menu (frame and items), on
// the headless back end's framebuffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/main_loop.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

bool start_headless() {
  const std::string script = "/tmp/brevix_screen_bench_script.txt";
  std::ofstream(script) << "# input comes from each iteration\n";
  plat::StartOptions options;
  options.backend = plat::Backend::Headless;
  options.script_path = script;
  if (!plat::start(options)) return false;
  plat::headless_exit_on_script_end(false);
  std::remove(script.c_str());
  screen_open(2);
  resetSetup();
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  screen_style.desktop_color = setup.desktopColor;
  screen_style.desktop_pattern = setup.desktopPattern;
  screen_style.title_color = 2;
  screen_style.notch_dx = screen_style.notch_dy = 0;
  return true;
}

// The main menu drawn as menu_choose draws it before it waits.
void draw_main_menu() {
  menu_geometry(0);
  const PixelRect in = win_inner;
  draw_frame(in.x1, in.y1, in.x2, in.y2, menu_table[0].strings[0]);
  for (int i = 1; i <= menu_table[0].item_count; ++i) {
    int column = 0, row = 0;
    menu_item_cell(0, i, column, row);
    draw_menu_item(column, row, menu_table[0].strings[i + 1],
                   i == 1 ? screen_style.back_color : screen_style.text_color);
  }
}

void BM_MainScreen(benchmark::State& state) {
  if (!start_headless()) {
    state.SkipWithError("headless platform did not start");
    return;
  }
  for (auto _ : state) {
    redrawMainScreen();
    draw_main_menu();
    benchmark::DoNotOptimize(plat::framebuffer()[640 * 100 + 40]);
  }
  plat::stop();
}
BENCHMARK(BM_MainScreen)->Unit(benchmark::kMicrosecond);

// The same through the menu engine itself: the menu is drawn, an ESC read
// from the script, and the call returns.
void BM_MainScreenWithMenuEngine(benchmark::State& state) {
  if (!start_headless()) {
    state.SkipWithError("headless platform did not start");
    return;
  }
  for (auto _ : state) {
    plat::headless_set_script("key Esc\n");
    redrawMainScreen();
    benchmark::DoNotOptimize(menu_choose(0, 1));
  }
  plat::stop();
}
BENCHMARK(BM_MainScreenWithMenuEngine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
