// break_signal.cpp - Ctrl-Break. SIGINT from a terminal, or Ctrl+C /
// Ctrl+Break typed in the window, sets a flag; the next input poll or delay
// throws BreakSignal when breaks are enabled, and only the main loop catches
// it. A break that comes while breaks are off is dropped, so it never fires
// later inside a screen that had nothing to do with it.
#include <csignal>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat {
namespace {

volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_enabled = 0;
bool g_installed = false;
struct sigaction g_previous;

void on_sigint(int) {
  if (g_enabled) g_pending = 1;
}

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

}  // namespace detail

void set_break_enabled(bool enabled) {
  g_pending = 0;
  g_enabled = enabled ? 1 : 0;
}

}  // namespace plat
