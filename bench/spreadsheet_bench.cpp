// spreadsheet_bench.cpp - reading a workbook of 65,534 address rows of 8
// columns (a mail list's most), written by libxlsxwriter as a spreadsheet
// program writes it: shared strings, ZIP codes as numbers, a header row.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "interchange/spreadsheet_reader.h"
#include "maillist/mail_list.h"

namespace {

const std::string& xlsxPath() {
  static const std::string path = [] {
    static constexpr const char* kFirst[] = {"Ann", "Bj\xC3\xB6rn", "Cy", "Dee", "\xC3\x89lodie", "Flo"};
    static constexpr const char* kCity[] = {"Springfield", "Salem", "Portland", "Boston", "Newport"};
    static constexpr const char* kState[] = {"IL", "OR", "ME", "MA", "RI"};
    const std::string p = benchDir("spreadsheet") + "people.xlsx";
    lxw_workbook* book = workbook_new(p.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Addresses");
    const char* header[] = {"First Name", "Last Name", "Company", "Street",
                            "City",       "State",     "ZIP",     "Phone"};
    for (int c = 0; c < 8; ++c) worksheet_write_string(ws, 0, c, header[c], nullptr);
    char buf[64];
    for (int i = 1; i <= kMaxRecords; ++i) {
      worksheet_write_string(ws, i, 0, kFirst[i % 6], nullptr);
      std::snprintf(buf, sizeof buf, "Lastname%05d", i);
      worksheet_write_string(ws, i, 1, buf, nullptr);
      if (i % 3 == 0) worksheet_write_string(ws, i, 2, "Widgets \xE2\x80\x93 Inc.", nullptr);
      std::snprintf(buf, sizeof buf, "%d Market St", i);
      worksheet_write_string(ws, i, 3, buf, nullptr);
      worksheet_write_string(ws, i, 4, kCity[i % 5], nullptr);
      worksheet_write_string(ws, i, 5, kState[i % 5], nullptr);
      worksheet_write_number(ws, i, 6, 1000 + i % 99000, nullptr);
      worksheet_write_number(ws, i, 7, 4015550000.0 + i, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) std::abort();
    return p;
  }();
  return path;
}

void BM_ReadXlsx(benchmark::State& state) {
  const std::string& path = xlsxPath();
  for (auto _ : state) {
    addr::SheetRows rows;
    std::string error;
    if (!addr::readSpreadsheet(path, "", rows, nullptr, error) ||
        rows.size() != kMaxRecords + 1u || rows[6].size() != 8 || !rows[6][6].number) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
// The reading happens in a child process: wall time is what counts.
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
