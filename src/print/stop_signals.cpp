// stop_signals.cpp - the signals that stop a command-line print job between
// two envelopes instead of in the middle of one.
#include "print/stop_signals.h"

#include <csignal>

namespace {

// The signals a job stops for, and what its summary line calls them.
struct StopKind {
  int signal;
  const char* name;
};
static constexpr StopKind kStopKinds[] = {
    {SIGINT, "an interrupt"},  // Ctrl-C at the terminal
    {SIGTERM, "SIGTERM"},      // timeout, cron, a service manager
    {SIGHUP, "SIGHUP"},        // the terminal went away
};
constexpr int kKinds = sizeof kStopKinds / sizeof kStopKinds[0];

volatile std::sig_atomic_t stopped = 0;
struct sigaction previous[kKinds];
int installed = 0;  // nesting depth

void onStop(int signal) {
  if (stopped == 0) stopped = signal;
}

}  // namespace

StopSignals::StopSignals() {
  if (installed++ > 0) return;
  stopped = 0;
  for (int i = 0; i < kKinds; ++i) {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    // Blocking calls go on; the job looks at the flag between envelopes.
    // The second signal of a kind finds the default action back.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(kStopKinds[i].signal, &sa, &previous[i]);
  }
}

StopSignals::~StopSignals() {
  if (--installed > 0) return;
  for (int i = 0; i < kKinds; ++i) sigaction(kStopKinds[i].signal, &previous[i], nullptr);
}

int stopSignal() { return stopped; }

const char* stopSignalName(int signal) {
  for (const StopKind& k : kStopKinds)
    if (k.signal == signal) return k.name;
  return "a signal";
}

int stoppedExitCode(int code) { return stopped != 0 ? 128 + stopped : code; }
