// welcome_screen.h - the welcome screen: a field of shrinking squares, the
// product name and where to find help. It does not wait; its callers do.
#pragma once

#include <string>

void drawWelcomeScreen();

// The welcome screen's line on where the documents are, for a program whose
// executable is in exeDir (ending in '/'): the package's manual page and
// docDir when the program runs from under /usr/ and docDir exists, else the
// manual BRX.DOC beside this copy's data.
const char* welcomeDocsLine(const std::string& exeDir, const std::string& docDir);
