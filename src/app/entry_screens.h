// entry_screens.h - the screens that fill the current Setup for a job: the
// return address chooser, the destination, attention line and copies
// entries, and the size, tray, port, LAN and barcode menus.
#pragma once

#include <string>

void chooseReturnAddress();
void enterDestination();
void enterAttentionLine();
void enterCopies();
void chooseEnvelopeSize();
void chooseTray();
void choosePort();
void chooseLan();
void chooseBarcode();

// What of a custom envelope (in dots) falls off the 8 1/2 x 11 inch page it
// is fed on, as the size menu says it; empty when it fits.
std::string oversizeLossText(int width_dots, int height_dots);
