// import_dialogue.h - what the import item's last message showed: the text
// of each of its boxes, top to bottom, as on the screen (for tests and for
// anything that wants to repeat the message).
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& importBoxTexts();
// The progress boxes shown while the last import worked through a long file.
const std::vector<std::string>& importProgressTexts();

// Lines in boxes one under another (wrapped to fit, capitals), text on back
// colours, and "PRESS ANY KEY TO CONTINUE" below; waits for a key or click
// and puts the screen back. importBoxTexts() then holds them.
void showBoxedLines(const std::vector<std::string>& lines, int text, int back);

// The import of one named CSV or vCard file into the current list, with the
// messages of the import item (its file selector left out): a file dropped
// on the window comes this way.
void importAddressFile(const std::string& file);
