// user_paths_test.cpp - "~" and "$HOME" in typed names, the documents
// folder read from user-dirs.dirs, and where a name typed in the window goes.
#include "model/user_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/user_home.h"

namespace {

TEST(UserPaths, OnlyTildeAndHomeAtTheStartAreExpanded) {
  UserHome user;
  const std::string home = user.home();
  struct Case {
    std::string typed, expanded;
  };
  const Case cases[] = {
      {"~", home},
      {"~/", home + "/"},
      {"~/envelope.pdf", home + "/envelope.pdf"},
      {"~/Mail/out.pdf", home + "/Mail/out.pdf"},
      {"$HOME", home},
      {"$HOME/envelope.pdf", home + "/envelope.pdf"},
      {"~someone/envelope.pdf", "~someone/envelope.pdf"},  // another user's home: not ours to guess
      {"$HOMEWORK/a.pdf", "$HOMEWORK/a.pdf"},
      {"${HOME}/a.pdf", "${HOME}/a.pdf"},
      {"$USER/a.pdf", "$USER/a.pdf"},
      {"dir/~/a.pdf", "dir/~/a.pdf"},
      {"/tmp/$HOME/a.pdf", "/tmp/$HOME/a.pdf"},
      {"envelope~.pdf", "envelope~.pdf"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(expandHome(c.typed), c.expanded);
  }
}

TEST(UserPaths, TheDocumentsFolderIsTheOneUserDirsNames) {
  struct Case {
    std::string line;      // the XDG_DOCUMENTS_DIR line ("" none)
    std::string expected;  // under the scratch home: "~" for the home itself
  };
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "~/Dokumente"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"", "~/My \"Papers\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "~"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "~"},
      {"", "~"},                                     // none named: the home directory
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Old\"", "~"},    // a comment
      {"XDG_DOCUMENTS_DIR=\"relative/Docs\"", "~"},  // not a path the writer makes
      {"XDG_DOCUMENTS_DIR=\"$HOME/Broken", "~"},     // no closing quote
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"", "~/B"},  // the last holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UserHome user(c.line);
    const std::string expected = user.home() + c.expected.substr(1);
    EXPECT_EQ(documentsDirectory(), expected);
  }
  // An absolute path is taken as it is.
  UserHome user("XDG_DOCUMENTS_DIR=\"/srv/papers/\"");
  EXPECT_EQ(documentsDirectory(), "/srv/papers");
}

TEST(UserPaths, UserDirsIsReadFromTheConfigHomeOrDotConfig) {
  UserHome user;
  // XDG_CONFIG_HOME unset: ~/.config/user-dirs.dirs.
  std::filesystem::create_directories(user.home() + "/.config");
  std::ofstream(user.home() + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/FromDotConfig\"\n";
  EXPECT_EQ(documentsDirectory(), user.home() + "/Documents");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(documentsDirectory(), user.home() + "/FromDotConfig");
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(documentsDirectory(), user.home() + "/FromDotConfig");
  setenv("XDG_CONFIG_HOME", (user.home() + "/nowhere").c_str(), 1);
  EXPECT_EQ(documentsDirectory(), user.home());
}

TEST(UserPaths, ANameTypedInTheWindowIsAPathAndShowsAsItWouldBeTyped) {
  UserHome user;
  struct Case {
    std::string typed, path, shown;
  };
  const Case cases[] = {
      {"envelope.pdf", user.documents() + "/envelope.pdf", "envelope.pdf"},
      {"~/envelope.pdf", user.home() + "/envelope.pdf", "~/envelope.pdf"},
      {"$HOME/Mail/a.pdf", user.home() + "/Mail/a.pdf", "~/Mail/a.pdf"},
      {"/tmp/a.pdf", "/tmp/a.pdf", "/tmp/a.pdf"},
      {"out/a.pdf", "out/a.pdf", "out/a.pdf"},  // a directory given: as the user gave it
      {"~/Documents/b.pdf", user.documents() + "/b.pdf", "b.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(typedInWindow(c.typed), c.path);
    EXPECT_EQ(shownForTyping(c.path), c.shown);
    EXPECT_EQ(typedInWindow(shownForTyping(c.path)), c.path) << "typed again, the same file";
  }
}

TEST(UserPaths, MissingDirectoriesAreMade) {
  UserHome user;
  const std::string deep = user.home() + "/a/b/c";
  EXPECT_TRUE(makeDirectories(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(makeDirectories(deep)) << "already there";
  std::ofstream(user.home() + "/file") << "x";
  EXPECT_FALSE(makeDirectories(user.home() + "/file"));
  EXPECT_FALSE(makeDirectories(user.home() + "/file/sub"));
}

}  // namespace
