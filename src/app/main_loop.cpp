// main_loop.cpp - the interactive program: start-up, the main screen, the
// main menu and MENU TWO with their dispatch tables, the status panel's
// click handler, Ctrl-Break recovery and Quit.
#include "app/main_loop.h"

#include <cstdio>
#include <cstring>

#include "app/colors.h"
#include "app/entry_screens.h"
#include "app/file_drop.h"
#include "app/font_menu.h"
#include "app/port_destination_menu.h"
#include "app/setup_store.h"
#include "app/status_panel.h"
#include "app/welcome_screen.h"
#include "layout/layout_editor.h"
#include "layout/printer_type.h"
#include "maillist/mail_list.h"
#include "menus/alignment.h"
#include "menus/browser.h"
#include "menus/mail_list_menu.h"
#include "menus/picture_menu.h"
#include "menus/print_menu.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "viewers/help_viewer.h"
#include "viewers/text_viewer.h"

namespace {

constexpr int kMainMenu = 0;
constexpr int kMenuTwo = 1;
constexpr int kReturnWindow = 5;
constexpr int kDestWindow = 6;
constexpr int kStatusZone = 15;
constexpr int kQuitChoice = 11;
constexpr int kEscChoice = 27;
constexpr int kAddressCellLimit = 36;  // the record keeps 39; the window shows 36

using Action = void (*)();

// [SECTION] MENU TWO -------------------------------------------------------------
// An item either keeps MENU TWO on the screen while its screen runs and shows
// it again on the same item (stays), or puts back what MENU TWO covered and
// returns to the main loop (leaves). The picture options stay unless a
// picture was chosen, which leaves for the layout editor. An action not yet
// built does nothing and MENU TWO stays.

void layout_editor() {
  layoutEditor();
  redrawMainScreen();
}

void support_lines() {
  drawWelcomeScreen();
  wait_key_or_click();
  redrawMainScreen();
}

void printer_type() {
  printerTypeScreen();
  redrawMainScreen();
}

void view_documentation() {
  viewTextFile(programPath("BRX.DOC"));
  redrawMainScreen();
}

// A picture slot's options; true when a picture was chosen, and then the
// layout editor has run and the main screen is drawn anew. Otherwise the
// status panel shows what changed.
bool picture_options(int slot_item) {
  char before[4][sizeof setup.pictureFile[0]];
  std::memcpy(before, setup.pictureFile, sizeof before);
  if (!pictureMenu(slot_item)) {
    drawStatusPanel();
    return false;
  }
  // A new picture starts where it covers nothing, or the user is told.
  for (int slot = 0; slot < 4; ++slot) {
    if (setup.pictureFile[slot][0] == '\0' || std::memcmp(before[slot], setup.pictureFile[slot], sizeof before[slot]) == 0)
      continue;
    if (!placeNewPicture(slot)) {
      msg_box(0, 10, 0, " THE NEW PICTURE HAS NO FREE PLACE - IT COVERS OTHER ITEMS: MOVE IT ", 1);
      plat::delay_ms(3000);
      msg_box_close();
    }
  }
  return true;
}

enum class MenuTwoKind { stays, leaves, pictures };

struct MenuTwoEntry {
  char key;
  MenuTwoKind kind;
  Action action;
};
static constexpr MenuTwoEntry kMenuTwoActions[] = {
    {'S', MenuTwoKind::leaves, layout_editor},        //  1 layout editor
    {'A', MenuTwoKind::stays, enterAttentionLine},    //  2 attention line
    {'X', MenuTwoKind::pictures, nullptr},            //  3 picture options
    {'B', MenuTwoKind::stays, chooseBarcode},         //  4 barcode option
    {'T', MenuTwoKind::stays, chooseTray},            //  5 printer tray
    {'P', MenuTwoKind::leaves, printer_type},         //  6 printer type
    {'O', MenuTwoKind::stays, choosePort},            //  7 printer port
    {'L', MenuTwoKind::stays, chooseLan},             //  8 shared printer
    {'R', MenuTwoKind::stays, alignmentMenu},         //  9 printer alignment menu
    {'C', MenuTwoKind::leaves, support_lines},        // 10 the welcome screen again
    {'V', MenuTwoKind::leaves, view_documentation},   // 11 the manual
};
constexpr int kMenuTwoItems = sizeof kMenuTwoActions / sizeof kMenuTwoActions[0];

void menu_two(int item) {
  save_under(kMenuTwo, 1);
  for (;;) {
    const int choice = menu_choose(kMenuTwo, item);
    if (choice < 1 || choice > kMenuTwoItems) break;  // ESC: no redraw
    const MenuTwoEntry& entry = kMenuTwoActions[choice - 1];
    item = choice;
    switch (entry.kind) {
      case MenuTwoKind::stays:
        if (entry.action) entry.action();
        break;
      case MenuTwoKind::leaves:
        restore_under(kMenuTwo, 1);
        entry.action();
        return;
      case MenuTwoKind::pictures:
        if (picture_options(1)) {
          restore_under(kMenuTwo, 1);
          layout_editor();
          return;
        }
        break;
    }
  }
  restore_under(kMenuTwo, 1);
}

// [SECTION] main menu ------------------------------------------------------------

void colour_selection() { colorSelection(); }
void menu_two_first() { menu_two(1); }
void font_menu_first() { fontMenu(1); }
void mail_list_menu_first() { mailListMenu(1); }

// Choice 1-10 of the main menu, in item order; Quit (11) is the loop's own.
struct MainMenuEntry {
  char key;
  Action action;
};
static constexpr MainMenuEntry kMainMenuActions[] = {
    {'D', enterDestination},     //  1 destination address
    {'R', chooseReturnAddress},  //  2 return address choice and entry
    {'P', printMenu},            //  3 print menu
    {'M', mail_list_menu_first}, //  4 mail list menu, item 1
    {'E', chooseEnvelopeSize},   //  5 envelope size menu
    {'N', enterCopies},          //  6 number of copies
    {'F', font_menu_first},      //  7 font menu, item 1
    {'S', setupMenu},            //  8 setup menu
    {'2', menu_two_first},       //  9 MENU TWO, item 1
    {'C', colour_selection},     // 10 colour selection
};
static_assert(sizeof kMainMenuActions / sizeof kMainMenuActions[0] == kQuitChoice - 1);

// [SECTION] status panel clicks -----------------------------------------------------

void menu_two_printer_type() { menu_two(6); }
void menu_two_tray() { menu_two(5); }
template <int kSlot>
void font_slot() { fontMenu(kSlot + 1); }
void spacing() {
  spacingMenu();
  drawStatusPanel();
}
template <int kItem>
void mail_list_menu() { mailListMenu(kItem); }
void port_output() {
  choosePortOutput(setup.printerPort >= 0 && setup.printerPort <= 2 ? setup.printerPort : 0);
  drawStatusPanel();
}
template <int kSlotItem>
void picture_slot() {
  if (picture_options(kSlotItem)) layout_editor();
}

// The screen behind each action code of the click map; codes 20 and above,
// and screens not yet built, do nothing.
static constexpr Action kClickActions[] = {
    chooseEnvelopeSize,     //  0 envelope size menu
    menu_two_printer_type,  //  1 MENU TWO on printer type
    menu_two_tray,          //  2 MENU TWO on the tray
    font_slot<0>,           //  3 font menu, return first line
    font_slot<1>,           //  4 font menu, return lines 2-6
    font_slot<2>,           //  5 font menu, destination first line
    font_slot<3>,           //  6 font menu, destination lines 2-6
    font_slot<4>,           //  7 font menu, attention line
    mail_list_menu<4>,      //  8 mail list menu on change list
    mail_list_menu<6>,      //  9 mail list menu on insert order
    enterAttentionLine,     // 10 attention line
    spacing,                // 11 spacing menu, return address
    spacing,                // 12 spacing menu, destination
    chooseBarcode,          // 13 barcode menu
    picture_slot<1>,        // 14 picture menu, slot 1
    picture_slot<2>,        // 15 picture menu, slot 2
    picture_slot<3>,        // 16 picture menu, slot 3
    picture_slot<4>,        // 17 picture menu, slot 4
    setupMenu,              // 18 setup menu
    port_output,            // 19 where the port's output goes
};
constexpr int kClickActionCount = sizeof kClickActions / sizeof kClickActions[0];

int16_t main_menu_idle();

// A left click on a line of the status panel while the main menu waits runs
// that line's screen; the main menu then shows again on item 1.
int16_t status_click() {
  int left, right;
  read_buttons(left, right);
  if (!left || !mouse_in_zone(kStatusZone)) return 0;
  if (current_menu != kMainMenu) {
    plat::tone(100, 100);
    wait_left_up();
    return 0;
  }
  mouse_zone_cell(clickMapCount, 1, kStatusZone);
  wait_left_up();
  const int line = zone_row;
  const int code = line >= 0 && line < clickMapCount ? clickMap[line] : -1;

  const MouseZone menu_zone = zone_table[0];  // the action's menus set their own
  screen_style.idle_hook = nullptr;
  if (code >= 0 && code < kClickActionCount && kClickActions[code]) kClickActions[code]();
  zone_table[0] = menu_zone;
  screen_style.idle_hook = main_menu_idle;
  wait_buttons_up();
  plat::flush_keys();
  return kEscChoice;
}

// Polled while the main menu waits. A closed window ends the wait so that
// the loop can run Quit.
int16_t main_menu_idle() {
  if (plat::quit_requested()) return kEscChoice;
  if (current_menu == kMainMenu) {
    // A file dropped on the window; dropped while another screen was up, it
    // waits for the main menu.
    screen_style.idle_hook = nullptr;
    const bool dropped = takeDroppedFile();
    screen_style.idle_hook = main_menu_idle;
    if (dropped) {
      plat::flush_keys();
      return kEscChoice;
    }
  }
  return status_click();
}

// [SECTION] quit ---------------------------------------------------------------------

// Reset the printer when anything was printed (unless shared), store the
// current setup in its slot, close graphics and the platform. Exit code 1
// when the setup could not be saved.
int quit() {
  exitReset();
  const bool saved = saveSetupAtQuit();
  screen_close();
  plat::printer_close_all();
  plat::stop();
  return saved ? 0 : 1;
}

// The main loop proper; returns only through Quit. Ctrl-Break anywhere below
// it comes back here with item 1 highlighted and the screen as it was left.
// A Ctrl-Break may come from half-way through any screen: whatever boxes,
// saved backgrounds and style it left are dropped and the main screen is
// drawn anew, so that the main menu never stands over a half-finished one.
void clean_after_break(int ui_font) {
  for (SavedBox& box : msg_stack) box.image.reset();
  msg_count = 0;
  for (WindowDef& w : window_table) w.saved = SavedArea{};
  for (MenuDef& m : menu_table) m.saved = SavedArea{};
  screen_style.edit_filter = nullptr;
  screen_style.literal_esc = 0;
  screen_style.first_key_replaces = 0;
  screen_style.title_color = 2;
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  set_ui_font(ui_font);
  applySetupColours();
  if (mouse_hidden) mouse_show();
  redrawMainScreen();
}

int run_main_menu() {
  int item = 1;
  const int ui_font = screen_style.font_kind;
  for (;;) {
    try {
      for (;;) {
        screen_style.idle_hook = main_menu_idle;
        const int choice = menu_choose(kMainMenu, item);
        screen_style.idle_hook = nullptr;
        if (plat::quit_requested()) return quit();
        if (choice == kQuitChoice) return quit();
        if (choice >= 1 && choice < kQuitChoice) {
          if (const Action action = kMainMenuActions[choice - 1].action) action();
          item = choice;
        } else {
          item = 1;  // ESC, right button, status click, F4-F7
        }
        if (plat::quit_requested()) return quit();
      }
    } catch (const plat::BreakSignal&) {
      screen_style.idle_hook = nullptr;
      item = 1;
      clean_after_break(ui_font);
    }
  }
}

bool address_windows_open = false;

// One address block into its window: six rows, each cut to what the window
// shows.
void write_address(int window, const AddressBlock& block) {
  if (address_windows_open)
    window_clear(window);
  else
    window_open(window);
  char shown[kAddressCellLimit + 1];
  for (int row = 0; row < 6; ++row) {
    const char* line = block.line[row];
    const size_t n = strnlen(line, sizeof block.line[row]);
    const size_t cut = n < kAddressCellLimit ? n : kAddressCellLimit;
    std::memcpy(shown, line, cut);
    shown[cut] = '\0';
    window_goto(window, 0, row);
    window_puts(window, shown);
  }
}

// The toolkit's start values.
void set_start_values() {
  screen_style.help_text_color = 0;
  screen_style.help_back_color = 15;
  screen_style.title_text_color = 15;
  screen_style.title_color = 2;
  screen_style.notch_dx = 0;
  screen_style.notch_dy = 0;
  label_colours[0] = 0;
  label_colours[1] = 12;
  label_colours[2] = 7;
  label_colours[3] = 0;
}

}  // namespace

