// setup_save_bench.cpp - one saveSetup as Quit and the setup menu do it:
// the whole 52269-byte file read, one slot and the descriptions patched, the
// new file written beside it, flushed to disk and renamed over the old one.
// Set TMPDIR to measure another disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/setup_store.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "platform/platform.h"

namespace {

// A scratch program directory holding a fresh setup file, removed at exit.
const std::string& scratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string d =
        std::string(tmp ? tmp : "/tmp") + "/brevix-setup-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d + "/";
  }();
  return dir;
}

bool startOnce() {
  static const bool started = [] {
    plat::StartOptions options;
    options.backend = plat::Backend::Batch;
    if (!plat::start(options)) return false;
    setProgramDir(scratchDir());
    // Registered after the directory's name exists, so it runs before the
    // name is destroyed.
    std::atexit([] { std::filesystem::remove_all(scratchDir()); });
    userMode = false;
    openSetupStore();
    return std::filesystem::file_size(scratchDir() + "BRX.OVL") == 52269;
  }();
  return started;
}

void BM_SaveSetup(benchmark::State& state) {
  if (!startOnce()) {
    state.SkipWithError("no setup file");
    return;
  }
  int slot = 0;
  for (auto _ : state) {
    currentSetup = static_cast<int16_t>(slot);
    slot = (slot + 1) % kSetupSlotCount;
    if (!saveSetup()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveSetup)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
