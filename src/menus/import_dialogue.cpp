// import_dialogue.cpp - the mail list menu's import item: a CSV or vCard
// file picked with the file selector, its addresses added to the current
// list in one rewrite, and what happened shown in a few lines.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_import.h"
#include "maillist/mail_list.h"
#include "menus/import_dialogue.h"
#include "menus/import_mapping.h"
#include "menus/mail_list_menu.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/sample_list.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/file_selector.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"

namespace {

constexpr int kSelectorWindow = 1;
constexpr int kImportHelpTopic = 35;
constexpr size_t kBoxText = 76;  // what a box centred on the screen can hold

// F1 in the selector explains the import while it is open.
struct ImportHelp {
  int16_t saved = window_table[kSelectorWindow].help_topic;
  ImportHelp() { window_table[kSelectorWindow].help_topic = kImportHelpTopic; }
  ~ImportHelp() { window_table[kSelectorWindow].help_topic = saved; }
  ImportHelp(const ImportHelp&) = delete;
  ImportHelp& operator=(const ImportHelp&) = delete;
};

std::vector<std::string> shownTexts;  // the boxes of the last message
std::vector<std::string> progressTexts;  // the progress boxes of the last import
bool progressShown = false;

// A long import tells how far it has come, in one box updated in place.
void showProgress(std::size_t done, std::size_t total) {
  const std::string text = done < total ? " IMPORTING: " + std::to_string(done) + " OF " + std::to_string(total) + " ADDRESSES "
                                        : " WRITING THE MAIL LIST ... ";
  if (progressShown) msg_box_close();
  msg_box(0, 10, 0, text.c_str(), 1);
  progressShown = true;
  progressTexts.push_back(text);
  plat::present();
}

// The progress hook for the length of one import, its box closed after.
struct ProgressShown {
  ProgressShown() {
    progressTexts.clear();
    progressShown = false;
    addr::importProgress = showProgress;
  }
  ~ProgressShown() {
    addr::importProgress = nullptr;
    if (progressShown) msg_box_close();
    progressShown = false;
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
};

// The boxes opened, closed again however the dialogue ends.
struct Boxes {
  int open = 0;
  void add(int row, std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    shownTexts.push_back(text);
    msg_box(0, row, 0, (" " + text + " ").c_str(), 1);
    ++open;
  }
  ~Boxes() {
    while (open-- > 0) msg_box_close();
  }
};

// A line too long for one box as pieces that fit, broken at blanks (a word
// longer than a box is broken where the box ends).
void wrapInto(std::string_view text, std::vector<std::string>& out) {
  while (text.size() > kBoxText) {
    std::size_t cut = text.rfind(' ', kBoxText);
    if (cut == std::string_view::npos || cut == 0) cut = kBoxText;
    out.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty() || out.empty()) out.emplace_back(text);
}

void show(const std::vector<std::string>& lines, int text, int back) {
  shownTexts.clear();
  std::vector<std::string> pieces;
  for (const std::string& line : lines) wrapInto(line, pieces);
  // Every box and the key prompt below them, two rows apart, on the
  // screen: a long message starts higher up.
  const int rows = 480 / std::max<int>(1, screen_style.line_height);
  const int fit = std::max(1, (rows - 1) / 2 - 1);
  if (static_cast<int>(pieces.size()) > fit) {
    pieces.resize(static_cast<std::size_t>(fit));
    pieces.back() += " ...";
  }
  int row = std::max(1, std::min(9, rows - 1 - 2 * static_cast<int>(pieces.size())));
  screen_style.text_color = static_cast<int16_t>(text);
  screen_style.back_color = static_cast<int16_t>(back);
  Boxes boxes;
  for (const std::string& piece : pieces) {
    boxes.add(row, piece);
    row += 2;
  }
  screen_style.text_color = 14;
  screen_style.back_color = 0;
  boxes.add(row, "PRESS ANY KEY TO CONTINUE");
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  wait_key_or_click();
  wait_buttons_up();
}

// Messages are UTF-8 (the command line prints them as they are); the
// screen's font is code page 437.
void showError(const std::string& what) {
  int ignored = 0;
  show({addr::utf8ToCp437(what, ignored), "THE MAIL LIST WAS NOT CHANGED"}, 15, 4);
}

std::string count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A new list's name after the file's: its name's letters and digits in
// capitals, at most eight, ".ML"; a number in place of its last characters
// when that list exists already. "" when none is free.
std::string newListName(const std::string& file) {
  std::string base = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  base = base.substr(0, base.find('.'));
  std::string name;
  for (char c : base)
    if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 8)
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty()) name = "IMPORT";
  for (int n = 1; n < 100; ++n) {
    std::string candidate = name;
    if (n > 1) {
      const std::string digits = std::to_string(n);
      candidate = name.substr(0, std::min(name.size(), 8 - digits.size())) + digits;
    }
    candidate += ".ML";
    if (access(programPath(candidate.c_str()), F_OK) != 0) return candidate;
  }
  return "";
}

// Where the file's addresses go: the current list, or a new list named
// after the file, the default on a new installation (the current list is
// still the sample list). "" when the user keeps them out.
std::string chooseTargetList(const std::string& file) {
  const std::string current(setup.mailListName, strnlen(setup.mailListName, sizeof setup.mailListName));
  const std::string fresh = newListName(file);
  if (fresh.empty()) return current;
  const bool newByDefault = isUntouchedSampleList(programPath(current.c_str()));
  if (!plat::has_display()) return newByDefault ? fresh : current;
  std::string question = " IMPORT INTO: [A]DD TO " + current + "  [N]EW LIST " + fresh + "  (ENTER: " +
                         (newByDefault ? "NEW" : "ADD") + ", ESC: NONE) ";
  for (;;) {
    const int key = std::toupper(ask_key(10, question.c_str()));
    if (key == 'A' || (key == '\r' && !newByDefault)) return current;
    if (key == 'N' || (key == '\r' && newByDefault)) return fresh;
    if (key == 27 || key == 0) return "";
  }
}

