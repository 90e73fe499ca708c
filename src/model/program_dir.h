// program_dir.h - where the program's data files live.
#pragma once

#include <string>

// The directory of the program's data files, ending in '/': the executable's
// own directory when it holds BRX.HLP, otherwise the user's data directory
// (XDG_DATA_HOME or ~/.local/share, then brevix/), created and seeded from the
// installed data files on first use.
const std::string& programDir();
// For tests and tools: use this directory instead.
void setProgramDir(const std::string& dir);
// The choice programDir makes for an executable in exeDir (ending in '/'),
// under the current environment, creating and seeding the user's data
// directory when that is the answer.
std::string findProgramDir(const std::string& exeDir);
// programDir followed by name, resolved case-insensitively; in user mode the
// exact name BRX.OVL is returned bare (the current directory). The result is
// valid until the next call.
const char* programPath(const char* name);
