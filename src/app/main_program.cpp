// main_program.cpp - reads the command line, starts the platform and hands
// over to the interactive program or to a command-line job.
#include "app/main_program.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "brevix_version.h"
#include "model/job_values.h"
#include "app/main_loop.h"
#include "print/font_samples.h"
#include "print/print_command.h"
#include "platform/platform.h"

namespace {

#define BREVIX_SYNOPSIS                                            \
  "usage: brevix [USER] [--lpt1=DEST] [--lpt2=DEST] [--lpt3=DEST]\n" \
  "              [--print | --print-list FILE | --labels FILE |\n"    \
  "               --headless --script FILE [--no-mouse]]\n"             \
  "       brevix [USER] [--lpt1=DEST] --print-samples\n"                \
  "       brevix --help\n"

const char kShortUsage[] = BREVIX_SYNOPSIS "Try 'brevix --help' for more.\n";

const char kUsage[] =
    BREVIX_SYNOPSIS
    "\n"
    "Prints envelopes on a PCL laser printer. Without --print, --print-list,\n"
    "--labels or --headless it opens its window.\n"
    "\n"
    "options:\n"
    "  USER           (first argument, any case) keep the setup file BRX.OVL in\n"
    "                 the current directory instead of the program's directory\n"
    "  --lpt1=DEST    where printer port LPT1 sends its bytes (also --lpt2, --lpt3);\n"
    "                 without it, LPTn writes the file LPTn.PCL in the current\n"
    "                 directory\n"
    "  --print        print one envelope of the current setup without a window\n"
    "                 and exit\n"
    "  --print-list FILE\n"
    "                 print every record of the mail list FILE (a path) as an\n"
    "                 envelope of the current setup, without a window and without\n"
    "                 pauses; Ctrl-C stops after the envelope being sent\n"
    "  --labels FILE  print the mail list FILE on sheets of 30 labels, likewise\n"
    "  --print-samples\n"
    "                 print a sample sheet of every soft font (.SFL, .USL) in the\n"
    "                 program's directory without a window and exit\n"
    "  --headless     run without a window, taking keys and clicks from a script\n"
    "  --script FILE  the script of --headless, one event a line\n"
    "  --no-mouse     run as if no mouse were installed\n"
    "  --help         show this text and exit\n"
    "  --version      show the program's version and exit\n"
    "\n"
    "printer destinations (DEST):\n"
    "  PATH           a file or device, e.g. out.pcl or /dev/usb/lp0\n"
    "  tcp:HOST:PORT  a network printer's raw port, e.g. tcp:192.168.1.20:9100\n"
    "  '|PROGRAM ARG...'\n"
    "                 a program (started without a shell) that reads the bytes on\n"
    "                 its standard input; a job has printed when it has read them\n"
    "                 all and exited with status 0\n"
    "  A destination that takes no bytes for 30 seconds cancels the job.\n"
    "\n"
    "exit codes:\n"
    "  0  the program was quit normally, or the job printed (also when Ctrl-C\n"
    "     stopped a list job between two envelopes or labels)\n"
    "  1  the job failed (the reason is on standard error: the printer is not\n"
    "     ready, or the mail list is missing, not a mail list or has no\n"
    "     records), or no display\n"
    "  2  the command line was wrong, or the script could not be read\n"
    "  3  the --headless script ended while the program waited for input\n";

bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

// Like --help, --version anywhere answers before the rest is checked.
bool wantsVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) return true;
  return false;
}

// "--lpt2=DEST": the port number 0-2 and the destination, or -1.
int lptOption(const char* a, const char*& destination) {
  if (std::strncmp(a, "--lpt", 5) != 0 || a[5] < '1' || a[5] > '3' || a[6] != '=') return -1;
  destination = a + 7;
  return a[5] - '1';
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* destination = nullptr;
    if (strcasecmp(a, "USER") == 0) {
      if (i != 1) {
        error = "USER must be the first argument";
        return false;
      }
      out.userMode = true;
    } else if (const int port = lptOption(a, destination); port >= 0) {
      if (*destination == '\0') {
        error = std::string("--lpt") + a[5] + "= needs a destination (a file, tcp:HOST:PORT or |PROGRAM)";
        return false;
      }
      out.lpt[port] = destination;
    } else if (std::strcmp(a, "--print") == 0) {
      out.print = true;
    } else if (std::strcmp(a, "--print-list") == 0 || std::strcmp(a, "--labels") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = std::string(a) + " needs a mail list FILE";
        return false;
      }
      (a[2] == 'p' ? out.printList : out.labels) = argv[++i];
    } else if (std::strcmp(a, "--print-samples") == 0) {
      out.printSamples = true;
    } else if (std::strcmp(a, "--headless") == 0) {
      out.headless = true;
    } else if (std::strcmp(a, "--script") == 0) {
      if (i + 1 >= argc) {
        error = "--script needs a FILE";
        return false;
      }
      out.script = argv[++i];
    } else if (std::strcmp(a, "--no-mouse") == 0) {
      out.noMouse = true;
    } else {
      error = std::string("unknown option: ") + a;
      return false;
    }
  }
  const int jobs = out.print + !out.printList.empty() + !out.labels.empty() + out.printSamples +
                   out.headless;
  if (jobs > 1) {
    error = "--print, --print-list, --labels, --print-samples and --headless cannot be used together";
    return false;
  }
  if (out.headless && out.script.empty()) {
    error = "--headless needs --script FILE";
    return false;
  }
  if (!out.script.empty() && !out.headless) {
    error = "--script is for --headless";
    return false;
  }
  return true;
}

int brevixMain(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (wantsVersion(argc, argv)) {
    std::fputs("brevix " BREVIX_VERSION "\n", stdout);
    return 0;
  }
  CommandLine cmd;
  std::string error;
  if (!parseCommandLine(argc, argv, cmd, error)) {
    std::fprintf(stderr, "brevix: %s\n%s", error.c_str(), kShortUsage);
    return 2;
  }
  userMode = cmd.userMode;
  for (int port = 0; port < 3; ++port)
    if (!cmd.lpt[port].empty()) plat::printer_set_destination(port, cmd.lpt[port]);
  if (cmd.print) return runPrintCommand(cmd);
  if (!cmd.printList.empty() || !cmd.labels.empty()) return runListCommand(cmd);
  if (cmd.printSamples) return runPrintSamplesCommand(cmd);
  return runInteractive(cmd);
}
