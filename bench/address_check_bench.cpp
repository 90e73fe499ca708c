// address_check_bench.cpp - `brevix --check` and `brevix --standardize` of a
// full mail list (65,534 records, addresses as people type them: long
// suffixes, state names, units, ZIP Codes shared across state lines, some
// faults), run as the real program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_dir.h"
#include "run_program.h"
#include "standardize_run.h"

namespace {

constexpr int kRecords = 65534;

const std::string& scratchDir() { return benchDir("address-check"); }
std::string originalList() { return scratchDir() + "/typed.ml"; }
std::string workList() { return scratchDir() + "/work.ml"; }

// Street forms, units and city lines in turn, so that every record
// differs and most need standardizing.
constexpr const char* kStreets[] = {"North Main Street", "Orchard Lane", "Southwest Lake Boulevard",
                                    "Avenue of the Americas", "Park Avenue South", "Elm St."};
constexpr const char* kUnits[] = {"", " Apartment 4", " Suite 200", " #12", " Rear"};
constexpr const char* kCities[] = {"Springfield, Illinois 627%02d", "Testville, OH 43%03d",
                                   "Salem OR 973%02d", "New York, NY 100%02d-1234", "Nowhere, XX 12%03d",
                                   "Fishers Island, NY 063%02d"};  // ZIP Codes across a state line

void writeListOnce() {
  static const bool written = [] {
    std::ofstream out(originalList(), std::ios::binary);
    char city[64], record[192];
    for (int i = 1; i <= kRecords; ++i) {
      std::snprintf(city, sizeof city, kCities[i % 6], i % 100);
      std::snprintf(record, sizeof record, "*\r\n*\r\nCustomer %05d\r\n%d %s%s\r\n%s\r\n", i, i, kStreets[i % 6],
                    kUnits[i % 5], city);
      out << record;
    }
    return true;
  }();
  (void)written;
}

void BM_CheckCommand65534(benchmark::State& state) {
  writeListOnce();
  for (auto _ : state)
    if (runBrevixForStatus(scratchDir(), {"USER", "--check", originalList()}) != 3)
      state.SkipWithError("brevix --check did not report the list's findings");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CheckCommand65534)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each run standardizes a fresh copy of the typed list.
void BM_StandardizeCommand65534(benchmark::State& state) {
  writeListOnce();
  standardizeFreshCopies(state, scratchDir(), originalList(), workList(), kRecords);
}
BENCHMARK(BM_StandardizeCommand65534)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
