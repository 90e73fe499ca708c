// job_warnings.cpp - the replacements and omissions of the job under way.
#include "pcl/job_warnings.h"

#include <algorithm>
#include <cstdio>

#include "pcl/stop_signals.h"

namespace {

std::vector<std::string>& warnings() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

void noteJobWarning(const std::string& what) {
  std::vector<std::string>& list = warnings();
  if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(what);
}

void clearJobWarnings() { warnings().clear(); }

const std::vector<std::string>& jobWarnings() { return warnings(); }

std::string jobWarningsText() {
  std::string text;
  for (const std::string& w : warnings()) text += (text.empty() ? " with warnings: " : ", ") + w;
  return text;
}

int printedExitCode() { return warnings().empty() ? 0 : kExitPrintedWithWarnings; }

int reportUnprinted(const char* what, const std::string& why, const std::string& queued) {
  if (queued.empty()) {
    std::fprintf(stderr, "brevix: %s not printed: %s\n", what, why.c_str());
    return 1;
  }
  const std::string stopped = stopSignal() != 0 ? std::string("; stopped by ") + stopSignalName(stopSignal()) : "";
  std::fprintf(stderr, "brevix: %s handed to the print system and not confirmed printed: %s%s; %s\n", what,
               why.c_str(), stopped.c_str(), queued.c_str());
  return stoppedExitCode(kExitQueued);
}
