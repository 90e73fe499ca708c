// pdf_bench.cpp - the rendering destinations' speed: the default envelope
// rendered to a 300-dpi page, the same page written as a PDF, the preview's
// whole composition into a page, and `brevix --print-list` of 1,000
// envelopes to one PDF document (run as the real program; its size is a
// counter).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "batch_platform.h"
#include "bench_dir.h"
#include "run_program.h"
#include "model/envelope_media.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "print/preview.h"
#include "print/print_jobs.h"
#include "render/envelope_page.h"
#include "render/pdf_writer.h"
#include "render/render.h"

namespace {

constexpr int kListRecords = 1000;

// Removed with everything in it when the program ends.
const std::string& scratchDir() { return benchDir("pdf"); }

void startOnce() {
  startBatchPlatform();
}

// The default envelope job as the program sends it.
const std::string& envelopeJob() {
  static const std::string bytes = [] {
    startOnce();
    resetSetup();
    fontsLoaded = 0;
    copies = 1;
    setup.printerPort = 0;
    const std::string path = scratchDir() + "/envelope.pcl";
    plat::printer_set_destination(0, path);
    printEnvelopeJob(false);
    plat::printer_set_destination(0, scratchDir() + "/after.pcl");
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void BM_DefaultEnvelopeToPage(benchmark::State& state) {
  const std::string& job = envelopeJob();
  auto renderer = std::make_unique<render::RenderState>();
  long pages = 0;
  for (auto _ : state) {
    render::renderInit(*renderer, [&pages](const render::Page&) { ++pages; });
    render::renderBytes(*renderer, reinterpret_cast<const uint8_t*>(job.data()), job.size());
    render::renderFinish(*renderer);
  }
  if (pages != state.iterations()) state.SkipWithError("not one page a job");
}
BENCHMARK(BM_DefaultEnvelopeToPage)->Unit(benchmark::kMillisecond);

void BM_DefaultEnvelopeToPdf(benchmark::State& state) {
  const std::string& job = envelopeJob();
  auto renderer = std::make_unique<render::RenderState>();
  long size = 0;
  for (auto _ : state) {
    std::FILE* out = std::tmpfile();
    {
      render::PdfDocument doc;
      render::pdfStart(doc, out);
      render::RenderState* r = renderer.get();
      render::renderInit(*renderer, [&doc, r](const render::Page& page) { render::pdfAddPage(doc, page, *r); });
      render::renderBytes(*renderer, reinterpret_cast<const uint8_t*>(job.data()), job.size());
      render::renderFinish(*renderer);
      if (!render::pdfFinish(doc)) state.SkipWithError("PDF not written");
    }
    size = std::ftell(out);
    std::fclose(out);
  }
  state.counters["pdf_KB"] = static_cast<double>(size) / 1e3;
}
BENCHMARK(BM_DefaultEnvelopeToPdf)->Unit(benchmark::kMillisecond);

void BM_PreviewComposition(benchmark::State& state) {
  envelopeJob();
  auto page = std::make_unique<render::Page>();
  for (auto _ : state)
    if (!renderEnvelopePage(*page)) state.SkipWithError("no page");
}
BENCHMARK(BM_PreviewComposition)->Unit(benchmark::kMillisecond);

// The envelope of the default job cut out of its sheet, as the -envelope
// destinations make each page.
void BM_EnvelopePageCut(benchmark::State& state) {
  const std::vector<render::Page> sheets = render::renderAll(envelopeJob());
  if (sheets.size() != 1) {
    state.SkipWithError("not one page");
    return;
  }
  computeGeometry();
  const plat::PrinterJobPage job = currentEnvelopeJobPage();
  for (auto _ : state) benchmark::DoNotOptimize(render::envelopePage(sheets[0], job));
}
BENCHMARK(BM_EnvelopePageCut)->Unit(benchmark::kMillisecond);

std::string listFile() { return scratchDir() + "/list.ml"; }
std::string listPdf() { return scratchDir() + "/list.pdf"; }

void BM_PrintList1000ToPdf(benchmark::State& state) {
  {
    std::ofstream out(listFile(), std::ios::binary);
    for (int i = 1; i <= kListRecords; ++i)
      out << "*\r\nCUSTOMER " << i << "\r\n" << i << " ORCHARD LANE\r\nTESTVILLE, OH 4" << (1000 + i % 9000) << "\r\n";
    out << "*\r\n";
  }
  const std::vector<std::string> args = {"USER", "--print-list", listFile(), "--lpt1=pdf:" + listPdf()};
  for (auto _ : state)
    if (!runBrevixQuietly(scratchDir(), args)) state.SkipWithError("brevix --print-list failed");
  state.SetItemsProcessed(state.iterations() * kListRecords);
  std::error_code ec;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(listPdf(), ec)) / 1e6;
}
BENCHMARK(BM_PrintList1000ToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same list as envelope pages (pdf-envelope:FILE).
void BM_PrintList1000ToEnvelopePdf(benchmark::State& state) {
  const std::vector<std::string> args = {"USER", "--print-list", listFile(), "--lpt1=pdf-envelope:" + listPdf()};
  for (auto _ : state)
    if (!runBrevixQuietly(scratchDir(), args)) state.SkipWithError("brevix --print-list failed");
  state.SetItemsProcessed(state.iterations() * kListRecords);
}
BENCHMARK(BM_PrintList1000ToEnvelopePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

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
