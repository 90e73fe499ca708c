// setup_store.cpp - the setup file as the program uses it: loaded (or made)
// at start, one slot saved at a time, any slot recalled. The byte layout and
// the file operations are in model/setup_file.
#include "app/setup_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "model/slot_record.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen_style.h"

namespace {

constexpr const char kCantRead[] = " ERROR: CAN'T READ MY BRX.OVL FILE ";
constexpr const char kCantCreate[] = " ERROR: CAN'T CREATE MY BRX.OVL FILE ";
constexpr const char kCantSave[] = "ERROR: CAN'T SAVE MY BRX.OVL FILE.. IS DISK FULL?";
constexpr const char kImbDamaged[] = " BRX.IMB IS DAMAGED - THE IMB SETTINGS STAYED BEHIND ";
constexpr const char kImbNotSaved[] = " ERROR: CANNOT SAVE BRX.IMB - THE IMB SETTINGS STAYED BEHIND ";
constexpr const char kQuitSaveFailed[] = " ERROR: THE SETUP COULD NOT BE SAVED (";
constexpr const char kQuitSettingsFailed[] = " ERROR: THE SETTINGS COULD NOT BE SAVED (";
constexpr const char kPressAKey[] = ") - PRESS A KEY ";
constexpr int kNoticeRow = 10;
constexpr unsigned kNoticeMs = 3000;
constexpr unsigned kClosingNoticeMs = 6000;  // the window is closing: no key can answer
constexpr size_t kNoticeColumns = 78;        // what a box in the 80 columns holds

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

// White on red in row 10 until a key or a click. A closed window answers
// every key with ESC at once, so then it stays for a few seconds instead;
// a headless script used up meanwhile ends the wait, not the run.
void noticeUntilKey(const char* head, const std::string& reason) {
  const bool closing = plat::quit_requested();
  const char* tail = closing ? ") " : kPressAKey;
  std::string why = reason;
  const size_t room = kNoticeColumns - std::strlen(head) - std::strlen(tail);
  if (why.size() > room) why = why.substr(0, room - 3) + "...";
  const std::string text = head + why + tail;
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  OpenBox box(text.c_str());
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  plat::flush_keys();
  if (closing) {
    plat::delay_ms(kClosingNoticeMs);
    return;
  }
  if (plat::backend() != plat::Backend::Headless) {
    wait_key_or_click();
    return;
  }
  plat::headless_exit_on_script_end(false);
  try {
    wait_key_or_click();
  } catch (const plat::ScriptEnded&) {
  }
  plat::headless_exit_on_script_end(true);
}

// The notices of BRX.IMB after the setup file and BRX.CFG were written.
void tellImb(const SlotSaveResult& saved) {
  if (saved.imb == SlotImbResult::Damaged) notice(kImbDamaged);
  if (saved.imb == SlotImbResult::NotWritten) notice(kImbNotSaved);
}

// Why the last write failed, from errno as the failed call left it.
std::string writeFailure() { return errno != 0 ? plat::write_error_text(errno) : "it could not be written"; }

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
  tellImb(saved);
  return true;
}

bool saveSetup() { return saveSlot(currentSetup, currentSlotRecord()); }

bool saveSetupAtQuit() {
  const std::string path = setupFilePath();
  errno = 0;
  const SlotSaveResult saved = saveSlotRecord(path, setupDescription, currentSetup, currentSlotRecord(), true);
  if (!saved.setupFile) {
    const std::string why = writeFailure();
    std::fprintf(stderr, "brevix: the setup could not be saved in %s: %s\n", path.c_str(), why.c_str());
    noticeUntilKey(kQuitSaveFailed, why);
    return false;
  }
  if (!saved.settings) {
    // Tried once more for its reason; a second try may also just work.
    std::string detail;
    errno = 0;
    if (!saveAppSettings(&detail)) {
      const std::string why = writeFailure();
      std::fprintf(stderr, "brevix: the settings could not be saved in %s: %s\n", appSettingsPath().c_str(),
                   detail.empty() ? why.c_str() : detail.c_str());
      noticeUntilKey(kQuitSettingsFailed, why);
      tellImb(saved);
      return false;
    }
  }
  tellImb(saved);
  return true;
}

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