// Where the selector starts: the directory the program was started in.
std::string startMask() {
  char here[4096];
  const std::string dir = getcwd(here, sizeof here) ? here : programDir();
  return (dir.empty() || dir.back() != '/' ? dir + "/" : dir) + "*.*";
}

}  // namespace

const std::vector<std::string>& importBoxTexts() { return shownTexts; }
const std::vector<std::string>& importProgressTexts() { return progressTexts; }

void importAddresses() {
  const char* chosen = nullptr;
  {
    ImportHelp help;
    chosen = select_file(" IMPORT WHICH CSV, VCARD OR SPREADSHEET FILE? ", startMask().c_str(), 1);
  }
  if (chosen == nullptr) return;
  importAddressFile(chosen);
}

void importAddressFile(const std::string& file) {
  std::string error;
  addr::ImportSource source;
  if (!addr::openImportSource(file, "", source, error)) {
    showError(error.find("cannot read") != std::string::npos ? "I CANNOT READ THAT FILE" : error);
    return;
  }
  std::vector<addr::Contact> contacts;
  addr::ImportOptions options;
  addr::ImportReport report;
  bool read = addr::readImportSource(source, options, contacts, report, error);
  // A header seen before gets the roles chosen for it then.
  if (report.csv && !report.mapping.columns.empty()) {
    options.map = rememberedMapping(report.mapping);
    if (!options.map.empty()) {
      contacts.clear();
      read = addr::readImportSource(source, options, contacts, report, error);
    }
  }
  // Columns that leave the address in doubt are shown before anything is
  // imported, and the user says what they hold.
  if (report.csv && !report.mapping.columns.empty() && (!read || mappingNeedsLooking(report, contacts)) &&
      plat::has_display()) {
    if (!confirmImportMapping(source, options)) return;
    contacts.clear();
    read = addr::readImportSource(source, options, contacts, report, error);
  }
  if (!read) {
    showError(error);
    return;
  }
  const std::string note = report.mapping.note;
  const std::string target = chooseTargetList(file);
  if (target.empty()) return;
  const bool newList = strcasecmp(target.c_str(), setup.mailListName) != 0;
  const std::string list = programPath(target.c_str());
  addr::ImportCounts counts;
  bool imported;
  {
    ProgressShown progress;
    imported = addr::importIntoList(list, contacts, setup.insertOrder == 1, counts, error, false, false);
  }
  if (!imported) {
    showError(error);
    return;
  }
  if (newList) {
    // The new list is the current one from now on.
    closeMailList();
    clearTags();
    std::memset(setup.mailListName, 0, sizeof setup.mailListName);
    std::memcpy(setup.mailListName, target.data(), std::min(target.size(), sizeof setup.mailListName - 1));
  }
  // Alphabetical places move the records after them: the tags would point
  // at other addresses.
  if (setup.insertOrder == 1 && counts.imported > 0) clearTags();

  std::vector<std::string> lines = {
      "IMPORTED " + count(counts.imported, "ADDRESS", "ADDRESSES") + " INTO " +
          std::string(setup.mailListName),
      count(counts.skipped, "EMPTY ENTRY", "EMPTY ENTRIES") + " SKIPPED - " +
          count(counts.cut, "LONG LINE", "LONG LINES") + " CUT",
      count(counts.changed, "CHARACTER", "CHARACTERS") + " WRITTEN AS PLAIN LETTERS",
  };
  if (counts.noAddress > 0)
    lines.push_back(count(counts.noAddress, "CONTACT", "CONTACTS") + " WITHOUT A POSTAL ADDRESS SKIPPED");
  if (counts.shortened > 0)
    lines.push_back(count(counts.shortened, "ADDRESS", "ADDRESSES") + " CUT TO SIX LINES");
  if (counts.leftOut > 0)
    lines.push_back("THE LIST IS FULL: " + count(counts.leftOut, "ADDRESS", "ADDRESSES") + " LEFT OUT");
  if (counts.wrapped > 0) lines.push_back(count(counts.wrapped, "LONG LINE", "LONG LINES") + " WRAPPED ONTO A FREE LINE");
  if (counts.unprintableLeftOut > 0)
    lines.push_back(count(counts.unprintableLeftOut, "ADDRESS", "ADDRESSES") +
                    " LEFT OUT: ITS LETTERS ARE NOT IN THE PC CHARACTER SET");
  if (report.ragged > 0)
    lines.push_back(count(report.ragged, "ROW HAS", "ROWS HAVE") + " MORE FIELDS THAN THE HEADER: THE REST NOT READ");
  // Every record that lost text is named, the first few here.
  constexpr size_t kNamedShown = 3;
  for (size_t k = 0; k < counts.named.size() && k < kNamedShown; ++k) {
    int ignored = 0;
    lines.push_back(addr::utf8ToCp437(counts.named[k], ignored));
  }
  const size_t more = counts.named.size() > kNamedShown ? counts.named.size() - kNamedShown + counts.namedMore
                                                         : static_cast<size_t>(counts.namedMore);
  if (more > 0) lines.push_back("AND " + count(static_cast<int>(more), "RECORD", "RECORDS") + " MORE THAT LOST TEXT");
  if (!note.empty()) {
    int ignored = 0;
    lines.push_back(addr::utf8ToCp437(note, ignored));
  }
  show(lines, 15, 1);
}

void showBoxedLines(const std::vector<std::string>& lines, int text, int back) { show(lines, text, back); }
