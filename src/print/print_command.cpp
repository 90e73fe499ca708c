// print_command.cpp - `brevix [USER] --print`: one envelope of the current
// setup printed without a screen.
#include "print/print_command.h"

#include <cstdio>

#include "model/setup.h"
#include "platform/platform.h"
#include "print/channel.h"
#include "print/print_jobs.h"

namespace {

// The current setup of a command-line job. Until the setup file is read
// here, it is the defaults.
void loadCurrentSetup() { resetSetup(); }

}  // namespace

int runPrintCommand(const CommandLine&) {
  plat::StartOptions options;
  options.backend = plat::Backend::Batch;
  if (!plat::start(options)) {
    std::fprintf(stderr, "brevix: %s\n", plat::last_error().c_str());
    return 1;
  }
  loadCurrentSetup();
  const int port = setup.printerPort;
  const bool printed = printEnvelopeJob(false);
  if (printed) exitReset();
  plat::printer_close_all();
  if (!printed) {
    const std::string& why = plat::printer_error(port);
    std::fprintf(stderr, "brevix: the envelope was not printed: %s\n",
                 why.empty() ? "the printer is busy or offline" : why.c_str());
  }
  plat::stop();
  return printed ? 0 : 1;
}
