// batch_platform.h - benchmarks run on the batch platform (no window, no
// input), with the data files beside the benchmark program.
#pragma once

#include "model/program_dir.h"
#include "platform/platform.h"

// Started at the first call; false when it could not start.
inline bool startBatchPlatform() {
  static const bool started = [] {
    plat::StartOptions options;
    options.backend = plat::Backend::Batch;
    const bool ok = plat::start(options);
    setProgramDir(plat::executable_directory());
    return ok;
  }();
  return started;
}
