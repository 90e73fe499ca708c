// setup_store.cpp - the setup file as the program uses it: loaded (or made)
// at start, one slot saved at a time, any slot recalled. The byte layout and
// the file operations are in model/setup_file.
#include "app/setup_store.h"

#include <cstring>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "model/slot_record.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

namespace {

constexpr const char kCantRead[] = " ERROR: CAN'T READ MY BRX.OVL FILE ";
constexpr const char kCantCreate[] = " ERROR: CAN'T CREATE MY BRX.OVL FILE ";
constexpr const char kCantSave[] = "ERROR: CAN'T SAVE MY BRX.OVL FILE.. IS DISK FULL?";
constexpr const char kImbDamaged[] = " BRX.IMB IS DAMAGED - THE IMB SETTINGS STAYED BEHIND ";
constexpr const char kImbNotSaved[] = " ERROR: CANNOT SAVE BRX.IMB - THE IMB SETTINGS STAYED BEHIND ";
constexpr int kNoticeRow = 10;
constexpr unsigned kNoticeMs = 3000;

// A saved message box, taken down when the scope ends (also on Ctrl-Break).
struct OpenBox {
  OpenBox(const char* text) { msg_box(0, kNoticeRow, 0, text, 1); }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
  ~OpenBox() { msg_box_close(); }
};

// White on red in row 10 for three seconds.
void notice(const char* text) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  OpenBox box(text);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  plat::delay_ms(kNoticeMs);
}

}  // namespace

std::string setupFilePath() { return programPath("BRX.OVL"); }

void applySetupColours() {
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  screen_style.desktop_color = setup.desktopColor;
  screen_style.desktop_pattern = setup.desktopPattern;
}

void openSetupStore() {
  resetSetup();
  std::memset(setupDescription, 0, sizeof setupDescription);
  const std::string path = setupFilePath();

  SetupFileContents contents;
  switch (loadSetupFile(path, contents)) {
    case SetupFileStatus::Loaded: {
      currentSetup = contents.startSlot;
      std::memcpy(setupDescription, contents.descriptions, sizeof setupDescription);
      // The slot last saved, when it can be read; else the file's own.
      recallSlotRecord(startSlotRecord(path, contents));
      break;
    }
    case SetupFileStatus::Unreadable:
      // The defaults stay in memory; the file, the colours and the geometry
      // are left alone.
      notice(kCantRead);
      return;
    case SetupFileStatus::Missing:
    case SetupFileStatus::WrongSize:
    case SetupFileStatus::BadVersion:
      resetSetup();
      currentSetup = 0;
      if (!createSetupFile(path, setup, setupDescription)) {
        notice(kCantCreate);
        return;
      }
      break;
  }
  computeGeometry();
  applySetupColours();
}

bool saveSlot(int slot, const SlotRecord& record) {
  const SlotSaveResult saved = saveSlotRecord(setupFilePath(), setupDescription, slot, record, true);
  if (!saved.setupFile) {
    notice(kCantSave);
    return false;
  }
  // Our own settings (the label sheet, where each port goes, the start
  // slot) are written as the setups are.
  if (!saved.settings) notice(kCantSave);
  if (saved.imb == SlotImbResult::Damaged) notice(kImbDamaged);
  if (saved.imb == SlotImbResult::NotWritten) notice(kImbNotSaved);
  return true;
}

bool saveSetup() { return saveSlot(currentSetup, currentSlotRecord()); }

bool readSetup() {
  SlotRecord record;
  if (!readSlotRecord(setupFilePath(), currentSetup, record)) {
    notice(kCantRead);
    return false;
  }
  recallSlotRecord(record);
  computeGeometry();
  applySetupColours();
  fontsLoaded = 0;
  return true;
}
