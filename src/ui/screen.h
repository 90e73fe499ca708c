// screen.h - the graphics screen: start and end of graphics, the interface
// fonts, the desktop, and the toolkit state every screen reads.
//
// Start-up is split in two. The caller (the interactive program) first starts
// the platform with plat::start; when that fails it calls screen_unavailable,
// which tells the user and ends the program. Otherwise it calls screen_open,
// which sets up the graphics state on the running back end (and itself calls
// screen_unavailable when the back end has no screen, as in Batch).
// screen_close ends graphics; stopping the platform stays with the caller.
#pragma once

#include <cstdint>

#include "ui/message_box.h"  // PixelRect
#include "ui/screen_style.h"

// Graphics state, set by screen_open.
extern int16_t is_vga, is_ega;
extern int16_t screen_max_x, screen_max_y;
extern int16_t color_count;
// Kept for the display information box: driver (VGA = 9, EGA = 3), mode
// (VGAHI = 2, EGAHI = 1) and the result of the last start (0 = success).
extern int16_t graph_driver, graph_mode, graph_result;

// The topic the help viewer shows on F1.
extern int16_t help_topic;

// Left by every window or menu geometry computation.
extern PixelRect win_inner, win_outer;

constexpr const char* kNoMonitorText = "An EGA or VGA Monitor is required.\n";

// mode 0 = VGA, falling back to EGA; 1 = EGA only; 2 = VGA only. The platform
// has only the VGA 640 x 480 mode, so mode 1 cannot be given a screen.
void screen_open(int mode);
// Prints kNoMonitorText on stdout, the reason on stderr, and ends the program
// with exit code 1.
[[noreturn]] void screen_unavailable();
void screen_close();
// Kinds 1-4 (8 x 8 bitmap, small, triplex, sans serif); others refused.
void set_ui_font(int kind);
void paint_desktop();
