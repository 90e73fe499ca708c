// file_drop.h - a file dropped on the window while the main menu waits: a
// CSV or vCard file is imported into the current mail list after a
// question, a PCX file is offered as a picture.
#pragma once

// Takes the file dropped last, if any, and deals with it. True when there
// was one (the caller draws the main screen anew).
bool takeDroppedFile();
