// print_command.cpp - `brevix [USER] --print`: one envelope of the current
// setup printed without a screen.
#include "print/print_command.h"

#include <cstdio>
#include <string>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "platform/platform.h"
#include "print/channel.h"
#include "print/print_jobs.h"

namespace {

const char* unusableReason(SetupFileStatus status) {
  switch (status) {
    case SetupFileStatus::WrongSize:
      return "it is not 52269 bytes long";
    case SetupFileStatus::Unreadable:
      return "it cannot be read";
    case SetupFileStatus::BadVersion:
      return "its version is not 2.01 or 2.02";
    default:
      return "";
  }
}

// The current setup of a command-line job: the setup file's start slot, as
// the interactive program would start on. The file is only read, never
// created or changed; without a usable one the job prints the defaults.
void loadCurrentSetup() {
  resetSetup();
  const std::string path = programPath("BRX.OVL");
  SetupFileContents contents;
  const SetupFileStatus status = loadSetupFile(path, contents);
  if (status == SetupFileStatus::Loaded) {
    setup = contents.record;
    currentSetup = contents.startSlot;
    if (contents.repairedFields > 0)
      std::fprintf(stderr, "brevix: %s: %d damaged settings replaced by their defaults\n",
                   path.c_str(), contents.repairedFields);
  } else if (status != SetupFileStatus::Missing) {
    std::fprintf(stderr, "brevix: %s is not a usable setup file (%s); printing the default setup\n",
                 path.c_str(), unusableReason(status));
  }
  computeGeometry();
}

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
