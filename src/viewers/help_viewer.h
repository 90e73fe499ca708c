// help_viewer.h - help topics from BRX.HLP in a centred, scrolling window,
// and the display information box.
#pragma once

// Computed once at start-up (programPath("BRX.HLP")); empty shows nothing.
void setHelpFilePath(const char* path);
void showHelp(int topic);
void showDisplayInfo();
// Points the toolkit's F1 and F3 hooks at showHelp and showDisplayInfo.
void installHelpHooks();
