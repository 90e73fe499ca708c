// break_signal.cpp - Ctrl-Break. SIGINT from a terminal, or Ctrl+C /
// Ctrl+Break typed in the window, sets a flag; the next input poll or delay
// throws BreakSignal when breaks are enabled, and only the main loop catches
// it. A break that comes while breaks are off is dropped, so it never fires
// later inside a screen that had nothing to do with it.
//
// SIGTERM and SIGHUP (a logout, a service manager) ask the window to close:
// the window's own close, so the main loop quits and the setup is saved.
#include <csignal>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat {
namespace {

volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_enabled = 0;
volatile std::sig_atomic_t g_quit = 0;
bool g_installed = false;
struct sigaction g_previous;
bool g_quit_installed = false;
struct sigaction g_previous_term, g_previous_hup;

void on_sigint(int) {
  if (g_enabled) g_pending = 1;
}

void on_quit_signal(int) { g_quit = 1; }

}  // namespace

namespace detail {

void raise_break() {
  if (g_enabled) g_pending = 1;
}

void check_break() {
  if (g_enabled && g_pending) {
    g_pending = 0;
    throw BreakSignal{};
  }
}

void install_sigint(bool install) {
  if (install == g_installed) return;
  if (install) {
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &g_previous);
  } else {
    sigaction(SIGINT, &g_previous, nullptr);
  }
  g_installed = install;
}

void install_quit_signals(bool install) {
  if (install == g_quit_installed) return;
  if (install) {
    g_quit = 0;
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &g_previous_term);
    sigaction(SIGHUP, &sa, &g_previous_hup);
  } else {
    sigaction(SIGTERM, &g_previous_term, nullptr);
    sigaction(SIGHUP, &g_previous_hup, nullptr);
  }
  g_quit_installed = install;
}

bool quit_signalled() { return g_quit != 0; }

}  // namespace detail

void set_break_enabled(bool enabled) {
  g_pending = 0;
  g_enabled = enabled ? 1 : 0;
}

}  // namespace plat
