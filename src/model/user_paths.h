// user_paths.h - file names as a Linux user types them: "~" and "$HOME" at
// their start, and the documents folder a bare name from the window goes to.
#pragma once

#include <string>

// $HOME, or the home directory of the user's password entry when it is unset.
std::string homeDirectory();
// "~", "~/REST", "$HOME" and "$HOME/REST" with the home directory put in;
// any other name (~user, $HOME2, a $HOME further on) as it is.
std::string expandHome(const std::string& name);
// The user's documents folder as xdg-user-dir DOCUMENTS finds it:
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/ when
// unset), else the home directory. The file is read, no program is run.
std::string documentsDirectory();
// A name typed in the window as a path: home expanded, and a bare name (no
// directory) in the documents folder.
std::string typedInWindow(const std::string& name);
// The path as the window shows it for typing again: a file of the documents
// folder by its bare name, one under the home directory as "~/...".
std::string shownForTyping(const std::string& path);
// Makes dir and the directories above it that are missing; false when
// it is still not a directory.
bool makeDirectories(const std::string& dir);
