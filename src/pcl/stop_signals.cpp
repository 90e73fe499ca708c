// stop_signals.cpp - the signals that stop a command-line print job between
// two envelopes instead of in the middle of one.
#include "pcl/stop_signals.h"

#include <csignal>
#include <ctime>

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

// A repeat that comes this soon after the first signal of its kind is the
// same request again: timeout(1) signals the program and then its process
// group, so one timeout delivers SIGTERM twice.
constexpr long kEchoMillis = 1000;

volatile std::sig_atomic_t stopped = 0;
struct sigaction previous[kKinds];
int installed = 0;  // nesting depth
// Per kind, written only by the handler (which blocks all three kinds).
int deliveries[kKinds];
long firstMillis[kKinds];

long nowMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void onStop(int signal) {
  int kind = 0;
  while (kind < kKinds && kStopKinds[kind].signal != signal) ++kind;
  if (kind == kKinds) return;
  const long now = nowMillis();
  if (deliveries[kind]++ == 0) firstMillis[kind] = now;
  if (stopped == 0) stopped = signal;
  if (deliveries[kind] < 2 || now - firstMillis[kind] < kEchoMillis) return;
  // The second of its kind: the default action, as without us.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

}  // namespace

StopSignals::StopSignals() {
  if (installed++ > 0) return;
  stopped = 0;
  for (int i = 0; i < kKinds; ++i) deliveries[i] = 0;
  for (int i = 0; i < kKinds; ++i) {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    for (const StopKind& k : kStopKinds) sigaddset(&sa.sa_mask, k.signal);
    // Blocking calls go on; the job looks at the flag between envelopes.
    sa.sa_flags = SA_RESTART;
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
