// window_size.cpp - the whole-number scales the window shows the 640 x 480
// picture at, and where the window's size is kept between runs. Plain
// arithmetic, apart from SDL, so that the choices can be tested without a
// display.
#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace plat {
namespace {

WindowSize (*g_load)() = nullptr;
void (*g_save)(const WindowSize&) = nullptr;

}  // namespace

int fitting_scale(int width, int height) {
  const int s = std::min(width / kScreenWidth, height / kScreenHeight);
  return s < 1 ? 1 : s;
}

int opening_scale(int stored, int area_w, int area_h, int frame_w, int frame_h) {
  const int fits = fitting_scale(area_w - frame_w, area_h - frame_h);
  return stored >= 1 && stored < fits ? stored : fits;
}

int snapped_scale(int width, int height, int max_scale) {
  // By area rather than by the narrower side: a drag of one edge alone
  // grows or shrinks the picture too, instead of springing back.
  const double area = static_cast<double>(width) * height;
  const double ratio = std::sqrt(area / (static_cast<double>(kScreenWidth) * kScreenHeight));
  int s = static_cast<int>(std::lround(ratio));
  if (s > max_scale) s = max_scale;
  return s < 1 ? 1 : s;
}

void set_window_size_store(WindowSize (*load)(), void (*save)(const WindowSize&)) {
  g_load = load;
  g_save = save;
}

WindowSize stored_window_size() { return g_load != nullptr ? g_load() : WindowSize{}; }

void store_window_size(const WindowSize& size) {
  if (g_save != nullptr) g_save(size);
}

}  // namespace plat
