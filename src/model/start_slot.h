// start_slot.h - the setup slot a start opens on: the one in use when the
// program last saved, kept as start.slot in BRX.CFG (the setup file's own
// start byte is never rewritten after the file is made).
#pragma once

#include <string>

// The slot (0-19) to start on: BRX.CFG's start.slot (1-20) when it holds a
// slot number, else headerSlot (the setup file's start byte).
int startSlot(int headerSlot);

// Notes slot (0-19) as the one to start on and writes BRX.CFG when that
// changed it. False, with why, when the file could not be written.
bool rememberStartSlot(int slot, std::string* why = nullptr);
