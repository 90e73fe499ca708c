// platform_internal.h - what the pieces of the platform layer share among
// themselves: the key buffer, the mouse device, the break flag, the virtual
// clock, and the entry points of the two back ends. Nothing above
// src/platform/ includes this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace plat::detail {

// [SECTION] keyboard buffer and key codes --------------------------------------
constexpr int kKeyBufferSize = 16;
// False (the key is dropped) when the buffer is full, as the BIOS does.
bool key_push(uint16_t code);
bool key_buffer_empty();
void key_buffer_clear();

struct KeyMods {
  bool shift = false, ctrl = false, alt = false;
};
// The BIOS code of a key given by its scan code when it is a key that does
// not type a character (Enter, arrows, F-keys...), or a Ctrl/Alt chord of a
// typing key; 0 when the key should arrive as typed text instead.
uint16_t key_code_for_scan(uint8_t scan, KeyMods mods);
// The BIOS code of a typed code page 437 character: the US-layout scan code
// of the key that types it (0 for characters no key types) and the byte.
uint16_t key_code_for_char(uint8_t ch);
// A key named as in the headless script: a single character ("a", "A", "1";
// UTF-8 for characters beyond ASCII), a key name ("Enter", "PgDn", "F10",
// "space") or a chord ("Ctrl+Left", "Ctrl+Y", "Alt+X", "Shift+Tab").
// "Ctrl+Break" and "Ctrl+C" are no key but the break: is_break is set.
bool key_from_name(std::string_view name, uint16_t& code, bool& is_break);

// A typed character with no code page 437 text: the refusal tone sounds at
// the next keyboard call (never inside event handling, which may run in a
// delay).
void note_untypable();
// Typed UTF-8 text into the key buffer, folded to code page 437.
void type_text(std::string_view utf8);

// Set by the back ends: what the paste key pastes, a file dropped.
void set_clipboard(const std::string& utf8);
void drop_file(const std::string& path);
void clear_clipboard_and_drop();

// [SECTION] mouse device --------------------------------------------------------
struct MouseDevice {
  bool present = false;
  int x = 0, y = 0;
  bool left = false, right = false;
  bool visible = false;  // the driver starts with the cursor hidden
  uint16_t masks[32] = {};
  int hot_x = 0, hot_y = 0;
};
MouseDevice& mouse_device();
void mouse_reset_device(bool present);

// [SECTION] break -----------------------------------------------------------
void raise_break();        // safe from a signal handler
void check_break();        // throws BreakSignal when one is pending and enabled
void install_sigint(bool install);
// SIGTERM and SIGHUP while the window is open: they close it.
void install_quit_signals(bool install);
bool quit_signalled();     // one of them came

// [SECTION] clock -----------------------------------------------------------
uint32_t virtual_now();
void advance_virtual_clock(uint32_t ms);
void reset_clock();

// [SECTION] speaker ---------------------------------------------------------
void close_audio();

// [SECTION] dispatch (platform_core.cpp) -------------------------------------
// Takes the input that is pending now, without blocking.
void pump();
void set_error(const std::string& message);

}  // namespace plat::detail

// [SECTION] window back end ----------------------------------------------------
namespace plat::sdl {
bool start(const StartOptions& options, std::string& error);
void stop();
void pump();                       // pending events, no blocking
bool wait(int max_ms);             // true when input arrived
void delay(unsigned ms);           // keeps the window alive
void present();
bool quit_requested();
uint32_t ticks();
void warp_mouse(int x, int y);
void cursor_changed();
std::string clipboard_text();      // the desktop's, "" when none
void mouse_seen();                 // mouse_state() has reported the buttons
}  // namespace plat::sdl

// [SECTION] headless back end --------------------------------------------------
namespace plat::headless {
bool start(const StartOptions& options, std::string& error);
void stop();
void poll();                       // hands over what the program can take now
void wait_for_input(int max_ms);   // may end the program (script used up)
void mouse_seen();                 // mouse_state() has reported the buttons
void time_passed();                // the program delayed
bool set_script(const std::string& text, std::string& error);
void exit_on_script_end(bool exit_process);
// The script line of the event to come next, 0 when none is left.
int next_line();
// The script closed the window (its "close" line).
bool closed();
}  // namespace plat::headless
