// pdf_bench.cpp - the rendering destinations' speed: the default envelope
// rendered to a 300-dpi page, the same page written as a PDF, the preview's
// whole composition into a page, and `brevix --print-list` of 1,000
// envelopes to one PDF document (run as the real program; its size is a
// counter).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "envelope/print_jobs.h"
#include "menus/preview.h"
#include "model/envelope_media.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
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

// An interactive-like session: 400 single envelopes printed one job after
// another by this process to one destination. pdf:FILE must cost about what
// a PCL file does, and its last jobs what its first ones did.
constexpr int kSessionJobs = 400;

void sessionOfSingleEnvelopes(benchmark::State& state, const std::string& destination) {
  envelopeJob();  // the program's state as the other benchmarks set it up
  double firstMs = 0, lastMs = 0;
  for (auto _ : state) {
    resetSetup();
    fontsLoaded = 0;
    copies = 1;
    setup.printerPort = 0;
    plat::printer_set_destination(0, destination);
    for (int job = 0; job < kSessionJobs; ++job) {
      const auto start = std::chrono::steady_clock::now();
      std::snprintf(setup.destAddress.line[0], sizeof setup.destAddress.line[0], "CUSTOMER %d", job);
      if (!printEnvelopeJob(false)) state.SkipWithError("the job failed");
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (job < 50) firstMs += ms / 50;
      if (job >= kSessionJobs - 50) lastMs += ms / 50;
    }
    plat::printer_set_destination(0, scratchDir() + "/after.pcl");
  }
  state.SetItemsProcessed(state.iterations() * kSessionJobs);
  state.counters["first50_ms_per_job"] = firstMs / static_cast<double>(state.iterations());
  state.counters["last50_ms_per_job"] = lastMs / static_cast<double>(state.iterations());
}

void BM_Session400EnvelopesToPdfFile(benchmark::State& state) {
  sessionOfSingleEnvelopes(state, "pdf:" + scratchDir() + "/session.pdf");
  std::error_code ec;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(scratchDir() + "/session.pdf", ec)) / 1e6;
}
BENCHMARK(BM_Session400EnvelopesToPdfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Session400EnvelopesToPclFile(benchmark::State& state) {
  sessionOfSingleEnvelopes(state, scratchDir() + "/session.pcl");
}
BENCHMARK(BM_Session400EnvelopesToPclFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full list (65,534 envelopes) to one PDF document, run as the real
// program: time, the document's size and the program's peak memory.
void BM_PrintList65534ToPdf(benchmark::State& state) {
  const std::string list = scratchDir() + "/full.ml", pdf = scratchDir() + "/full.pdf";
  {
    std::ofstream out(list, std::ios::binary);
    char record[128];
    for (int i = 1; i <= 65534; ++i) {
      std::snprintf(record, sizeof record, "*\r\n*\r\nCUSTOMER %05d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n",
                    i, i, i % 10000);
      out << record;
    }
  }
  const std::vector<std::string> args = {"USER", "--print-list", list, "--lpt1=pdf:" + pdf};
  for (auto _ : state)
    if (!runBrevixQuietly(scratchDir(), args)) state.SkipWithError("brevix --print-list failed");
  state.SetItemsProcessed(state.iterations() * 65534);
  std::error_code ec;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(pdf, ec)) / 1e6;
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["peak_MB_of_any_run"] = static_cast<double>(children.ru_maxrss) / 1024;
}
BENCHMARK(BM_PrintList65534ToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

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
