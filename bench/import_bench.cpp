// import_bench.cpp - importing 65,534 CSV rows into a new mail list (read,
// map, convert and write through a temporary file, under the list's lock),
// the same from a marketplace's tab separated order report (columns read by
// their words, two rows an order), exporting that list to CSV and to vCard,
// and a vCard with a quoted-printable value of 200,000 soft-broken lines.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "maillist/mail_list.h"

namespace {

// An address book export: 65,534 rows with names, some companies and
// accents, business and home columns.
const std::string& csvPath() {
  static const std::string path = [] {
    static constexpr const char* kFirst[] = {"Ann", "Bj\xC3\xB6rn", "Cy", "Dee", "\xC3\x89lodie", "Flo"};
    std::string s =
        "First Name,Last Name,Company,Business Street,Business City,Business State,"
        "Business Postal Code,Home Street,Home City,Home State,Home Postal Code,Home Country/Region\r\n";
    char row[256];
    for (int i = 1; i <= kMaxRecords; ++i) {
      std::snprintf(row, sizeof row,
                    "%s,Lastname%05d,%s,%s,Springfield,IL,%05d,\"%d Home Rd\nApt %d\",Salem,OR,97301,%s\r\n",
                    kFirst[i % 6], i, i % 3 == 0 ? "Widgets \xE2\x80\x93 Inc." : "",
                    i % 2 == 0 ? "500 Market St" : "", i % 100000, i, i % 50,
                    i % 7 == 0 ? "Canada" : "");
      s += row;
    }
    const std::string p = benchDir("import") + "people.csv";
    std::ofstream(p, std::ios::binary) << s;
    return p;
  }();
  return path;
}

void importOnce(const std::string& list) {
  std::ifstream in(csvPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<addr::Contact> contacts;
  std::string error;
  addr::ImportCounts counts;
  if (!addr::readAddressFile(bytes, contacts, error) ||
      !addr::importIntoList(list, contacts, false, counts, error) || counts.imported != kMaxRecords)
    std::abort();
}

void BM_ImportCsvIntoNewList(benchmark::State& state) {
  const std::string list = benchDir("import") + "NEW.ML";
  csvPath();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(list.c_str());
    state.ResumeTiming();
    importOnce(list);
  }
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK(BM_ImportCsvIntoNewList)->Unit(benchmark::kMillisecond);

// An order report: 65,534 orders of two items each, shipping and buyer
// columns, ZIP Codes written as text ('02840), some long street lines.
const std::string& ordersPath() {
  static const std::string path = [] {
    std::string s =
        "order-id\torder-item-id\tpurchase-date\tbuyer-email\tbuyer-name\tsku\tproduct-name\tquantity-purchased\t"
        "recipient-name\tship-address-1\tship-address-2\tship-city\tship-state\tship-postal-code\tship-country\r\n";
    char row[512];
    for (int i = 1; i <= kMaxRecords; ++i)
      for (int item = 0; item < 2; ++item) {
        std::snprintf(row, sizeof row,
                      "%03d-%07d\t%d\t2024-03-01\tb%d@example.com\tBuyer %d\tSKU%d\tMug\t1\tRecipient %05d\t"
                      "%d %s\t%s\tNewport\tRI\t'%05d\tUS\r\n",
                      i % 1000, i, item, i, i, item, i, i,
                      i % 5 == 0 ? "The Courtyard Buildings of the Old Harbour Road" : "Ocean Ave",
                      i % 3 == 0 ? "Apt 4" : "", i % 100000);
        s += row;
      }
    const std::string p = benchDir("import") + "orders.tsv";
    std::ofstream(p, std::ios::binary) << s;
    return p;
  }();
  return path;
}

void BM_ImportOrderReportIntoNewList(benchmark::State& state) {
  const std::string list = benchDir("import") + "ORDERS.ML";
  std::ifstream in(ordersPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(list.c_str());
    state.ResumeTiming();
    std::vector<addr::Contact> contacts;
    addr::ImportReport report;
    std::string error;
    addr::ImportCounts counts;
    if (!addr::readAddressFile(bytes, addr::ImportOptions{}, contacts, report, error) ||
        !addr::importIntoList(list, contacts, false, counts, error) || counts.imported != kMaxRecords)
      std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK(BM_ImportOrderReportIntoNewList)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state, addr::ExportFormat format, const char* name) {
  const std::string list = benchDir("import") + "FULL.ML";
  static const bool made = [&] {
    importOnce(list);
    return true;
  }();
  (void)made;
  const std::string out = benchDir("import") + name;
  for (auto _ : state) {
    int exported = 0, empty = 0;
    std::string error;
    if (!addr::exportList(list, out, format, exported, empty, error) || exported != kMaxRecords)
      std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK_CAPTURE(BM_Export, Csv, addr::ExportFormat::Csv, "out.csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, VCard, addr::ExportFormat::VCard, "out.vcf")->Unit(benchmark::kMillisecond);

// A phone's vCard 2.1 whose note runs over 200,000 lines, each ending in a
// quoted-printable soft break, and its address.
const std::string& longQuotedPrintable() {
  static const std::string text = [] {
    std::string s = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
    for (int i = 0; i < 200000; ++i) s += "Caf=C3=A9 line of a long note=\r\n";
    s += "end\r\nADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;1 Elm St;Salem;OR;97301;\r\nEND:VCARD\r\n";
    return s;
  }();
  return text;
}

void BM_ImportLongQuotedPrintableVCard(benchmark::State& state) {
  const std::string list = benchDir("import") + "QP.ML";
  longQuotedPrintable();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(list.c_str());
    state.ResumeTiming();
    std::vector<addr::Contact> contacts;
    std::string error;
    addr::ImportCounts counts;
    if (!addr::readAddressFile(longQuotedPrintable(), contacts, error) ||
        !addr::importIntoList(list, contacts, false, counts, error) || counts.imported != 1)
      std::abort();
  }
}
BENCHMARK(BM_ImportLongQuotedPrintableVCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
