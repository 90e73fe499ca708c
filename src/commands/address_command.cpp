// address_command.cpp - `brevix --import FILE --into LIST` and `brevix
// --export LIST --to FILE`.
#include "commands/address_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "interchange/import_source.h"
#include "maillist/mail_list.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "platform/safe_file.h"
#include "postal/address_standard.h"
#include "postal/country_table.h"

namespace {

// The current setup's insert order, as the interactive program would start
// on; the setup file is only read. Without a usable one: by date.
bool insertsAlphabetically() {
  resetSetup();
  SetupFileContents contents;
  if (loadSetupFile(programPath("BRX.OVL"), contents) == SetupFileStatus::Loaded)
    return contents.record.insertOrder == 1;
  return setup.insertOrder == 1;
}

// A reason that names the file itself ("cannot write FILE: ...", "FILE is
// not a regular file") goes without the name in front.
bool namesItsFile(const std::string& error, const std::string& name) {
  return error.rfind("cannot open ", 0) == 0 || error.rfind("cannot write ", 0) == 0 ||
         error.rfind(name + " ", 0) == 0;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Each contact as the record it makes, in standard form, given back as the
// lines of the address (which the import then takes as they are). What
// making the records changed, cut or left out is added to counts, each
// record that lost something named. Contacts without a postal address stay
// as they are, for the import to count or keep; a record that would print
// mostly as '?' is emptied unless keepUnprintable, and counted.
void standardizeContacts(const postal::Tables& t, std::vector<addr::Contact>& contacts, addr::ImportCounts& counts,
                         bool keepUnprintable) {
  const addr::SenderCountryHeld sender;
  addr::RecordLoss loss;
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    addr::Contact& c = contacts[i];
    if (!addr::hasPostalAddress(c)) continue;
    const std::vector<std::string> record = addr::contactToRecord(c, kNewListSeparator, counts, &loss);
    if (record.empty()) continue;
    const std::string name = addr::recordName(i + 1, addr::contactLabel(c));
    if (loss.mostlyUnprintable && !keepUnprintable) {
      ++counts.unprintableLeftOut;
      addr::nameRecord(counts, name + ": " + addr::describeLoss(loss, true));
      c = addr::Contact{};
      continue;
    }
    if (const std::string lost = addr::describeLoss(loss, false); !lost.empty()) addr::nameRecord(counts, name + ": " + lost);
    addr::Contact standard;
    for (const std::string& line : postal::standardRecord(t, record, postal::shapeOf(t, record)))
      standard.lines.push_back(addr::cp437ToUtf8(line));
    c = std::move(standard);
  }
}

// "FILE: " in front of a line about the file.
void sayAboutFile(const std::string& file, const std::string& text) {
  std::fprintf(stderr, "brevix: %s: %s\n", file.c_str(), text.c_str());
}

// The mapping and the first records of a dry run, on stdout.
void showDryRun(const ImportRequest& r, const addr::ImportReport& report, const std::vector<addr::Contact>& contacts) {
  if (report.csv) {
    const addr::FileMapping& m = report.mapping;
    std::printf("%s: CSV, the header in row %zu, %s:\n", r.file.c_str(), m.headerRow,
                plural(static_cast<int>(m.columns.size()), "column", "columns").c_str());
    for (const std::string& line : addr::describeMapping(m)) std::printf("  %s\n", line.c_str());
    if (m.unsure) std::printf("unsure: %s\n", m.reason.c_str());
    else if (!m.note.empty()) std::printf("note: %s\n", m.note.c_str());
    std::printf("%s read, %s\n", plural(static_cast<int>(report.rows), "row", "rows").c_str(),
                plural(static_cast<int>(contacts.size()), "contact", "contacts").c_str());
  } else {
    std::printf("%s: vCard, %s\n", r.file.c_str(), plural(static_cast<int>(contacts.size()), "card", "cards").c_str());
  }
  const std::vector<std::vector<std::string>> first =
      addr::previewRecords(contacts, 3, r.keepNoAddress, r.keepUnprintable);
  if (first.empty()) std::printf("no record would be imported\n");
  else std::printf("the first %s as %s will print:\n", plural(static_cast<int>(first.size()), "record", "records").c_str(),
                   first.size() == 1 ? "it" : "they");
  for (std::size_t i = 0; i < first.size(); ++i) {
    std::printf("  record %zu:\n", i + 1);
    for (const std::string& line : first[i]) std::printf("    %s\n", addr::cp437ToUtf8(line).c_str());
  }
  std::printf("nothing was written (--dry-run)\n");
}

}  // namespace

