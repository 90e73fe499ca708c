// setup_store.h - the setup file BRX.OVL: twenty Setup records with their
// descriptions, and the setup menu that loads, saves and resets them.
#pragma once

// At start: loads the start slot into the current Setup (creating the file
// with twenty default setups when it is missing or unusable), computes the
// geometry and applies the record's colours to the toolkit.
void openSetupStore();
// The descriptions and the current record back into slot currentSetup.
// False (after its message) when the file could not be written whole.
bool saveSetup();
// Slot currentSetup into the current Setup, then geometry, colours and
// fontsLoaded cleared. The record stays as it was when the file cannot be read.
void readSetup();
// Main menu S and the status panel's setup line: load, save with
// description, reset.
void setupMenu();
