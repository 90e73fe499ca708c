// main_program.cpp - reads the command line, starts the platform and hands
// over to the interactive program or to a command-line job.
#include "app/main_program.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "model/job_values.h"
#include "app/main_loop.h"
#include "print/font_samples.h"
#include "print/print_command.h"
#include "platform/platform.h"

namespace {

const char kUsage[] =
    "usage: brevix [USER] [--lpt1=DEST] [--lpt2=DEST] [--lpt3=DEST]\n"
    "              [--print | --headless --script FILE [--no-mouse]]\n"
    "       brevix [USER] --print-samples [--lpt1=DEST]\n"
    "  DEST is a file or device path, tcp:HOST:PORT or |PROGRAM ARG...\n";

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (i == 1 && strcasecmp(a, "USER") == 0) {
      out.userMode = true;
    } else if (std::strncmp(a, "--lpt", 5) == 0 && a[5] >= '1' && a[5] <= '3' && a[6] == '=') {
      out.lpt[a[5] - '1'] = a + 7;
    } else if (std::strcmp(a, "--print") == 0) {
      out.print = true;
    } else if (std::strcmp(a, "--print-samples") == 0) {
      out.printSamples = true;
    } else if (std::strcmp(a, "--headless") == 0) {
      out.headless = true;
    } else if (std::strcmp(a, "--script") == 0 && i + 1 < argc) {
      out.script = argv[++i];
    } else if (std::strcmp(a, "--no-mouse") == 0) {
      out.noMouse = true;
    } else {
      error = std::string("unknown option: ") + a;
      return false;
    }
  }
  if (out.print && out.headless) {
    error = "--print and --headless cannot be used together";
    return false;
  }
  if (out.printSamples && (out.print || out.headless)) {
    error = "--print-samples cannot be used with --print or --headless";
    return false;
  }
  if (out.headless && out.script.empty()) {
    error = "--headless needs --script FILE";
    return false;
  }
  return true;
}

int brevixMain(int argc, char** argv) {
  CommandLine cmd;
  std::string error;
  if (!parseCommandLine(argc, argv, cmd, error)) {
    std::fprintf(stderr, "brevix: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  userMode = cmd.userMode;
  for (int port = 0; port < 3; ++port)
    if (!cmd.lpt[port].empty()) plat::printer_set_destination(port, cmd.lpt[port]);
  if (cmd.print) return runPrintCommand(cmd);
  if (cmd.printSamples) return runPrintSamplesCommand(cmd);
  return runInteractive(cmd);
}
