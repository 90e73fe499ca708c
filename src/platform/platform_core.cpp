// platform_core.cpp - starts and stops the chosen back end and hands the
// calls that depend on it to the right one. Two back ends fixed at build
// time and a third that is nothing at all: a plain switch does.
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat {
namespace {
// Until start() the layer behaves as the batch back end: no input, a virtual
// clock, nothing waits.
Backend g_backend = Backend::Batch;
bool g_started = false;
std::string g_error;
}  // namespace

namespace detail {

void pump() {
  switch (g_backend) {
    case Backend::Window:
      sdl::pump();
      break;
    case Backend::Headless:
      headless::poll();
      break;
    case Backend::Batch:
      break;
  }
}

void set_error(const std::string& message) { g_error = message; }

}  // namespace detail

bool start(const StartOptions& options) {
  if (g_started) stop();
  g_error.clear();
  detail::key_buffer_clear();
  detail::clear_clipboard_and_drop();
  bool ok = true;
  std::string error;
  switch (options.backend) {
    case Backend::Window:
      ok = sdl::start(options, error);
      break;
    case Backend::Headless:
      ok = headless::start(options, error);
      break;
    case Backend::Batch:
      break;
  }
  if (!ok) {
    g_error = error;
    g_backend = Backend::Batch;
    return false;
  }
  g_backend = options.backend;
  g_started = true;
  detail::reset_clock();
  detail::mouse_reset_device(options.backend != Backend::Batch && !options.no_mouse);
  // A command-line job keeps the terminal's Ctrl+C: it simply stops it.
  detail::install_sigint(options.backend != Backend::Batch);
  detail::install_quit_signals(options.backend == Backend::Window);
  return true;
}

void stop() {
  if (!g_started) return;
  switch (g_backend) {
    case Backend::Window:
      detail::close_audio();
      sdl::stop();
      break;
    case Backend::Headless:
      headless::stop();
      break;
    case Backend::Batch:
      break;
  }
  detail::install_sigint(false);
  detail::install_quit_signals(false);
  detail::mouse_reset_device(false);
  g_backend = Backend::Batch;
  g_started = false;
}

Backend backend() { return g_backend; }

bool has_display() { return g_backend != Backend::Batch; }

const std::string& last_error() { return g_error; }

bool quit_requested() {
  return (g_backend == Backend::Window && sdl::quit_requested()) || (g_backend == Backend::Headless && headless::closed());
}

bool headless_set_script(const std::string& text) {
  if (g_backend != Backend::Headless) {
    g_error = "not running headless";
    return false;
  }
  std::string error;
  if (!headless::set_script(text, error)) {
    g_error = error;
    return false;
  }
  return true;
}

void headless_exit_on_script_end(bool exit_process) { headless::exit_on_script_end(exit_process); }

void present() {
  if (g_backend == Backend::Window) sdl::present();
}

}  // namespace plat
