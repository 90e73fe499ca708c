// print_menu.h - the print menu of the main menu's P item.
#pragma once

void printMenu();

// A mail list job leaves its last record in the destination address: the
// main screen's address windows are redrawn through this afterwards, so
// that P prints what the screen shows. The main loop points it at its own
// redraw; null draws nothing.
extern void (*printMenuAddressRedraw)();

// Writes the label item of the print menu for the current slot's sheet: the
// built-in sheet's own text, or the chosen product's name and count.
void refreshPrintMenuLabelsItem();
