// import_dialogue.h - what the import item's last message showed: the text
// of each of its boxes, top to bottom, as on the screen (for tests and for
// anything that wants to repeat the message).
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& importBoxTexts();
// The progress boxes shown while the last import worked through a long file.
const std::vector<std::string>& importProgressTexts();

// The import of one named CSV or vCard file into the current list, with the
// messages of the import item (its file selector left out): a file dropped
// on the window comes this way.
void importAddressFile(const std::string& file);
