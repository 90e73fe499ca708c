// import_mapping.cpp - the import's mapping screen, in window 12: the
// columns with their roles above, the first three records as they will
// print below. Up and Down (or a click) choose a column, Left and Right (or
// a click on its role) change what it is taken as; ENTER imports, ESC or
// the right button leaves.
#include "menus/import_mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "model/app_settings.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/screen_style.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kWindow = 12;  // the spare window, given its place here
constexpr int kLeft = 2, kTop = 2, kRight = 89, kBottom = 27;
constexpr int kWidth = kRight - kLeft;
constexpr int kColumnRows = 10;  // columns shown at once
constexpr int kFirstColumnRow = 3;
constexpr int kRecordsRow = kFirstColumnRow + kColumnRows + 1;
constexpr int kRecords = 3;
constexpr int kRecordWidth = kWidth / kRecords;
constexpr int kRoleColumn = 52;  // where a column's role is written
constexpr int kHelpTopic = 35;   // the import

// The roles a column can be given here, in the order Left and Right go.
static constexpr addr::Role kRoles[] = {
    addr::Role::Ignore, addr::Role::Name,    addr::Role::First,   addr::Role::Middle,  addr::Role::Last,
    addr::Role::Company, addr::Role::Attention, addr::Role::Street, addr::Role::Street2, addr::Role::Street3,
    addr::Role::House,  addr::Role::PoBox,   addr::Role::City,    addr::Role::State,   addr::Role::Zip,
    addr::Role::Country, addr::Role::Order,
};
constexpr int kRoleCount = static_cast<int>(std::size(kRoles));

int roleIndex(addr::Role role) {
  for (int i = 0; i < kRoleCount; ++i)
    if (kRoles[i] == role) return i;
  return 0;
}

// FNV-1a of the header's texts: files with the same header share a choice.
std::string fingerprint(const addr::FileMapping& mapping) {
  uint64_t h = 1469598103934665603ull;
  for (const addr::ColumnMap& c : mapping.columns) {
    for (unsigned char ch : c.header + '\x1f') {
      h ^= ch;
      h *= 1099511628211ull;
    }
  }
  return std::to_string(h);
}

std::string shown(const std::string& utf8, size_t width) {
  int changed = 0;
  std::string s = addr::utf8ToCp437(utf8, changed);
  if (s.size() > width) s = s.substr(0, width - 1) + "~";
  return s;
}

std::vector<std::string> drawnRows;  // the screen's rows as last drawn

// One row of the window, padded to its width, in the given colours.
void row(int at, const std::string& text, int fore, int back) {
  if (drawnRows.size() <= static_cast<size_t>(at)) drawnRows.resize(static_cast<size_t>(at) + 1);
  drawnRows[static_cast<size_t>(at)] = text;
  screen_style.text_color = static_cast<int16_t>(fore);
  screen_style.back_color = static_cast<int16_t>(back);
  std::string padded = text.substr(0, static_cast<size_t>(kWidth) - 1);
  padded.resize(static_cast<size_t>(kWidth) - 1, ' ');
  window_text_at(kWindow, 0, at, kWidth - 1, padded.c_str());
}

struct Screen {
  const addr::ImportSource& source;
  addr::ImportOptions options;  // as read, with the edits' roles after the remembered ones
  std::string base;             // the column map the screen began with
  std::vector<std::pair<int, addr::Role>> edits;  // 1-based column, role: in the order made
  int chosen = 0, first = 0;    // the column under the bar, the first shown
  addr::ImportReport report;
  std::vector<std::vector<std::string>> records;
  std::string error;

