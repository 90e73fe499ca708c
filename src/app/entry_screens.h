// entry_screens.h - the screens that fill the current Setup for a job: the
// return address chooser, the destination, attention line and copies
// entries, and the size, tray, port, LAN and barcode menus.
#pragma once

void chooseReturnAddress();
void enterDestination();
void enterAttentionLine();
void enterCopies();
void chooseEnvelopeSize();
void chooseTray();
void choosePort();
void chooseLan();
void chooseBarcode();
