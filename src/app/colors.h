// colors.h - the colour selection screen: text pair, desktop colour and
// desktop pattern, changed on the toolkit's ScreenStyle as the user goes.
#pragma once

void chooseColors();
// Main menu C: the screen with its cursor shapes, then the colours into the
// Setup and the main screen redrawn.
void colorSelection();
