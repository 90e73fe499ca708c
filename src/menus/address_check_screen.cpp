// address_check_screen.cpp - the mail list menu's check item and the
// browser's record checks.
#include "menus/address_check_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "menus/import_dialogue.h"
#include "platform/platform.h"
#include "postal/list_standardize.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen_style.h"
#include "viewers/help_viewer.h"

namespace {

constexpr unsigned kNoticeMs = 2500;
constexpr int kHelpTopic = 36;      // checking and standardizing addresses
constexpr uint16_t kF1 = 0x3B00;

std::string listName() {
  return std::string(setup.mailListName, strnlen(setup.mailListName, sizeof setup.mailListName));
}

void notice(const char* text, unsigned ms) {
  if (mailListHooks.notice) mailListHooks.notice(text, ms);
}

std::string count(uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const postal::Tables* tablesOrNotice() {
  std::string error;
  const postal::Tables* t = postal::programTables(error);
  if (t == nullptr) notice(" THE POSTAL TABLES (USPS*.TXT) CANNOT BE READ ", 3000);
  return t;
}

// A box centred on row 10, white on back, closed however its scope is left.
struct CentredBox {
  CentredBox(const std::string& text, int back) {
    screen_style.text_color = 15;
    screen_style.back_color = static_cast<int16_t>(back);
    msg_box(0, 10, 0, text.c_str(), 1);
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
  }
  ~CentredBox() { msg_box_close(); }
  CentredBox(const CentredBox&) = delete;
  CentredBox& operator=(const CentredBox&) = delete;
};

// Good news in white on blue for a while.
void doneBox(const char* text, unsigned ms) {
  CentredBox box(text, 1);
  plat::delay_ms(ms);
}

// Y answers yes; any other key or a click no.
bool askYes(const std::string& question) {
  screen_style.text_color = 14;
  screen_style.back_color = 1;
  msg_box(0, 10, 0, (" " + question + " (Y/N) ").c_str(), 1);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  uint16_t key = wait_key_or_click();
  // F1 explains the checks and the standard form, then asks again.
  while (key == kF1) {
    showHelp(kHelpTopic);
    key = wait_key_or_click();
  }
  wait_buttons_up();
  msg_box_close();
  return std::toupper(key & 0xFF) == 'Y';
}

}  // namespace

void checkMailListAddresses() {
  const std::string path = maillist_detail::currentListPath();
  if (path.empty()) {
    presentListResult(ListResult::BadListName);
    return;
  }
  const postal::Tables* tables = tablesOrNotice();
  if (tables == nullptr) return;
  postal::ListCheck check;
  std::string error;
  bool measured = false;
  {
    CentredBox busy(" WAIT - CHECKING " + listName() + " ", 4);
    DestinationRoom room;
    std::string why;
    measured = measureDestinationRoom(room, why);
    if (!postal::checkListFile(path, *tables, measured ? &room : nullptr, check, error)) {
      check.records = 0;
    }
  }
  if (!error.empty()) {
    showBoxedLines({"I CANNOT CHECK " + listName() + ": " + error}, 15, 4);
    return;
  }
  std::vector<std::string> lines = {"CHECKED " + count(check.records, "ADDRESS", "ADDRESSES") + " OF " +
                                    listName() + ": " +
                                    count(static_cast<uint32_t>(check.findings.size()), "FINDING", "FINDINGS") +
                                    " IN " + count(check.recordsWithFindings, "ADDRESS", "ADDRESSES")};
  for (int f = 0; f < postal::kFaultCount; ++f)
    if (check.count[f] > 0)
      lines.push_back(std::to_string(check.count[f]) + " x " + postal::faultLabel(static_cast<postal::Fault>(f)));
  if (!measured) lines.push_back("THE FONTS COULD NOT BE MEASURED: WIDTHS NOT CHECKED");
  lines.push_back(check.wouldChange == 0 ? std::string("EVERY ADDRESS IS IN USPS STANDARD FORM")
                                         : count(check.wouldChange, "ADDRESS IS", "ADDRESSES ARE") +
                                               " NOT IN USPS STANDARD FORM");
  lines.push_back("THE BROWSER (ITEM 2) MARKS EACH ADDRESS; ? SAYS WHY");
  showBoxedLines(lines, 15, check.findings.empty() ? 2 : 1);
  if (check.wouldChange == 0 || !askYes("STANDARDIZE " + count(check.wouldChange, "ADDRESS", "ADDRESSES") + " NOW?"))
    return;

  postal::ListStandardize result;
  bool done = false;
  {
    CentredBox busy(" WAIT - STANDARDIZING " + listName() + " ", 4);
    done = postal::standardizeListFile(path, *tables, {}, result, error);
  }
  if (!done) {
    showBoxedLines({"I CANNOT STANDARDIZE " + listName() + ": " + error, "THE MAIL LIST WAS NOT CHANGED"}, 15, 4);
    return;
  }
  std::vector<std::string> report = {"STANDARDIZED " + listName() + ": " +
                                     count(result.linesChanged, "LINE", "LINES") + " IN " +
                                     count(result.recordsChanged, "ADDRESS", "ADDRESSES") + " CHANGED"};
  if (!result.leftAlone.empty())
    report.push_back(count(static_cast<uint32_t>(result.leftAlone.size()), "ADDRESS", "ADDRESSES") +
                     " LEFT AS WRITTEN: NO CITY, ST ZIP LINE");
  showBoxedLines(report, 15, 1);
}

void startRecordChecks(RecordChecks& checks) {
  std::string ignored;
  checks.tables = postal::programTables(ignored);
  checks.measured = measureDestinationRoom(checks.room, ignored);
}

namespace {

// The checks of one record alone; true when standardizing would change it.
bool checkOneRecord(const RecordChecks& checks, const AddressBlock& record, std::vector<postal::Finding>& found) {
  std::vector<std::string> lines;
  for (const auto& line : record.line) lines.emplace_back(line, strnlen(line, sizeof line));
  postal::CheckState state;
  state.tables = checks.tables;
  state.room = checks.measured ? &checks.room : nullptr;
  return postal::checkRecord(state, 1, lines, found);
}

}  // namespace

std::vector<std::string> recordFaults(const RecordChecks& checks, const AddressBlock& record) {
  std::vector<std::string> faults;
  if (checks.tables == nullptr) return faults;
  std::vector<postal::Finding> found;
  checkOneRecord(checks, record, found);
  for (const postal::Finding& f : found) faults.push_back("LINE " + std::to_string(f.line) + ": " + f.text);
  return faults;
}

std::string standardizeHint(const RecordChecks& checks, const AddressBlock& record) {
  if (checks.tables == nullptr) return "";
  std::vector<postal::Finding> found;
  // F2 is offered only where it does something, and for a finding only
  // when standardizing mends that kind (a four-digit ZIP Code it cannot).
  if (!checkOneRecord(checks, record, found)) return "";
  bool mends = found.empty();
  for (const postal::Finding& f : found) mends = mends || postal::standardizingFixes(f.fault);
  return mends ? "F2 PUTS THIS ADDRESS IN USPS STANDARD FORM" : "STANDARDIZING (F2) DOES NOT MEND THIS";
}

void showRecordFaults(uint16_t record, const std::vector<std::string>& faults, const std::string& hint) {
  std::vector<std::string> lines = {"RECORD " + std::to_string(record) + ":"};
  lines.insert(lines.end(), faults.begin(), faults.end());
  if (faults.empty()) lines.push_back("NOTHING FOUND");
  if (!hint.empty()) lines.push_back(hint);
  showBoxedLines(lines, 15, faults.empty() ? 2 : 4);
}

bool standardizeListRecord(uint16_t n) {
  const std::string path = maillist_detail::currentListPath();
  const postal::Tables* tables = path.empty() ? nullptr : tablesOrNotice();
  if (tables == nullptr) return false;
  postal::StandardizeOptions options;
  options.onlyRecord = n;
  postal::ListStandardize result;
  std::string error;
  if (!postal::standardizeListFile(path, *tables, options, result, error)) {
    notice(" CANNOT STANDARDIZE THIS ADDRESS - THE LIST WAS NOT CHANGED ", 3000);
    return false;
  }
  char text[80];
  if (!result.leftAlone.empty())
    std::snprintf(text, sizeof text, " RECORD %u HAS NO CITY, ST ZIP LINE - LEFT AS IT IS ", n);
  else if (result.linesChanged == 0)
    std::snprintf(text, sizeof text, " RECORD %u IS IN USPS STANDARD FORM ", n);
  else
    std::snprintf(text, sizeof text, " RECORD %u STANDARDIZED: %u %s CHANGED ", n, result.linesChanged,
                  result.linesChanged == 1 ? "LINE" : "LINES");
  doneBox(text, kNoticeMs);
  return result.linesChanged > 0;
}