int runImportCommand(const std::string& file, const std::string& list, bool keepNoAddress, bool standardize) {
  ImportRequest r;
  r.file = file;
  r.list = list;
  r.keepNoAddress = keepNoAddress;
  r.standardize = standardize;
  return runImportCommand(r);
}

int runImportCommand(const ImportRequest& r) {
  const std::string& file = r.file;
  const std::string& list = r.list;
  const std::string unchanged = list.empty() ? std::string("nothing was written") : list + " was not changed";
  std::string error;
  addr::ImportSource source;
  if (!addr::openImportSource(file, r.sheet, source, error)) {
    std::fprintf(stderr, "brevix: %s\n", error.c_str());
    return 1;
  }
  std::vector<addr::Contact> contacts;
  addr::ImportOptions options;
  options.map = r.map;
  addr::ImportReport report;
  if (!addr::readImportSource(source, options, contacts, report, error)) {
    // A map that does not fit the file is a wrong command line.
    std::string why;
    if (!r.map.empty() && report.csv && !addr::applyColumnMap(r.map, report.mapping, why)) {
      std::fprintf(stderr, "brevix: --map: %s; %s\n", why.c_str(), unchanged.c_str());
      return 2;
    }
    std::fprintf(stderr, "brevix: %s: %s; %s\n", file.c_str(), error.c_str(), unchanged.c_str());
    return 1;
  }
  addr::ImportCounts made;
  if (r.standardize) {
    const postal::Tables* tables = postal::programTables(error);
    if (tables == nullptr) {
      std::fprintf(stderr, "brevix: the postal tables cannot be read: %s; nothing was imported\n", error.c_str());
      return 1;
    }
    if (!r.dryRun) standardizeContacts(*tables, contacts, made, r.keepUnprintable);
  }
  if (r.dryRun) {
    if (r.standardize) standardizeContacts(*postal::programTables(error), contacts, made, true);
    showDryRun(r, report, contacts);
    return 0;
  }
  addr::ImportCounts counts;
  if (!addr::importIntoList(list, contacts, insertsAlphabetically(), counts, error, r.keepNoAddress,
                            r.keepUnprintable)) {
    if (namesItsFile(error, list)) std::fprintf(stderr, "brevix: %s; nothing was imported\n", error.c_str());
    else std::fprintf(stderr, "brevix: %s: %s; nothing was imported\n", list.c_str(), error.c_str());
    return 1;
  }
  // Records the standard form left out read as empty entries to the list.
  counts.skipped -= made.unprintableLeftOut;
  counts.cut += made.cut;
  counts.changed += made.changed;
  counts.shortened += made.shortened;
  counts.wrapped += made.wrapped;
  counts.dropped += made.dropped;
  counts.unprintable += made.unprintable;
  counts.unprintableLeftOut += made.unprintableLeftOut;
  std::vector<std::string> named = made.named;
  named.insert(named.end(), counts.named.begin(), counts.named.end());
  int namedMore = made.namedMore + counts.namedMore;
  while (named.size() > addr::kNamedRecords) named.pop_back(), ++namedMore;

  const int addresses = static_cast<int>(contacts.size()) - counts.skipped - (r.keepNoAddress ? 0 : counts.noAddress);
  if (addresses == 0 && counts.noAddress > 0) {
    // Every row was passed over for want of an address: the columns are
    // likely read wrong.
    std::string columns, seen;
    if (report.csv) {
      for (const addr::ColumnMap& c : report.mapping.columns) {
        if (c.role == addr::Role::Ignore) continue;
        seen += (seen.empty() ? "" : ", ") + std::string("\"") + c.header + "\" (" + addr::roleName(c.role) + ")";
      }
      for (std::size_t i = 0; i < report.mapping.columns.size() && i < 12; ++i)
        columns += (i == 0 ? "\"" : ", \"") + report.mapping.columns[i].header + "\"";
      if (report.mapping.columns.size() > 12) columns += ", ...";
    }
    std::string text = "none of its " + plural(counts.noAddress, "contact has", "contacts have") +
                       " a postal address (a street, city or postal code)";
    if (report.csv) {
      text += " in the columns read: " + (seen.empty() ? std::string("none") : seen) + "; its columns are " + columns +
              "; say which column holds what with --map, e.g. --map \"" +
              (report.suggestion.empty() ? std::string("street=COLUMN,city=COLUMN,zip=COLUMN") : report.suggestion) + "\"";
    }
    text += " (--keep-no-address adds them as they are); " + unchanged;
    sayAboutFile(file, text);
    return 1;
  }

  std::string summary = "imported " + plural(counts.imported, "address", "addresses") + " into " +
                        list + ": skipped " + plural(counts.skipped, "empty entry", "empty entries") +
                        ", cut " + plural(counts.cut, "long line", "long lines") + ", changed " +
                        plural(counts.changed, "character", "characters");
  if (counts.noAddress > 0)
    summary += ", skipped " + plural(counts.noAddress, "contact", "contacts") + " without a postal address";
  if (report.orderRepeats > 0)
    summary += ", passed over " + plural(report.orderRepeats, "row", "rows") + " of orders already read";
  if (counts.wrapped > 0) summary += ", wrapped " + plural(counts.wrapped, "long line", "long lines") + " onto free lines";
  if (counts.shortened > 0)
    summary += ", shortened " + plural(counts.shortened, "address", "addresses") + " to six lines";
  if (counts.unprintable > 0)
    summary += ", wrote " + plural(counts.unprintable, "character", "characters") + " the list cannot hold as '?'";
  if (r.standardize) summary += "; in USPS standard form";
  if (counts.unprintableLeftOut > 0)
    summary += "; left out " + plural(counts.unprintableLeftOut, "address", "addresses") +
               " that would print mostly as '?' (--keep-unprintable adds them)";
  if (counts.leftOut > 0)
    summary += "; the list is full at 65534 records: " +
               plural(counts.leftOut, "address was", "addresses were") + " not imported";
  std::fprintf(stderr, "brevix: %s\n", summary.c_str());
  for (const std::string& line : named) sayAboutFile(file, line);
  if (namedMore > 0) sayAboutFile(file, "and " + plural(namedMore, "record", "records") + " more that lost text");
  for (const std::string& line : report.raggedRows) sayAboutFile(file, line);
  if (report.ragged > static_cast<int>(report.raggedRows.size()))
    sayAboutFile(file, "and " + plural(report.ragged - static_cast<int>(report.raggedRows.size()), "row", "rows") +
                           " more with more fields than the header");
  if (!report.mapping.note.empty()) sayAboutFile(file, report.mapping.note);
  if (!addr::countryTableProblem().empty())
    std::fprintf(stderr, "brevix: %s; every address was laid out as in the US\n",
                 addr::countryTableProblem().c_str());
  const int lost = counts.leftOut + counts.unprintableLeftOut;
  if (lost == 0) return 0;
  std::vector<std::string> why;
  if (counts.leftOut > 0) why.push_back(std::to_string(counts.leftOut) + " as the list is full");
  if (counts.unprintableLeftOut > 0)
    why.push_back(std::to_string(counts.unprintableLeftOut) + " that would print mostly as '?'");
  sayAboutFile(file, std::to_string(lost) + " of its " + plural(addresses, "address was", "addresses were") +
                         " not imported: " + addr::joinNonEmpty(why, "; ") +
                         (counts.imported == 0 ? "; nothing was imported" : ""));
  return counts.imported == 0 ? 1 : 3;
}

int runExportCommand(const std::string& list, const std::string& file) {
  addr::ExportFormat format;
  if (!addr::exportFormatOf(file, format)) {
    std::fprintf(stderr, "brevix: %s: the file name must end in .csv, .tsv or .vcf\n", file.c_str());
    return 1;
  }
  int exported = 0, empty = 0;
  std::string error;
  if (!addr::exportList(list, file, format, exported, empty, error)) {
    if (namesItsFile(error, list))
      std::fprintf(stderr, "brevix: %s\n", error.c_str());
    else
      std::fprintf(stderr, "brevix: %s: %s\n", (error.rfind("the list", 0) == 0 ? list : file).c_str(),
                   error.c_str());
    return 1;
  }
  std::string summary = "exported " + plural(exported, "address", "addresses") + " from " + list +
                        " to " + file;
  if (empty > 0) summary += " (" + plural(empty, "empty record", "empty records") + " left out)";
  std::fprintf(stderr, "brevix: %s\n", summary.c_str());
  return 0;
}
