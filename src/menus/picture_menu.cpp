// picture_menu.cpp - the picture menu: the file selector for each of the four
// picture slots, the check of a chosen file's header with its verdict shown,
// and the removal of a picture.
#include "menus/picture_menu.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/print_notice.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/file_selector.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"
#include "ui/windows.h"

namespace {

constexpr int kPictureMenu = 18;
constexpr int kSlots = 4;
constexpr int kMessageRow = 10;
constexpr int kEsc = 27;
// The header bytes the verdict needs (the fields end at byte 68).
constexpr std::size_t kHeadBytes = 70;

struct VerdictText {
  const char* text;  // null: the size text, formatted with the size
  unsigned ms;
};
// One row per PcxVerdict.
static constexpr VerdictText kVerdictTexts[] = {
    {" YOUR .PCX FILE WILL BE PRINTED ", 2000},             // kPcxAccepted
    {" ERROR: FILE IS NOT IN PROPER .PCX FORMAT ", 3500},   // kPcxNotPcx
    {" ERROR: .PCX MUST BE A BLACK & WHITE IMAGE ", 3500},  // kPcxNotMono
    {" NO .PCX FILE WILL BE PRINTED ", 3500},               // kPcxNoFile
    {nullptr, 3500},                                        // kPcxTooLarge
};
constexpr const char* kTooLargeFormat = " ERROR: YOUR %lu BYTE .PCX IS TOO LARGE - 65534 max ";
// The selector listed the file, but it is gone or unreadable by now.
constexpr const char* kCannotOpenText = " ERROR: CANNOT OPEN YOUR .PCX FILE ";
constexpr const char* kPathTooLongText = " ERROR: PATH OF YOUR .PCX FILE IS TOO LONG - 99 max ";
constexpr unsigned kRefusedMs = 3500;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void clearSlot(int slot) {
  std::memset(setup.pictureFile[slot], 0, sizeof setup.pictureFile[slot]);
}

// The acceptance in the setup's own colours, failures white on red.
void showVerdict(int verdict, uint32_t imageBytes) {
  const std::string text = pictureVerdictText(verdict, imageBytes);
  const unsigned ms = kVerdictTexts[verdict].ms;
  if (verdict != kPcxAccepted) {
    printNotice(kMessageRow, text.c_str(), ms);
    return;
  }
  msg_box(0, kMessageRow, 0, text.c_str(), 1);
  plat::delay_ms(ms);
  msg_box_close();
}

}  // namespace

std::string pictureVerdictText(int verdict, uint32_t imageBytes) {
  if (verdict < kPcxAccepted || verdict > kPcxTooLarge) return std::string();
  if (const char* text = kVerdictTexts[verdict].text) return text;
  char sizeText[80];
  std::snprintf(sizeText, sizeof sizeText, kTooLargeFormat, static_cast<unsigned long>(imageBytes));
  return sizeText;
}

void removePicture(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  setup.pictureOffset[slot] = Point16{0, 0};
  clearSlot(slot);
  pictureSize[slot] = PictureSize{};
}

bool choosePicture(int slot) {
  if (slot < 0 || slot >= kSlots) return false;
  char title[40];
  std::snprintf(title, sizeof title, " SELECT .PCX FILE #%d ", slot + 1);
  const char* chosen = select_file(title, "*.PCX", 1);
  if (chosen == nullptr) {
    clearSlot(slot);
    showVerdict(kPcxNoFile, 0);
    return false;
  }
  return usePictureFile(slot, chosen);
}

bool usePictureFile(int slot, const char* chosen) {
  if (slot < 0 || slot >= kSlots || chosen == nullptr) return false;
  // A path the slot cannot hold, or a file gone since it was listed, is
  // refused before anything changes: the slot keeps what it had.
  const std::size_t length = std::strlen(chosen);
  if (length >= sizeof setup.pictureFile[slot]) {
    printNotice(kMessageRow, kPathTooLongText, kRefusedMs);
    return false;
  }
  std::string why;
  File f(plat::open_data_stream(plat::resolve_path(chosen), why));
  if (!f) {
    printNotice(kMessageRow, kCannotOpenText, kRefusedMs);
    return false;
  }

  fontsLoaded = 0;
  clearSlot(slot);
  std::memcpy(setup.pictureFile[slot], chosen, length);
  uint8_t head[kHeadBytes] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, f.get());
  f.reset();
  uint32_t imageBytes = 0;
  int verdict = pcxVerdict(head, got, &imageBytes);
  measurePicture(slot);
  // The first bytes may pass while the whole header is not there: such a
  // file could never be printed.
  if (verdict == kPcxAccepted && pictureSize[slot].rows == 0) verdict = kPcxNotPcx;

  showVerdict(verdict, imageBytes);
  if (verdict != kPcxAccepted) {
    clearSlot(slot);
    measurePicture(slot);
    return false;
  }
  return true;
}

bool pictureMenu(int startItem) {
  int accepted = 0;
  SavedUnder saved(kPictureMenu, 1);
  int item = startItem;
  for (;;) {
    const int choice = menu_choose(kPictureMenu, item);
    if (choice == kEsc || choice < 1 || choice > 2 * kSlots) break;
    item = choice;
    if (choice <= kSlots) {
      if (choosePicture(choice - 1)) ++accepted;
    } else {
      removePicture(choice - 1 - kSlots);
    }
  }
  return accepted > 0;
}
