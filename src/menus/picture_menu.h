// picture_menu.h - the picture menu: choosing, checking and removing the four
// PCX pictures of the current setup.
#pragma once

#include <cstdint>
#include <string>

// Shows the picture menu with startItem (1-8) highlighted first, until ESC.
// True when at least one picture was accepted; the caller then opens the
// layout editor so that the user can place it.
bool pictureMenu(int startItem);
// Lets the user pick the picture of slot 0-3 with the file selector and
// checks it. True when the picture was accepted.
bool choosePicture(int slot);
// The same checks for a file already named (one dropped on the window):
// true when slot 0-3 now holds it; refused files leave the slot as it was
// or, when only the whole file shows it is no picture, empty.
bool usePictureFile(int slot, const char* path);
// The message shown for a verdict (PcxVerdict); the size text carries
// imageBytes.
std::string pictureVerdictText(int verdict, uint32_t imageBytes);
// Empties slot 0-3 and puts its offset back to (0, 0).
void removePicture(int slot);
