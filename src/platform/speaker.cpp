// speaker.cpp - the PC speaker's tone as a square wave through SDL audio.
// The audio device is opened at the first tone of a window run; a machine
// without one stays silent, and the tone still takes its time. Headless and
// batch runs only move the virtual clock.
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat {
namespace {

constexpr int kSampleRate = 44100;
constexpr int16_t kAmplitude = 2500;  // a speaker is loud enough at 8%

enum class Audio { Unopened, Open, Missing };
Audio g_audio = Audio::Unopened;
SDL_AudioDeviceID g_device = 0;
std::atomic<unsigned> g_hz{0};
double g_phase = 0;  // touched by the audio thread only

void fill(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  int n = len / 2;
  unsigned hz = g_hz.load();
  for (int i = 0; i < n; ++i) {
    if (hz == 0) {
      out[i] = 0;
      continue;
    }
    g_phase += static_cast<double>(hz) / kSampleRate;
    if (g_phase >= 1.0) g_phase -= 1.0;
    out[i] = g_phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
}

// Sound libraries report a missing sound card on stderr at length; a
// machine without one is normal here, so they speak to /dev/null meanwhile.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    std::fflush(stderr);
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0) dup2(null_fd, 2);
    close(null_fd);
  }
  ~QuietStderr() {
    if (saved < 0) return;
    dup2(saved, 2);
    close(saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
};

bool open_audio() {
  if (g_audio == Audio::Unopened) {
    QuietStderr quiet;
    g_audio = Audio::Missing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = kSampleRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      want.callback = fill;
      g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (g_device != 0)
        g_audio = Audio::Open;
      else
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  return g_audio == Audio::Open;
}

}  // namespace

namespace detail {
void close_audio() {
  if (g_audio == Audio::Open) {
    SDL_CloseAudioDevice(g_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  g_audio = Audio::Unopened;
  g_device = 0;
}
}  // namespace detail

void tone(unsigned hz, unsigned ms) {
  if (backend() != Backend::Window || hz == 0 || !open_audio()) {
    delay_ms(ms);
    return;
  }
  g_hz = hz;
  SDL_PauseAudioDevice(g_device, 0);
  try {
    delay_ms(ms);
  } catch (const BreakSignal&) {
    g_hz = 0;
    SDL_PauseAudioDevice(g_device, 1);
    throw;
  }
  g_hz = 0;
  // Paused between tones, so an idle program costs no audio wake-ups.
  SDL_PauseAudioDevice(g_device, 1);
}

namespace {
constexpr unsigned kRefusalHz = 300, kRefusalMs = 90;
unsigned g_refusals = 0;
}  // namespace

void refusal_tone() {
  ++g_refusals;
  tone(kRefusalHz, kRefusalMs);
}

unsigned refusal_count() { return g_refusals; }

}  // namespace plat