// [SECTION] main screen ---------------------------------------------------------

void drawAddressWindows() {
  const int16_t title_color = screen_style.title_color;
  screen_style.title_color = 2;
  write_address(kDestWindow, setup.destAddress);
  write_address(kReturnWindow, returnAddressInUse());
  address_windows_open = true;
  screen_style.title_color = title_color;
}

void redrawMainScreen() {
  paint_desktop();
  drawStatusPanel();
  address_windows_open = false;
  drawAddressWindows();
}

// [SECTION] start-up ------------------------------------------------------------

int runInteractive(const CommandLine& cmd) {
  plat::StartOptions options;
  options.backend = cmd.headless ? plat::Backend::Headless : plat::Backend::Window;
  options.script_path = cmd.script;
  options.no_mouse = cmd.noMouse;
  if (!plat::start(options)) {
    if (cmd.headless) {  // a script that cannot be read is the user's error, not the screen's
      std::fprintf(stderr, "brevix: %s\n", plat::last_error().c_str());
      return 2;
    }
    screen_unavailable();
  }
  screen_open(2);
  setHelpFilePath(programPath("BRX.HLP"));
  installHelpHooks();
  mailListHooks.help = showHelp;
  browserHooks.titleLine = drawTitleBar;
  browserHooks.mainScreen = redrawMainScreen;
  mailListMenuScreens = {redrawMainScreen, drawStatusPanel};
  printMenuAddressRedraw = drawAddressWindows;
  set_mouse_cursor(2);
  drawWelcomeScreen();
  openSetupStore();
  clearTags();
  set_mouse_cursor(0);
  wait_key_or_click();
  set_start_values();
  redrawMainScreen();
  plat::set_break_enabled(true);
  return run_main_menu();
}
