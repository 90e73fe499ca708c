// address_check_command.cpp - the check and standardize jobs of the command
// line.
#include "commands/address_check_command.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "charsets/text_cp437.h"
#include "commands/print_command.h"
#include "envelope/destination_room.h"
#include "postal/country_table.h"
#include "postal/list_standardize.h"

namespace {

constexpr int kClean = 0;
constexpr int kFailed = 1;
constexpr int kFindings = 3;

std::string plural(uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// List lines are code page 437; a terminal reads UTF-8.
std::string shown(const std::string& cp437) { return addr::cp437ToUtf8(cp437); }

const postal::Tables* tablesOrSay() {
  std::string error;
  const postal::Tables* t = postal::programTables(error);
  if (t == nullptr) std::fprintf(stderr, "brevix: the postal tables cannot be read: %s\n", error.c_str());
  if (t != nullptr && !addr::countryTableProblem().empty())
    std::fprintf(stderr, "brevix: %s; every address is read as one in the US\n", addr::countryTableProblem().c_str());
  return t;
}

}  // namespace

int runCheckCommand(const std::string& list) {
  const postal::Tables* tables = tablesOrSay();
  if (tables == nullptr) return kFailed;
  loadCommandSetup();
  DestinationRoom room;
  std::string why;
  const bool measured = measureDestinationRoom(room, why);
  if (!measured)
    std::fprintf(stderr, "brevix: %s; line widths and counts are not checked\n", why.c_str());
  postal::ListCheck check;
  std::string error;
  if (!postal::checkListFile(list, *tables, measured ? &room : nullptr, check, error)) {
    std::fprintf(stderr, "brevix: %s: %s\n", list.c_str(), error.c_str());
    return kFailed;
  }
  std::string out;
  for (const postal::Finding& f : check.findings)
    out += std::to_string(f.record) + ":" + std::to_string(f.line) + ": " + shown(f.text) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "brevix: %s: %s checked, %s in %s\n", list.c_str(),
               plural(check.records, "record", "records").c_str(),
               plural(static_cast<uint32_t>(check.findings.size()), "finding", "findings").c_str(),
               plural(check.recordsWithFindings, "record", "records").c_str());
  return check.findings.empty() ? kClean : kFindings;
}

int runStandardizeCommand(const std::string& list, bool dryRun) {
  const postal::Tables* tables = tablesOrSay();
  if (tables == nullptr) return kFailed;
  loadCommandSetup();  // the sender's country comes with the program's settings
  postal::StandardizeOptions options;
  options.dryRun = dryRun;
  postal::ListStandardize result;
  std::string error;
  if (!postal::standardizeListFile(list, *tables, options, result, error)) {
    std::fprintf(stderr, "brevix: %s: %s; the list was not changed\n", list.c_str(), error.c_str());
    return kFailed;
  }
  // In record order: the changes (on a dry run) and the records left alone.
  std::vector<std::pair<uint32_t, std::string>> lines;
  if (dryRun) {
    for (const postal::LineChange& c : result.changes) {
      const std::string where = std::to_string(c.record) + ":" + std::to_string(c.line) + ": ";
      lines.emplace_back(c.record, where + "- " + shown(c.before) + "\n" + where + "+ " + shown(c.after) + "\n");
    }
  }
  for (const postal::Finding& f : result.leftAlone)
    lines.emplace_back(f.record, std::to_string(f.record) + ":" + std::to_string(f.line) + ": " + shown(f.text) + "\n");
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& line : lines) out += line.second;
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::string summary = (dryRun ? "would change " : "standardized: changed ") +
                        plural(result.linesChanged, "line", "lines") + " in " +
                        plural(result.recordsChanged, "record", "records") + " of " +
                        std::to_string(result.records);
  if (!result.leftAlone.empty())
    summary += "; " + plural(static_cast<uint32_t>(result.leftAlone.size()), "record was", "records were") +
               " left as " + (result.leftAlone.size() == 1 ? "it is" : "they are") + " (not read as an address)";
  if (dryRun) summary += "; nothing was written";
  std::fprintf(stderr, "brevix: %s: %s\n", list.c_str(), summary.c_str());
  return kClean;
}
