// main_loop.cpp - placeholder until the main loop lands.
#include "app/main_loop.h"

#include <cstdio>

int runInteractive(const CommandLine&) {
  std::fprintf(stderr, "brevix: the interactive program is not built yet\n");
  return 1;
}
