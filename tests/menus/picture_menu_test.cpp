// picture_menu_test.cpp - the picture menu on the headless screen over real
// files: accepted and refused pictures with their messages, the selector left
// with ESC, removal, a file that cannot be opened once chosen and a path too
// long for its slot.
#include "menus/picture_menu.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/setup.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A header with the given fields and rows of all-white run-length data.
Bytes pcxFile(uint8_t manufacturer, uint8_t planes, int width, int rows, int bytesPerLine) {
  Bytes f(128, 0);
  f[0] = manufacturer;
  f[1] = 5;
  f[2] = 1;
  f[3] = 1;
  f[8] = static_cast<uint8_t>((width - 1) & 0xFF);
  f[9] = static_cast<uint8_t>((width - 1) >> 8);
  f[10] = static_cast<uint8_t>((rows - 1) & 0xFF);
  f[11] = static_cast<uint8_t>((rows - 1) >> 8);
  f[65] = planes;
  f[66] = static_cast<uint8_t>(bytesPerLine & 0xFF);
  f[67] = static_cast<uint8_t>(bytesPerLine >> 8);
  for (int y = 0; y < rows && y < 4; ++y)
    for (int left = bytesPerLine; left > 0; left -= 63) {
      f.push_back(static_cast<uint8_t>(0xC0 | (left < 63 ? left : 63)));
      f.push_back(0xFF);
    }
  return f;
}

Bytes cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string slot(int n) {
  return std::string(setup.pictureFile[n], strnlen(setup.pictureFile[n], 100));
}

// The selector lists the current directory, so each test works in its own.
class PictureMenu : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    uitest::ScreenTest::SetUp();
    saved_ = setup;
    resetSetup();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (auto& p : pictureSize) p = PictureSize{};
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    setup = saved_;
    uitest::ScreenTest::TearDown();
  }
  // The menu from item 1 on a script; the result and the program time taken.
  bool run(const std::string& input, uint32_t* ms = nullptr) {
    script(input);
    const uint32_t before = plat::ticks_ms();
    const bool chosen = pictureMenu(1);
    if (ms) *ms = plat::ticks_ms() - before;
    return chosen;
  }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

  TempDir dir_;
  std::filesystem::path previous_;
  ::Setup saved_{};
};

TEST(PictureVerdictText, MessagesOfEachVerdict) {
  EXPECT_EQ(pictureVerdictText(kPcxAccepted, 700), " YOUR .PCX FILE WILL BE PRINTED ");
  EXPECT_EQ(pictureVerdictText(kPcxNotPcx, 0), " ERROR: FILE IS NOT IN PROPER .PCX FORMAT ");
  EXPECT_EQ(pictureVerdictText(kPcxNotMono, 0), " ERROR: .PCX MUST BE A BLACK & WHITE IMAGE ");
  EXPECT_EQ(pictureVerdictText(kPcxNoFile, 0), " NO .PCX FILE WILL BE PRINTED ");
  EXPECT_EQ(pictureVerdictText(kPcxTooLarge, 65535),
            " ERROR: YOUR 65535 BYTE .PCX IS TOO LARGE - 65534 max ");
}

TEST_F(PictureMenu, ChosenFilesAreAcceptedOrRefused) {
  const struct Case {
    const char* name;
    Bytes file;
    bool accepted;
    int rows, dots;  // the measured size of an accepted picture
  } cases[] = {
      {"100 x 50, 14 bytes a line", pcxFile(10, 1, 100, 50, 14), true, 50, 112},
      {"exactly 65534 bytes", pcxFile(10, 1, 16, 32767, 2), true, 32767, 16},
      {"65535 bytes", pcxFile(10, 1, 2040, 257, 255), false, 0, 0},
      {"four planes", pcxFile(10, 4, 100, 50, 14), false, 0, 0},
      {"first byte not 10", pcxFile(11, 1, 100, 50, 14), false, 0, 0},
      {"shorter than the header fields", Bytes(40, 10), false, 0, 0},
      {"cut inside the header", cut(pcxFile(10, 1, 100, 50, 14), 100), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path("PIC.PCX"), c.file);
    std::snprintf(setup.pictureFile[1], 100, "%s", "/old/OLD.PCX");
    fontsLoaded = 3;
    uint32_t ms = 0;
    EXPECT_EQ(run("key 2\ntype pic.pcx\nkey Esc\n", &ms), c.accepted);
    EXPECT_EQ(slot(1), c.accepted ? path("PIC.PCX") : "");
    EXPECT_EQ(fontsLoaded, 0) << "a chosen file is downloaded again";
    EXPECT_EQ(pictureSize[1].rows, c.rows);
    EXPECT_EQ(pictureSize[1].dots, c.dots);
    // The acceptance shows for 2 seconds, a refusal for 3.5.
    EXPECT_GE(ms, c.accepted ? 2000u : 3500u);
    EXPECT_LT(ms, c.accepted ? 3500u : 5000u);
    EXPECT_EQ(msg_count, 0);
  }
}

