// welcome_screen.cpp - the welcome screen shown at start-up and by MENU TWO's
// support lines item.
#include "app/welcome_screen.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "brevix_version.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace {

constexpr int kGridColumns = 16;
constexpr int kGridRows = 12;
constexpr int kSquareColour = 8;  // dark grey

// Where help is found, in white below the version line: three lines, a
// larger gap, then up to five more.
static constexpr const char* kSupportLines[] = {
    "The Brevix manual: MENU TWO, item V (the file BRX.DOC",
    "in the program's data directory). Command line options:",
    "brevix --help.",
    "F1 in any menu or entry line explains it; F3 in a menu",
    "tells about the display. Ctrl-C or Ctrl-Break goes back",
    "to the main menu from anywhere.",
};
// Where the documents are: the package's places only for an installed
// program, else the manual beside this copy's data.
constexpr const char* kInstalledDocsLine = "Installed as a package: man brevix, and /usr/share/doc/brevix.";
constexpr const char* kCopyDocsLine = "Not installed: the manual is BRX.DOC, in the folder below.";
constexpr const char* kInstalledDocDir = "/usr/share/doc/brevix";
// The last line names where this run keeps the user's files.
constexpr const char* kDataLine = "Your setups and lists: ";
constexpr const char* kUserDataLine = "Setups: this directory; lists: ";
constexpr size_t kLineChars = 68;  // what fits from x 90 in 8-pixel cells
static_assert(sizeof kSupportLines / sizeof kSupportLines[0] <= 6);

// Every cell of the grid once, in random order; each gets a square whose
// side shrinks toward the lower right.
void draw_square_field() {
  const int column_width = screen_max_x / kGridColumns;
  const int row_height = screen_max_y / kGridRows;
  bool picked[kGridColumns][kGridRows] = {};
  int left = kGridColumns * kGridRows;
  plat::set_fill_style(plat::SOLID_FILL, kSquareColour);
  while (left > 0) {
    const int c = static_cast<int>(plat::random_number() % kGridColumns);
    const int r = static_cast<int>(plat::random_number() % kGridRows);
    if (picked[c][r]) continue;
    picked[c][r] = true;
    --left;
    const int side = 44 - 2 * c - 2 * r;
    if (side <= 0) continue;
    const int x = c * column_width + c + r;
    const int y = r * row_height + r + c;
    plat::bar(x, y, x + side - 1, y + side - 1);
  }
}

void text_at(int x, int y, int colour, const char* text) {
  plat::set_color(colour);
  plat::out_text_xy(x, y, text);
}

// BRX.CFG's first problem, cut to the line, with how many more there are.
std::string welcomeSettingsLine(const std::string& problems, const std::string& path) {
  if (problems.empty()) return "";
  std::string first = problems.substr(0, problems.find('\n'));
  // The file by its name: the line has no room for its directory.
  const size_t slash = path.rfind('/');
  if (first.rfind(path, 0) == 0) first = path.substr(slash == std::string::npos ? 0 : slash + 1) + first.substr(path.size());
  size_t lines = 0;
  for (char c : problems) lines += c == '\n';
  const std::string more = lines > 1 ? " (+" + std::to_string(lines - 1) + " more)" : "";
  if (first.size() + more.size() > kLineChars) first = first.substr(0, kLineChars - more.size() - 3) + "...";
  return first + more;
}

}  // namespace

const char* welcomeDocsLine(const std::string& exeDir, const std::string& docDir) {
  std::error_code ignored;
  const bool installed = exeDir.rfind("/usr/", 0) == 0 && std::filesystem::is_directory(docDir, ignored);
  return installed ? kInstalledDocsLine : kCopyDocsLine;
}

void drawWelcomeScreen() {
  const int ui_font = screen_style.font_kind;
  mouse_hide();
  plat::set_viewport(0, 0, screen_max_x, screen_max_y, true);
  plat::set_bk_color(0);
  plat::clear_device();
  draw_square_field();

  // The product name in the gothic font with a light red shadow.
  plat::set_text_style(plat::GOTHIC_FONT, plat::HORIZ_DIR, 4);
  plat::set_user_char_size(1, 1, 1, 1);
  plat::set_text_justify(plat::LEFT_TEXT, plat::TOP_TEXT);
  const char* name = "Brevix";
  const int x = (439 - plat::text_width(name)) / 2 + 100;
  text_at(x + 4, 44, 12, name);
  text_at(x + 5, 45, 15, name);
  const int h = plat::text_height(name);

  plat::set_text_style(plat::DEFAULT_FONT, plat::HORIZ_DIR, 1);
  text_at(200, h + 65, 15, "  Envelope Printing Software ");
  text_at(163, h + 110, 14, "====== VERSION " BREVIX_VERSION " ======");
  int y = h + 122;
  int line = 0;
  for (const char* support : kSupportLines) {
    text_at(90, y, 15, support);
    y += ++line == 3 ? 16 : 11;
  }
  text_at(90, y, 15, welcomeDocsLine(plat::executable_directory(), kInstalledDocDir));
  y += 11;
  // The data directory, its end kept when it is too long to show whole.
  // With USER the setups stay in the current directory.
  const char* head = userMode ? kUserDataLine : kDataLine;
  std::string dir = programDir();
  const size_t room = kLineChars - std::strlen(head);
  if (dir.size() > room) dir = "..." + dir.substr(dir.size() - (room - 3));
  text_at(90, y, 15, (head + dir).c_str());
  // Where printing goes (MENU TWO, O changes it), in the room left above
  // the help line.
  const int port = setup.printerPort >= 0 && setup.printerPort <= 2 ? setup.printerPort : 0;
  std::string printer = "Printing goes to " + portLine(port);
  if (printer.size() > kLineChars) printer = printer.substr(0, kLineChars - 3) + "...";
  text_at(90, y + 11, 15, printer.c_str());
  // The first of BRX.CFG's problems (all of them went to standard error),
  // in yellow on the line left above the help line.
  const std::string problem = welcomeSettingsLine(appSettingsProblems(), appSettingsPath());
  if (!problem.empty()) text_at(90, y + 22, 14, problem.c_str());
  text_at(74, h + 237, 10, "HELP screens are activated by pressing the F1 KEY ");
  text_at(98, h + 249, 14, "PRESS ANY KEY (or Mouse Button) to CONTINUE");
  plat::present();
  mouse_show();
  set_ui_font(ui_font);
}
