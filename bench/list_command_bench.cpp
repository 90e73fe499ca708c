// list_command_bench.cpp - `brevix --print-list` of a full mail list (65,534
// records) into a file, run as the real program; and the job's own bytes
// through the printer channel against one write call of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "run_program.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"

namespace {

constexpr int kRecords = 65534;

// Removed with everything in it when the program ends.
const std::string& scratchDir() { return benchDir("list-command"); }
std::string listFile() { return scratchDir() + "/full.ml"; }
std::string jobFile() { return scratchDir() + "/job.pcl"; }

void writeListOnce() {
  static const bool written = [] {
    std::ofstream out(listFile(), std::ios::binary);
    char record[128];
    for (int i = 1; i <= kRecords; ++i) {
      std::snprintf(record, sizeof record, "*\r\n*\r\nCUSTOMER %05d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n",
                    i, i, i % 10000);
      out << record;
    }
    return true;
  }();
  (void)written;
}

// The real program beside this benchmark; stdout and stderr dropped.
bool runPrintList() {
  return runBrevixQuietly(scratchDir(), {"USER", "--print-list", listFile(), "--lpt1=" + jobFile()});
}

void BM_PrintListCommand65534(benchmark::State& state) {
  writeListOnce();
  for (auto _ : state)
    if (!runPrintList()) state.SkipWithError("brevix --print-list failed");
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["job_MB"] = static_cast<double>(std::filesystem::file_size(jobFile())) / 1e6;
}
BENCHMARK(BM_PrintListCommand65534)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 envelopes printed in a directory that holds `files` other files
// (the setup and the settings files missing, as for most users): the job
// must cost the same however full the directory is.
void BM_PrintList1000AmongFiles(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string dir = scratchDir() + "among-" + std::to_string(files) + "/";
  std::filesystem::create_directories(dir);
  for (int i = 0; i < files; ++i) std::ofstream(dir + "file" + std::to_string(i) + ".txt");
  {
    std::ofstream out(dir + "list.ml", std::ios::binary);
    for (int i = 1; i <= 1000; ++i)
      out << "*\r\nCUSTOMER " << i << "\r\n" << i << " ORCHARD LANE\r\nTESTVILLE, OH 4" << (1000 + i % 9000) << "\r\n";
    out << "*\r\n";
  }
  const std::vector<std::string> args = {"USER", "--print-list", dir + "list.ml", "--lpt1=" + dir + "job.pcl"};
  for (auto _ : state)
    if (!runBrevixQuietly(dir, args)) state.SkipWithError("brevix --print-list failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PrintList1000AmongFiles)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& jobBytes() {
  static const std::string bytes = [] {
    writeListOnce();
    if (!std::filesystem::exists(jobFile())) runPrintList();
    std::ifstream in(jobFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// The job's bytes one at a time through sendByte, as the job sends them.
void BM_JobThroughChannel(benchmark::State& state) {
  static const bool started = [] {
    plat::StartOptions options;
    options.backend = plat::Backend::Batch;
    return plat::start(options);
  }();
  (void)started;
  const std::string& bytes = jobBytes();
  const std::string out = scratchDir() + "/channel.pcl";
  for (auto _ : state) {
    state.PauseTiming();
    setup.printerPort = 0;
    plat::printer_set_destination(0, out);
    state.ResumeTiming();
    for (char b : bytes) sendByte(static_cast<uint8_t>(b));
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_JobThroughChannel)->Unit(benchmark::kMillisecond);

// Where the job's runs start: one per command or text, cut in front of
// every ESC. The writers hold their runs already, so the cutting is done
// once, outside the timing.
const std::vector<size_t>& jobRunStarts() {
  static const std::vector<size_t> starts = [] {
    const std::string& bytes = jobBytes();
    std::vector<size_t> s;
    for (size_t at = 0; at < bytes.size(); at = bytes.find('\x1b', at + 1)) s.push_back(at);
    s.push_back(bytes.size());
    return s;
  }();
  return starts;
}

// The job's bytes as the writers hand them over, one run at a time.
void BM_JobThroughChannelRuns(benchmark::State& state) {
  const std::string& bytes = jobBytes();
  const std::vector<size_t>& starts = jobRunStarts();
  const std::string out = scratchDir() + "/channel-runs.pcl";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (auto _ : state) {
    state.PauseTiming();
    setup.printerPort = 0;
    plat::printer_set_destination(0, out);
    state.ResumeTiming();
    for (size_t i = 0; i + 1 < starts.size(); ++i) sendBytes(data + starts[i], starts[i + 1] - starts[i]);
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["runs"] = static_cast<double>(starts.size() - 1);
}
BENCHMARK(BM_JobThroughChannelRuns)->Unit(benchmark::kMillisecond);

// The same bytes in one write call: the floor for the channel.
void BM_JobInOneWrite(benchmark::State& state) {
  const std::string& bytes = jobBytes();
  const std::string out = scratchDir() + "/onewrite.pcl";
  for (auto _ : state) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_JobInOneWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::printer_close_all();
  std::error_code ignored;
  std::filesystem::remove_all(scratchDir(), ignored);
  return 0;
}
