// standardize_bench.cpp - `brevix --standardize` of a full mail list
// (65,534 records) of the forms that take the most reading: misspelled and
// older state names, ZIP+4 with a blank, grid addresses, highways, routes
// and boxes, military lines, units on a line of their own and home country
// lines, run as the real program.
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

const std::string& scratchDir() { return benchDir("standardize"); }
std::string originalList() { return scratchDir() + "/typed.ml"; }
std::string workList() { return scratchDir() + "/work.ml"; }

constexpr const char* kNames[] = {"Mrs. Ann Lee", "Acme Tools, Inc.", "Dr. Robert O'Neil, Jr.", "Attn: Billing"};
constexpr const char* kStreets[] = {
    "%d East 1700 South",           "%d Main Street North West",  "%d Co Rd 5",
    "%d US Hwy 41",                 "%d Farm to Market Road 1960", "%d Lake Shore Drive Southeast",
    "%d Park Avenue South",         "RR #%d",                     "POB %d",
    "PSC %d, BOX 5",                "%d West End Avenue",         "Star Route %d"};
constexpr const char* kExtras[] = {"", "Suite 200", "4th Floor", ""};
constexpr const char* kCities[] = {"Philadelphia, Pennsylvannia 191%02d", "Austin, Tex. 787%02d",
                                   "Springfield IL, 627%02d",             "Boston, MA 021%02d 1234",
                                   "Jackson, Mississipi 392%02d",         "APO, AE 090%02d"};

void writeListOnce() {
  static const bool written = [] {
    std::ofstream out(originalList(), std::ios::binary);
    char street[64], city[64];
    for (int i = 1; i <= kRecords; ++i) {
      const int s = i % 12;
      std::snprintf(street, sizeof street, kStreets[s], i % 9000 + 1);
      std::snprintf(city, sizeof city, kCities[s == 9 ? 5 : i % 5], i % 100);
      out << "*\r\n*\r\n" << kNames[i % 4] << "\r\n" << street << "\r\n";
      if (s < 7 && *kExtras[i % 4]) out << kExtras[i % 4] << "\r\n";
      out << city << "\r\n";
      if (i % 7 == 0) out << "USA\r\n";
    }
    return true;
  }();
  (void)written;
}

// Each run standardizes a fresh copy of the typed list.
void BM_StandardizeTypedForms65534(benchmark::State& state) {
  writeListOnce();
  standardizeFreshCopies(state, scratchDir(), originalList(), workList(), kRecords);
}
BENCHMARK(BM_StandardizeTypedForms65534)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
