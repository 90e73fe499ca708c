// stop_signals.h - SIGINT, SIGTERM and SIGHUP during a command-line print
// job. While a StopSignals lives they only ask the job to stop: it finishes
// the envelope, label or font sample under way, ends the job with the reset
// and says what was printed, then exits with the signal's conventional
// status, 128 + its number (130, 143, 129). A second signal of the same kind
// ends the program at once, as it would without us, unless it follows the
// first within a second: that is the same request delivered twice (timeout(1)
// signals the program and its process group).
#pragma once

struct StopSignals {
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// The signal that asked to stop, or 0.
int stopSignal();
// What the summary line calls it: "an interrupt", "SIGTERM", "SIGHUP".
const char* stopSignalName(int signal);
// 128 + the signal when one came, else code.
int stoppedExitCode(int code);
