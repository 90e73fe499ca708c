// main_loop.cpp - the interactive program: start-up, the main screen and the
// main menu loop with its dispatch table, Ctrl-Break recovery and Quit.
#include "app/main_loop.h"

#include <cstdio>
#include <cstring>

#include "model/setup.h"
#include "platform/platform.h"
#include "print/channel.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

// [SECTION] main menu dispatch ------------------------------------------------

constexpr int kMainMenu = 0;
constexpr int kReturnWindow = 5;
constexpr int kDestWindow = 6;
constexpr int kQuitChoice = 11;
constexpr int kEscChoice = 27;
constexpr int kAddressCellLimit = 36;  // the record keeps 39; the window shows 36

using MainAction = void (*)();

// Choice 1-11 of the main menu, in item order. An action not yet built is
// null: choosing it does nothing and the highlight stays on it.
struct MainMenuEntry {
  char key;
  MainAction action;
};
static constexpr MainMenuEntry kMainMenuActions[] = {
    {'D', nullptr},  //  1 destination address entry
    {'R', nullptr},  //  2 return address choice and entry
    {'P', nullptr},  //  3 print menu
    {'M', nullptr},  //  4 mail list menu, item 1
    {'E', nullptr},  //  5 envelope size menu
    {'N', nullptr},  //  6 number of copies
    {'F', nullptr},  //  7 font menu, item 1
    {'S', nullptr},  //  8 setup menu
    {'2', nullptr},  //  9 MENU TWO, item 1
    {'C', nullptr},  // 10 colour selection
    {'Q', nullptr},  // 11 quit: handled by the loop itself
};
static_assert(sizeof kMainMenuActions / sizeof kMainMenuActions[0] == kQuitChoice);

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

// The toolkit's start values; the colours follow the current setup.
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
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  screen_style.desktop_color = setup.desktopColor;
  screen_style.desktop_pattern = setup.desktopPattern;
}

// Polled while the main menu waits. A closed window ends the wait so that
// the loop can run Quit; clicks on the status panel will be taken here too.
int16_t main_menu_idle() {
  if (plat::quit_requested()) return kEscChoice;
  return 0;
}

// Quit: reset the printer when anything was printed (unless shared), close
// graphics and the platform.
int quit() {
  exitReset();
  screen_close();
  plat::printer_close_all();
  plat::stop();
  return 0;
}

// The main loop proper; returns only through Quit. Ctrl-Break anywhere below
// it comes back here with item 1 highlighted and the screen as it was left.
int run_main_menu() {
  int item = 1;
  for (;;) {
    try {
      for (;;) {
        screen_style.idle_hook = main_menu_idle;
        const int choice = menu_choose(kMainMenu, item);
        screen_style.idle_hook = nullptr;
        if (choice == kQuitChoice) return quit();
        if (choice >= 1 && choice < kQuitChoice) {
          if (const MainAction action = kMainMenuActions[choice - 1].action) action();
          item = choice;
        } else {
          item = 1;  // ESC, right button, status click, F4-F7
        }
        if (plat::quit_requested()) return quit();
      }
    } catch (const plat::BreakSignal&) {
      screen_style.idle_hook = nullptr;
      item = 1;
    }
  }
}

}  // namespace

// [SECTION] main screen ---------------------------------------------------------

void drawAddressWindows() {
  screen_style.title_color = 2;
  write_address(kDestWindow, setup.destAddress);
  write_address(kReturnWindow, returnAddressInUse());
  address_windows_open = true;
}

void redrawMainScreen() {
  paint_desktop();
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
  set_mouse_cursor(2);
  resetSetup();
  set_mouse_cursor(0);
  set_start_values();
  redrawMainScreen();
  plat::set_break_enabled(true);
  return run_main_menu();
}
