// print_command.cpp - placeholder until the print job lands.
#include "print/print_command.h"

#include <cstdio>

int runPrintCommand(const CommandLine&) {
  std::fprintf(stderr, "brevix: printing is not built yet\n");
  return 1;
}