TEST_F(PictureMenu, EscInTheSelectorEmptiesTheSlotAndRemovalResetsTheOffset) {
  std::snprintf(setup.pictureFile[2], 100, "%s", "/x/A.PCX");
  std::snprintf(setup.pictureFile[3], 100, "%s", "/x/B.PCX");
  setup.pictureOffset[2] = {300, 400};
  setup.pictureOffset[3] = {500, 600};
  // Item 3 and ESC in its selector, then item 8 removes the fourth.
  EXPECT_FALSE(run("key 3\nkey Esc\nkey 8\nkey Esc\n"));
  EXPECT_EQ(slot(2), "");
  EXPECT_EQ(setup.pictureOffset[2].x, 300) << "leaving the selector keeps the offset";
  EXPECT_EQ(slot(3), "");
  EXPECT_EQ(setup.pictureOffset[3].x, 0);
  EXPECT_EQ(setup.pictureOffset[3].y, 0);
}

TEST_F(PictureMenu, AcceptedPictureCountsEvenWhenALaterOneIsRefused) {
  writeFile(path("GOOD.PCX"), pcxFile(10, 1, 100, 50, 14));
  writeFile(path("BAD.PCX"), pcxFile(10, 4, 100, 50, 14));
  EXPECT_TRUE(run("key 1\ntype good.pcx\nkey 2\ntype bad.pcx\nkey Esc\n"));
  EXPECT_EQ(slot(0), path("GOOD.PCX"));
  EXPECT_EQ(slot(1), "");
}

TEST_F(PictureMenu, FileThatCannotBeOpenedLeavesTheSlotAsItWas) {
  // A socket is listed like a file but cannot be opened, as a file removed
  // after the listing cannot.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string name = path("GONE.PCX");
  ASSERT_LT(name.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, name.c_str(), name.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::snprintf(setup.pictureFile[0], 100, "%s", "/keep/KEPT.PCX");
  fontsLoaded = 2;
  uint32_t ms = 0;
  EXPECT_FALSE(run("key 1\ntype gone.pcx\nkey Esc\n", &ms));
  close(fd);
  EXPECT_EQ(slot(0), "/keep/KEPT.PCX");
  EXPECT_EQ(fontsLoaded, 2);
  EXPECT_GE(ms, 3500u) << "the refusal is shown";
}

TEST_F(PictureMenu, PathLongerThanTheSlotIsRefused) {
  // The directory's own path makes the full name 100 characters or more.
  std::string deep = dir_.path() + "/";
  deep += std::string(100 - deep.size(), 'd');
  std::filesystem::create_directories(deep);
  writeFile(deep + "/P.PCX", pcxFile(10, 1, 100, 50, 14));
  std::filesystem::current_path(deep);
  std::snprintf(setup.pictureFile[0], 100, "%s", "/keep/KEPT.PCX");
  uint32_t ms = 0;
  EXPECT_FALSE(run("key 1\ntype p.pcx\nkey Esc\n", &ms));
  EXPECT_EQ(slot(0), "/keep/KEPT.PCX");
  EXPECT_GE(ms, 3500u);
  EXPECT_EQ(setup.pictureFile[0][99], '\0');
}

}  // namespace
