// mail_list_bench.cpp - mail list speed on a generated list of 65,534
// records: opening (counting and indexing) against one plain read of the
// file, reading the last record, a letter search step, and deleting and
// inserting a record against one plain copy of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_dir.h"
#include "maillist/mail_list.h"
#include "model/program_dir.h"
#include "model/setup.h"

namespace {

void quiet(const char*, unsigned) {}

// Records in alphabetical order of their first lines, three or four lines
// each, CR LF, as the program writes them.
const std::string& listBytes() {
  static const std::string bytes = [] {
    static constexpr const char* kFirst[] = {"Ann", "Bob", "Cy", "Dee", "Eli", "Flo", "Gus", "Sam"};
    std::string s = "*\r\n*\r\n";
    char line[64];
    for (int i = 1; i <= kMaxRecords; ++i) {
      if (i > 1) s += "\r\n";
      s += "*\r\n*\r\n";
      std::snprintf(line, sizeof line, "Mr. %s Lastname%05d\r\n", kFirst[i % 8], i);
      s += line;
      std::snprintf(line, sizeof line, "%d Invented Street\r\n", i);
      s += line;
      if (i % 3 == 0) s += "Suite 100\r\n";
      std::snprintf(line, sizeof line, "Nowhere, ZZ %05d", i % 100000);
      s += line;
    }
    return s;
  }();
  return bytes;
}

void writeList() {
  FILE* f = std::fopen((benchDir("list") + "BRX.ML").c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(listBytes().data(), 1, listBytes().size(), f);
  std::fclose(f);
}

void prepare() {
  static const bool once = [] {
    resetSetup();
    setProgramDir(benchDir("list"));
    mailListHooks = {quiet, nullptr, nullptr, nullptr};
    setup.searchMode = 0;
    return true;
  }();
  (void)once;
  writeList();
}

void BM_PlainRead(benchmark::State& state) {
  prepare();
  std::unique_ptr<char[]> buffer(new char[256 * 1024]);
  for (auto _ : state) {
    const int fd = open((benchDir("list") + "BRX.ML").c_str(), O_RDONLY);
    std::size_t total = 0;
    ssize_t got;
    while ((got = read(fd, buffer.get(), 256 * 1024)) > 0) total += static_cast<std::size_t>(got);
    close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listBytes().size()));
}

// The same file read line by line, as a text reader goes through it.
void BM_PlainLineRead(benchmark::State& state) {
  prepare();
  char line[82];
  for (auto _ : state) {
    FILE* f = std::fopen((benchDir("list") + "BRX.ML").c_str(), "r");
    std::size_t lines = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) ++lines;
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listBytes().size()));
}

void BM_OpenMailList(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    if (openMailListQuietly() != kMaxRecords) state.SkipWithError("wrong count");
  }
  closeMailList();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listBytes().size()));
}

void BM_ReadLastRecord(benchmark::State& state) {
  prepare();
  openMailListQuietly();
  for (auto _ : state) {
    if (readRecord(kMaxRecords) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(setup.destAddress.line[0][0]);
  }
  closeMailList();
}

void BM_LetterSearchStep(benchmark::State& state) {
  prepare();
  openMailListQuietly();
  for (auto _ : state) benchmark::DoNotOptimize(letterSearch('S'));
  closeMailList();
}

void BM_PlainCopy(benchmark::State& state) {
  prepare();
  std::unique_ptr<char[]> buffer(new char[256 * 1024]);
  const std::string from = benchDir("list") + "BRX.ML", to = benchDir("list") + "COPY.TMP";
  for (auto _ : state) {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t got;
    while ((got = read(in, buffer.get(), 256 * 1024)) > 0)
      if (write(out, buffer.get(), static_cast<std::size_t>(got)) != got) state.SkipWithError("write");
    fsync(out);
    close(in);
    close(out);
  }
  std::remove(to.c_str());
}

void BM_DeleteRecord(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    state.PauseTiming();
    writeList();
    openMailListQuietly();
    state.ResumeTiming();
    if (deleteListRecord(32767) != ListResult::Ok) state.SkipWithError("delete failed");
  }
  closeMailList();
}

void BM_InsertAlphabetically(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    state.PauseTiming();
    writeList();
    std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
    std::strcpy(setup.destAddress.line[0], "Mr. Gus Lastname32767 Jr.");
    std::strcpy(setup.destAddress.line[1], "1 Made Up Road");
    state.ResumeTiming();
    if (insertRecordAlphabetically() != ListResult::Ok) state.SkipWithError("insert failed");
  }
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMailList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLastRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterSearchStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAlphabetically)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
