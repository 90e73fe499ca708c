// standardize_run.h - `brevix --standardize` timed on a fresh copy of a
// typed list each run, so that every run does the whole rewrite.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "run_program.h"

inline void standardizeFreshCopies(benchmark::State& state, const std::string& dir, const std::string& original,
                                   const std::string& work, int64_t records) {
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(original, work, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!runBrevixQuietly(dir, {"USER", "--standardize", work})) state.SkipWithError("brevix --standardize failed");
  }
  state.SetItemsProcessed(state.iterations() * records);
}
