// clock.cpp - milliseconds, delays and the welcome screen's random numbers.
// The window runs on real time; headless and batch runs on a virtual clock
// that only delays and the script's waits move, so they take no real time
// and every run of a script sees the same times.
#include <chrono>
#include <random>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat {
namespace {
uint32_t g_virtual_ms = 0;
std::minstd_rand g_random(1);
void (*g_before_delay)() = nullptr;
}  // namespace

namespace detail {

uint32_t virtual_now() { return g_virtual_ms; }

void advance_virtual_clock(uint32_t ms) { g_virtual_ms += ms; }

void reset_clock() {
  g_virtual_ms = 0;
  // Scripted runs draw the same welcome screen every time.
  uint32_t seed = 1;
  if (backend() == Backend::Window)
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  g_random.seed(seed == 0 ? 1 : seed);
}

}  // namespace detail

uint32_t ticks_ms() {
  if (backend() == Backend::Window) return sdl::ticks();
  return g_virtual_ms;
}

void set_before_delay(void (*hook)()) { g_before_delay = hook; }

void delay_ms(unsigned ms) {
  if (g_before_delay) g_before_delay();
  detail::check_break();
  switch (backend()) {
    case Backend::Window:
      sdl::delay(ms);
      break;
    case Backend::Headless:
      g_virtual_ms += ms;
      headless::time_passed();
      break;
    case Backend::Batch:
      g_virtual_ms += ms;
      break;
  }
  detail::check_break();
}

unsigned random_number() { return static_cast<unsigned>(g_random()); }

}  // namespace plat
