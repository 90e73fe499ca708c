// setup_store.h - the setup file BRX.OVL: twenty Setup records with their
// descriptions, and the setup menu that loads, saves and resets them.
#pragma once

// At start: loads the start slot into the current Setup (creating the file
// with twenty default setups when it is missing or unusable, the unusable
// one kept as BRX.BAK), computes the geometry and applies the record's
// colours to the toolkit.
void openSetupStore();
// The descriptions and the current record back into slot currentSetup.
// False (after its message) when the file could not be written whole; the
// file is then as it was.
bool saveSetup();
// Slot currentSetup into the current Setup, then geometry, colours and
// fontsLoaded cleared. False, with the record and everything else as it was,
// when the file cannot be read.
bool readSetup();
// The record's text, background, desktop colour and pattern into the toolkit.
void applySetupColours();
// Main menu S and the status panel's setup line: load, save with
// description, reset.
void setupMenu();
