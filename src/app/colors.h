// colors.h - the colour selection screen: text pair, desktop colour and
// desktop pattern, changed on the toolkit's ScreenStyle as the user goes.
#pragma once

#include <cstdint>

// Runs the screen on screen_style's text_color, back_color, desktop_color and
// desktop_pattern; every change is in effect at once and ESC undoes nothing.
void chooseColors();

// Main menu item C: chooseColors with its cursor shape, the four colours
// copied into the setup, and the main screen drawn anew.
void colorSelection();

// The panel being worked: 1 text pair, 2 desktop colour, 3 desktop pattern.
enum ColorSection : int16_t { kTextSection = 1, kBackgroundSection = 2, kPatternSection = 3 };
// What a change leaves to redraw, least to most (1 and 3 are both drawn for 1).
enum ColorRedraw : int16_t { kRedrawNone = 0, kRedrawPair = 1, kRedrawAll = 2, kRedrawTitles = 3 };
constexpr int kColorKeyLeaves = -1;

// One key of the screen applied to screen_style and the section: the redraw
// it needs, or kColorKeyLeaves for ESC and ENTER. Other keys change nothing.
int colorKey(uint16_t key, int16_t& section);