  std::string columnMap() const {
    std::string s = base;
    for (const auto& [column, role] : edits) s += (s.empty() ? "" : ",") + std::string(addr::roleName(role)) + "=" + std::to_string(column);
    return s;
  }
  void read() {
    options.map = columnMap();
    records.clear();
    error.clear();
    std::vector<addr::Contact> contacts;
    if (addr::readImportSource(source, options, contacts, report, error))
      records = addr::previewRecords(contacts, kRecords, options.keepWithoutAddress);
  }
  int columns() const { return static_cast<int>(report.mapping.columns.size()); }
  // The role of the column under the bar one step on (or back).
  void turn(int step) {
    if (chosen >= columns()) return;
    const int next = (roleIndex(report.mapping.columns[static_cast<size_t>(chosen)].role) + step + kRoleCount) % kRoleCount;
    const addr::Role role = kRoles[next];
    // A role is one column's: an earlier edit that gave it elsewhere goes.
    std::erase_if(edits, [&](const auto& e) { return e.first == chosen + 1 || (role != addr::Role::Ignore && e.second == role); });
    edits.emplace_back(chosen + 1, role);
    read();
  }
  void draw(const std::string& fileName) {
    const int fore = setup.textColor, back = setup.backColor;
    row(0, " THE COLUMNS OF " + shown(fileName, 40) + " AND WHAT EACH IS TAKEN AS", 14, back);
    row(1, " " + shown(error.empty() ? report.mapping.reason : error, static_cast<size_t>(kWidth) - 3),
        error.empty() ? 15 : 12, back);
    first = std::clamp(first, std::max(0, chosen - kColumnRows + 1), chosen);
    for (int k = 0; k < kColumnRows; ++k) {
      const int c = first + k;
      if (c >= columns()) {
        row(kFirstColumnRow + k, "", fore, back);
        continue;
      }
      const addr::ColumnMap& m = report.mapping.columns[static_cast<size_t>(c)];
      char number[16];
      std::snprintf(number, sizeof number, "%3d ", c + 1);
      std::string text = std::string(c == chosen ? ">" : " ") + number + shown(m.header.empty() ? "(no name)" : m.header, kRoleColumn - 6);
      text.resize(kRoleColumn, ' ');
      text += std::string(addr::roleName(m.role));
      if (m.role != addr::Role::Ignore) text += std::string(" (") + addr::groupName(m.group) + ")";
      row(kFirstColumnRow + k, text, c == chosen ? 15 : fore, c == chosen ? 4 : back);
    }
    row(kRecordsRow - 1, columns() > kColumnRows ? "     ... " + std::to_string(columns()) + " COLUMNS IN ALL" : "", fore, back);
    row(kRecordsRow, " THE FIRST RECORDS AS THEY WILL PRINT:", 14, back);
    for (int line = 0; line < 6; ++line) {
      std::string text;
      for (int r = 0; r < kRecords; ++r) {
        std::string cell;
        if (r < static_cast<int>(records.size()) && line < static_cast<int>(records[static_cast<size_t>(r)].size()))
          cell = records[static_cast<size_t>(r)][static_cast<size_t>(line)];
        if (cell.size() > static_cast<size_t>(kRecordWidth) - 2) cell = cell.substr(0, kRecordWidth - 3) + "~";
        cell.insert(0, " ");
        cell.resize(static_cast<size_t>(kRecordWidth), ' ');
        text += cell;
      }
      if (line == 0 && records.empty()) text = " (NO RECORD WITH AN ADDRESS: GIVE THE COLUMNS THEIR ROLES)";
      row(kRecordsRow + 1 + line, text, fore, back);
    }
    row(kRecordsRow + 8, " UP/DOWN: A COLUMN  LEFT/RIGHT OR CLICK: ITS ROLE  ENTER: IMPORT  ESC: NONE", 14, back);
    screen_style.text_color = static_cast<int16_t>(fore);
    screen_style.back_color = static_cast<int16_t>(back);
  }
  // The window row a click fell on, -1 outside.
  int clickedRow() const {
    const int cw = screen_style.cell_width, lh = screen_style.line_height;
    if (cw <= 0 || lh <= 0) return -1;
    const int column = mouse_x / cw - kLeft, at = mouse_y / lh - kTop;
    return column >= 0 && column < kWidth && at >= 0 ? at : -1;
  }
  bool clickedRole() const {
    const int cw = screen_style.cell_width;
    return cw > 0 && mouse_x / cw - kLeft >= kRoleColumn;
  }
};

}  // namespace

const std::vector<std::string>& importMappingRows() { return drawnRows; }

std::string rememberedMapping(const addr::FileMapping& mapping) {
  return appSetting("import.map." + fingerprint(mapping));
}

void rememberMapping(const addr::FileMapping& mapping, const std::string& roles) {
  const std::string key = "import.map." + fingerprint(mapping);
  if (roles.empty())
    clearAppSetting(key);
  else
    setAppSetting(key, roles);
  saveAppSettings();  // kept now: the import happens now
}

bool mappingNeedsLooking(const addr::ImportReport& report, const std::vector<addr::Contact>& contacts) {
  if (!report.csv) return false;
  if (report.mapping.unsure) return true;
  return std::none_of(contacts.begin(), contacts.end(), [](const addr::Contact& c) { return addr::hasPostalAddress(c); });
}

bool confirmImportMapping(const addr::ImportSource& source, addr::ImportOptions& options) {
  Screen s{source, options, options.map, {}, 0, 0, {}, {}, {}};
  const std::string fileName = source.path.substr(source.path.find_last_of('/') + 1);
  s.read();
  WindowDef& w = window_table[kWindow];
  struct Place {
    int16_t left, top, right, bottom, help;
    const char* title;
  } const saved{w.left, w.top, w.right, w.bottom, w.help_topic, w.title};
  w.left = kLeft;
  w.top = kTop;
  w.right = kRight;
  w.bottom = kBottom;
  w.help_topic = kHelpTopic;
  w.title = " IMPORT: WHAT EACH COLUMN HOLDS ";
  bool importing = false;
  {
    SavedUnder open(kWindow, 0);
    window_open(kWindow);
    for (bool done = false; !done;) {
      s.draw(fileName);
      const uint16_t key = wait_key_or_click();
      if (key == 0) {
        mouse_poll();  // where the click was
        const bool right = right_button() != 0;
        wait_buttons_up();
        if (right) break;
        const int at = s.clickedRow() - kFirstColumnRow;
        if (at < 0 || at >= kColumnRows || s.first + at >= s.columns()) continue;
        if (s.chosen == s.first + at && s.clickedRole()) s.turn(1);
        s.chosen = s.first + at;
        continue;
      }
      switch (key) {
        case plat::kKeyUp: s.chosen = std::max(0, s.chosen - 1); break;
        case plat::kKeyDown: s.chosen = std::min(std::max(0, s.columns() - 1), s.chosen + 1); break;
        case plat::kKeyLeft: s.turn(-1); break;
        case plat::kKeyRight:
        case plat::kKeySpace: s.turn(1); break;
        case plat::kKeyEnter: importing = s.error.empty(); done = importing; break;
        case plat::kKeyEsc: done = true; break;
        default: break;
      }
    }
  }
  w.left = saved.left;
  w.top = saved.top;
  w.right = saved.right;
  w.bottom = saved.bottom;
  w.help_topic = saved.help;
  w.title = saved.title;
  if (!importing) return false;
  options.map = s.columnMap();
  rememberMapping(s.report.mapping, options.map);
  return true;
}
