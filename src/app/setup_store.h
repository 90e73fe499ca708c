// setup_store.h - the setup file BRX.OVL: twenty Setup records with their
// descriptions, and the setup menu that loads, saves and resets them.
#pragma once

#include <string>

#include "model/slot_record.h"

// BRX.OVL in the program's directory (the current directory in USER mode).
std::string setupFilePath();

// At start: loads the start slot into the current Setup (creating the file
// with twenty default setups when it is missing or unusable, the unusable
// one kept as BRX.BAK), computes the geometry and applies the record's
// colours to the toolkit.
void openSetupStore();
// The descriptions and the current record back into slot currentSetup.
// False (after its message) when the file could not be written whole; the
// file is then as it was.
bool saveSetup();
// At Quit: saveSetup, except that a setup file or BRX.CFG that cannot be
// written is told with its reason in the window until a key is pressed, and
// on standard error. False then: the run has failed.
bool saveSetupAtQuit();
// Everything of record into slot `slot` (the description into
// setupDescription), the next start opening that slot. The messages of
// what failed are shown; false (after its message) when the setup file
// could not be written, the file then as it was.
bool saveSlot(int slot, const SlotRecord& record);
// Slot currentSetup into the current Setup, then geometry, colours and
// fontsLoaded cleared. False, with the record and everything else as it was,
// when the file cannot be read.
bool readSetup();
// The record's text, background, desktop colour and pattern into the toolkit.
void applySetupColours();
// Main menu S and the status panel's setup line: load, save with
// description, reset.
void setupMenu();
