// welcome_screen.h - the welcome screen: a field of shrinking squares, the
// product name and where to find help. It does not wait; its callers do.
#pragma once

void drawWelcomeScreen();
