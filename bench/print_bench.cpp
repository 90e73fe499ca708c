// print_bench.cpp - printer output speed: whole envelopes composed into a
// file, and the byte channel against one plain write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch_platform.h"
#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"

namespace {

const std::string& scratchFile() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/brevix-print-bench-" + std::to_string(getpid()) + ".pcl";
  }();
  return path;
}

void startOnce() {
  startBatchPlatform();
}

// 10,000 envelopes of the default setup (soft fonts, barcode, FIM) after one
// set of downloads, as a mail list job sends them, without its pauses.
void BM_Compose10000Envelopes(benchmark::State& state) {
  startOnce();
  for (auto _ : state) {
    state.PauseTiming();
    resetSetup();
    fontsLoaded = 0;
    plat::printer_set_destination(0, scratchFile());
    if (!printerReady()) state.SkipWithError("printer not ready");
    computeGeometry();
    sendPageSetup();
    loadJobResources();
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) {
      composeEnvelope(false);
      formFeed();
    }
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Compose10000Envelopes)->Unit(benchmark::kMillisecond);

constexpr size_t kChannelBytes = 64u << 20;

const std::vector<uint8_t>& payload() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kChannelBytes);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    return b;
  }();
  return bytes;
}

// Every byte through sendByte: the status poll and the port's buffer.
void BM_ChannelToFile(benchmark::State& state) {
  startOnce();
  const auto& bytes = payload();
  for (auto _ : state) {
    state.PauseTiming();
    setup.printerPort = 0;
    plat::printer_set_destination(0, scratchFile());
    state.ResumeTiming();
    for (uint8_t b : bytes) sendByte(b);
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChannelBytes));
}
BENCHMARK(BM_ChannelToFile)->Unit(benchmark::kMillisecond);

// The same bytes with one write call: the floor for the channel.
void BM_OneWriteToFile(benchmark::State& state) {
  const auto& bytes = payload();
  for (auto _ : state) {
    int fd = open(scratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChannelBytes));
}
BENCHMARK(BM_OneWriteToFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::printer_close_all();
  unlink(scratchFile().c_str());
  return 0;
}
