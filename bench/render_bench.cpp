// render_bench.cpp - the page renderer's speed: the default envelope job (soft
// fonts, barcode font, FIM) rendered to a 300-dpi page from a fresh renderer,
// the same job in internal fonts, and a page written as PNG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "batch_platform.h"
#include "envelope/print_jobs.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "render/page_png.h"
#include "render/render.h"

namespace {

std::string scratch(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/brevix-render-bench-" + std::to_string(getpid()) + name;
}

// One envelope job of the default setup as the program sends it.
std::string envelopeJob(bool internalFonts) {
  startBatchPlatform();
  resetSetup();
  if (internalFonts) useInternalFonts(false);
  fontsLoaded = 0;
  copies = 1;
  setup.printerPort = 0;
  const std::string path = scratch(".pcl");
  plat::printer_set_destination(0, path);
  printEnvelopeJob(false);
  plat::printer_set_destination(0, scratch("-after.pcl"));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  std::remove(scratch("-after.pcl").c_str());
  return bytes;
}

void renderJob(benchmark::State& state, const std::string& job) {
  if (job.empty()) state.SkipWithError("no job bytes (are the default fonts beside the program?)");
  long ink = 0;
  for (auto _ : state) {
    render::RenderState renderer;
    render::renderInit(renderer, [&ink](const render::Page& page) { ink += page.bits[page.bits.size() / 2]; });
    render::renderBytes(renderer, reinterpret_cast<const uint8_t*>(job.data()), job.size());
    render::renderFinish(renderer);
  }
  benchmark::DoNotOptimize(ink);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(job.size()));
}

void BM_RenderDefaultEnvelope(benchmark::State& state) {
  static const std::string job = envelopeJob(false);
  renderJob(state, job);
}

void BM_RenderEnvelopeInInternalFonts(benchmark::State& state) {
  static const std::string job = envelopeJob(true);
  renderJob(state, job);
}

void BM_SaveEnvelopePng(benchmark::State& state) {
  static const std::string job = envelopeJob(false);
  const std::vector<render::Page> pages = render::renderAll(job);
  if (pages.empty()) state.SkipWithError("no page");
  const std::string path = scratch(".png");
  for (auto _ : state) {
    if (!render::savePagePng(pages.front(), path)) state.SkipWithError("PNG not written");
  }
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_RenderDefaultEnvelope)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderEnvelopeInInternalFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEnvelopePng)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
