// label_bench.cpp - label products: reading the installed label template
// data, and 65,534 labels of a mail list job sent to a file on sheets of
// several shapes (the built-in sheet for comparison).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "batch_platform.h"
#include "bench_dir.h"
#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"

namespace {

void BM_LoadLabelTemplates(benchmark::State& state) {
  const std::string dir = labelTemplateDirectory();
  if (dir.empty()) {
    state.SkipWithError("the label template data (glabels-data) is not installed");
    return;
  }
  size_t products = 0;
  for (auto _ : state) {
    const LabelCatalogue catalogue = loadLabelCatalogue(dir);
    products = catalogue.products.size();
    benchmark::DoNotOptimize(products);
  }
  state.counters["products"] = static_cast<double>(products);
}
BENCHMARK(BM_LoadLabelTemplates)->Unit(benchmark::kMillisecond);

const char* const kProducts[] = {"built-in", "Avery 5160", "Avery 5163", "Avery L7160", "Avery 5167"};

// A mail list job's labels as the command line sends them: address lines of
// several lengths, barcodes on where the label takes them.
void BM_65534Labels(benchmark::State& state) {
  if (!startBatchPlatform()) {
    state.SkipWithError("the batch platform did not start");
    return;
  }
  const std::string scratch = benchDir("label") + "labels.pcl";
  const LabelProduct* product = findLabelProduct(labelCatalogue(), kProducts[state.range(0)]);
  if (product == nullptr) {
    state.SkipWithError("the product is not in the label template data");
    return;
  }
  state.SetLabel(product->name());
  AddressBlock blocks[16]{};
  for (int i = 0; i < 16; ++i) {
    std::snprintf(blocks[i].line[0], sizeof blocks[i].line[0], "CUSTOMER %04d OF THE %s", i, i % 3 ? "LIST" : "LONG NAMED FIRM");
    std::snprintf(blocks[i].line[1], sizeof blocks[i].line[1], "%d ORCHARD LANE", i * 37);
    std::snprintf(blocks[i].line[2], sizeof blocks[i].line[2], "TESTVILLE, OH 4%04d-%04d", i, i * 3);
  }
  for (auto _ : state) {
    state.PauseTiming();
    resetSetup();
    setup.barcodePlacement = 1;
    plat::printer_set_destination(0, scratch);
    if (!printerReady()) state.SkipWithError("printer not ready");
    state.ResumeTiming();
    LabelRun run;
    startLabelRun(run, *product, 1, !product->builtIn);
    for (int n = 0; n < 65534; ++n) printRunLabel(run, blocks[n % 16]);
    endLabelRun(run);
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  state.SetItemsProcessed(state.iterations() * 65534);
}
BENCHMARK(BM_65534Labels)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// 1,000 labels to a PDF document (pdf:FILE): the time, and the document's
// size as a counter.
void BM_1000LabelsToPdf(benchmark::State& state) {
  if (!startBatchPlatform()) {
    state.SkipWithError("the batch platform did not start");
    return;
  }
  const LabelProduct* product = findLabelProduct(labelCatalogue(), kProducts[state.range(0)]);
  if (product == nullptr) {
    state.SkipWithError("the product is not in the label template data");
    return;
  }
  state.SetLabel(product->name());
  const std::string pdf = benchDir("label") + "labels.pdf";
  AddressBlock block{};
  std::snprintf(block.line[0], sizeof block.line[0], "CUSTOMER OF THE LIST");
  std::snprintf(block.line[1], sizeof block.line[1], "1234 ORCHARD LANE");
  std::snprintf(block.line[2], sizeof block.line[2], "TESTVILLE, OH 45999-1234");
  for (auto _ : state) {
    resetSetup();
    setup.barcodePlacement = 1;
    plat::printer_set_destination(0, "pdf:" + pdf);
    if (!printerReady()) state.SkipWithError("printer not ready");
    LabelRun run;
    startLabelRun(run, *product, 1, !product->builtIn);
    for (int n = 0; n < 1000; ++n) printRunLabel(run, block);
    endLabelRun(run);
    if (!finishPrinterJob()) state.SkipWithError("printer fault");
  }
  std::error_code error;
  state.counters["pdf_KB"] = static_cast<double>(std::filesystem::file_size(pdf, error)) / 1024.0;
}
BENCHMARK(BM_1000LabelsToPdf)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
