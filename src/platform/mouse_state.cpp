// mouse_state.cpp - the mouse as the driver reported it: position, buttons,
// cursor shape and visibility. The back ends fill it from their events;
// without a driver every call reports nothing and does nothing.
#include <cstring>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "resources/cursor_shapes.h"

namespace plat {
namespace {
detail::MouseDevice g_mouse;
}  // namespace

namespace detail {

MouseDevice& mouse_device() { return g_mouse; }

void mouse_reset_device(bool present) {
  g_mouse = MouseDevice{};
  g_mouse.present = present;
  // After its reset the driver holds the arrow, hidden, at the screen centre.
  std::memcpy(g_mouse.masks, cursor_shapes[0].masks, sizeof g_mouse.masks);
  g_mouse.hot_x = cursor_shapes[0].hot_x;
  g_mouse.hot_y = cursor_shapes[0].hot_y;
  g_mouse.x = kScreenWidth / 2;
  g_mouse.y = kScreenHeight / 2;
}

}  // namespace detail

bool mouse_driver_present() { return g_mouse.present; }

MouseState mouse_state() {
  if (!g_mouse.present) return MouseState{};
  detail::pump();
  detail::check_break();
  MouseState s;
  s.x = g_mouse.x;
  s.y = g_mouse.y;
  s.left = g_mouse.left;
  s.right = g_mouse.right;
  switch (backend()) {
    case Backend::Window:
      sdl::mouse_seen();
      break;
    case Backend::Headless:
      headless::mouse_seen();
      break;
    case Backend::Batch:
      break;
  }
  return s;
}

void mouse_set_position(int x, int y) {
  if (!g_mouse.present) return;
  x = x < 0 ? 0 : (x > kMaxX ? kMaxX : x);
  y = y < 0 ? 0 : (y > kMaxY ? kMaxY : y);
  g_mouse.x = x;
  g_mouse.y = y;
  if (backend() == Backend::Window) sdl::warp_mouse(x, y);
}

void mouse_cursor_visible(bool visible) {
  if (!g_mouse.present || g_mouse.visible == visible) return;
  g_mouse.visible = visible;
  if (backend() == Backend::Window) sdl::cursor_changed();
}

void mouse_cursor_shape(const uint16_t masks[32], int hot_x, int hot_y) {
  if (!g_mouse.present || masks == nullptr) return;
  std::memcpy(g_mouse.masks, masks, sizeof g_mouse.masks);
  g_mouse.hot_x = hot_x;
  g_mouse.hot_y = hot_y;
  if (backend() == Backend::Window) sdl::cursor_changed();
}

}  // namespace plat
