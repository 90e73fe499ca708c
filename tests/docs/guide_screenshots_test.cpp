// guide_screenshots_test.cpp - the user guide's pictures are the screens the
// program draws today: every script of docs/guide is run again (as the
// guide-screenshots target runs them) into a fresh folder, and each picture
// must have the pixels of the one committed beside the scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> pngNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GuideScreenshots, CommittedPicturesAreTheScreensOfToday) {
  const std::string guide = std::string(BREVIX_SOURCE_DIR) + "/docs/guide";
  TempDir dir;
  const std::string out = dir.file("shots");
  const std::string command = std::string("'") + BREVIX_CMAKE_COMMAND + "' -DBREVIX=" BREVIX_BINARY_DIR
                              "/brevix -DDATA=" BREVIX_BINARY_DIR " -DGUIDE=" + guide + " -DOUT=" + out +
                              " -DWORK=" + dir.file("work") + " -P " + guide + "/make_shots.cmake";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::vector<std::string> committed = pngNames(guide), made = pngNames(out);
  ASSERT_FALSE(made.empty());
  // A script's picture that is not committed, or a committed one no script
  // makes any more, is out of date too.
  EXPECT_EQ(committed, made);
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    Shot want, got;
    ASSERT_TRUE(read_png(guide + "/" + name, want)) << "missing or unreadable in docs/guide";
    ASSERT_TRUE(read_png(out + "/" + name, got));
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    size_t differ = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i) differ += got.rgb[i] != want.rgb[i];
    EXPECT_EQ(differ, 0u) << "pixels differ: run cmake --build BUILD --target guide-screenshots";
  }
}

}  // namespace
