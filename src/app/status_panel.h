// status_panel.h - the current settings at a glance on the main screen, and
// the click map that turns a click on one of its lines into an action.
#pragma once

#include <cstdint>

constexpr int kStatusLinesMax = 19;
// The action code of each line shown, in order, and how many are shown.
extern int16_t clickMap[kStatusLinesMax];
extern int16_t clickMapCount;

// Title bar and panel from the current Setup and job values; fills the
// click map and sets mouse zone 15 to the lines drawn.
void drawStatusPanel();
// The program's title line alone, for screens that cover the panel.
void drawTitleBar();
