// browser_bench.cpp - mail list browser steps on a generated list of 65,534
// records, each a key handled and the record then shown (read, destination
// window and record status drawn) on the headless screen: next, previous,
// End, a letter search press that scans most of the list, and showing the
// last record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_dir.h"
#include "maillist/mail_list.h"
#include "menus/browser.h"
#include "menus/browser_internal.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace {

using browser_detail::Browser;

void quiet(const char*, unsigned) {}

// Three or four lines a record, CR LF, as the program writes them. Key
// letter Q only at records 2 and 65,534, so a Q press looks at most of the
// list on its way from one to the other.
void writeList() {
  static constexpr const char* kFirst[] = {"Ann", "Bob", "Cy", "Dee", "Eli", "Flo", "Gus", "Sam"};
  std::string s = "*\r\n*\r\n";
  char line[64];
  for (int i = 1; i <= kMaxRecords; ++i) {
    if (i > 1) s += "\r\n";
    s += "*\r\n*\r\n";
    const char* first = (i == 2 || i == kMaxRecords) ? "Quentin" : kFirst[i % 8];
    std::snprintf(line, sizeof line, "Mr. %s Lastname%05d\r\n", first, i);
    s += line;
    std::snprintf(line, sizeof line, "%d Invented Street\r\n", i);
    s += line;
    if (i % 3 == 0) s += "Suite 100\r\n";
    std::snprintf(line, sizeof line, "Nowhere, ZZ %05d", i % 100000);
    s += line;
  }
  std::ofstream(benchDir("browser") + "BRX.ML", std::ios::binary) << s;
}

// The headless screen with the browser open on the list.
Browser& browser() {
  static Browser b = [] {
    plat::StartOptions options;
    options.backend = plat::Backend::Headless;
    if (!plat::start(options)) std::abort();
    screen_open(2);
    setProgramDir(benchDir("browser"));
    resetSetup();
    std::snprintf(setup.mailListName, sizeof setup.mailListName, "BRX.ML");
    setup.searchMode = 0;
    mailListHooks = {quiet, nullptr, nullptr, nullptr};
    browserHooks = {nullptr, nullptr, nullptr, nullptr};
    writeList();
    if (openMailList() != kMaxRecords) std::abort();
    browser_detail::drawScreen();
    Browser fresh;
    if (!browser_detail::showRecord(fresh)) std::abort();
    return fresh;
  }();
  return b;
}

void step(benchmark::State& state, Browser& b, uint16_t key) {
  browser_detail::handleKey(b, key);
  if (!browser_detail::showRecord(b)) state.SkipWithError("the list was lost");
}

void BM_Next(benchmark::State& state) {
  Browser& b = browser();
  b.current = 30000;
  for (auto _ : state) {
    if (b.current >= kMaxRecords) b.current = 30000;
    step(state, b, plat::kKeyDown);
  }
}
BENCHMARK(BM_Next)->Unit(benchmark::kMicrosecond);

void BM_Previous(benchmark::State& state) {
  Browser& b = browser();
  b.current = kMaxRecords;
  for (auto _ : state) {
    if (b.current <= 1) b.current = kMaxRecords;
    step(state, b, plat::kKeyUp);
  }
}
BENCHMARK(BM_Previous)->Unit(benchmark::kMicrosecond);

void BM_End(benchmark::State& state) {
  Browser& b = browser();
  for (auto _ : state) {
    b.current = 1;
    step(state, b, plat::kKeyEnd);
  }
}
BENCHMARK(BM_End)->Unit(benchmark::kMicrosecond);

// The longest press: from Q at record 2 to the next at 65,534, looking at
// every record between.
void BM_LetterSearch(benchmark::State& state) {
  Browser& b = browser();
  for (auto _ : state) {
    resetLetterCursors();
    LetterCursor['Q' - 'A'] = 3;
    b.current = 2;
    step(state, b, 'Q');
    if (b.current != kMaxRecords) state.SkipWithError("Q did not find its second record");
  }
}
BENCHMARK(BM_LetterSearch)->Unit(benchmark::kMicrosecond);

void BM_ShowLastRecord(benchmark::State& state) {
  Browser& b = browser();
  for (auto _ : state) {
    b.current = kMaxRecords;
    if (!browser_detail::showRecord(b)) state.SkipWithError("the list was lost");
  }
}
BENCHMARK(BM_ShowLastRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  closeMailList();
  plat::stop();
  return 0;
}
