// slot_fixtures.h - a setup slot with every setting changed from its
// defaults (the Setup's fields, the label sheet, the IMb line), and a program
// directory in a scratch directory for the files a slot lives in.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/app_settings.h"
#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "support/temp_dir.h"

// Every field of the record away from its default, each to a value the
// program writes itself (repairSetup leaves it as it is).
inline ::Setup everyFieldChanged() {
  ::Setup r = defaultSetupRecord();
  r.textColor = 11;
  r.backColor = 1;
  r.desktopColor = 5;
  r.desktopPattern = 3;
  r.envelopeSize = 12;  // custom, 5 3/8 by 10 1/4
  r.customHeightInches = 5;
  r.customHeightEighths = 3;
  r.customWidthInches = 10;
  r.customWidthEighths = 2;
  r.envelopeHeight = static_cast<int16_t>(5 * 300 + eighthsToDots[3]);
  r.envelopeWidth = static_cast<int16_t>(10 * 300 + eighthsToDots[2]);
  r.spacingReturnTop = 80;
  r.spacingReturnNext = 90;
  r.spacingDestTop = 110;
  r.spacingDestNext = 120;
  r.returnOffset = {101, 102};
  r.destOffset = {1203, 904};
  r.attentionOffset = {305, 606};
  for (int i = 0; i < 4; ++i)
    r.pictureOffset[i] = {static_cast<int16_t>(10 + i), static_cast<int16_t>(20 + i)};
  r.paperSource = 5;
  r.printerPort = 2;
  r.feedPosition = 4;
  for (int f = 0; f < kFontSlotCount; ++f) {
    std::snprintf(r.fontFile[f], sizeof r.fontFile[f], "FONT%d.SFL", f);
    std::snprintf(r.fontCommand[f], sizeof r.fontCommand[f], "\x1b(s%dV", 10 + f);
    r.fontIsSoft[f] = static_cast<int16_t>(1 - r.fontIsSoft[f]);
  }
  std::snprintf(r.mailListName, sizeof r.mailListName, "CLIENTS.ML");
  r.insertOrder = static_cast<uint8_t>(1 - r.insertOrder);
  r.searchMode = static_cast<uint8_t>(1 - r.searchMode);
  r.returnChoice = 4;
  for (int a = 0; a < 6; ++a)
    for (int line = 0; line < 6; ++line)
      std::snprintf(r.returnAddresses[a].line[line], 40, "RETURN %d LINE %d", a + 1, line + 1);
  for (int line = 0; line < 6; ++line)
    std::snprintf(r.destAddress.line[line], 40, "DEST LINE %d", line + 1);
  std::snprintf(r.attentionLine, sizeof r.attentionLine, "ATTN: EVERY FIELD");
  r.barcodePlacement = 3;
  r.fimEnabled = static_cast<int16_t>(1 - r.fimEnabled);
  r.lanShared = static_cast<int16_t>(1 - r.lanShared);
  r.adjustHorizontal = -37;
  r.adjustVertical = 45;
  for (int i = 0; i < 4; ++i)
    std::snprintf(r.pictureFile[i], sizeof r.pictureFile[i], "LOGO%d.PCX", i);
  return r;
}

// An IMb line that differs from the default in every field.
inline ImbSlot everyImbFieldChanged() { return ImbSlot{true, "04", "270", "123456", 1001}; }

// The program's directory in a scratch directory (BRX.OVL, BRX.CFG and
// BRX.IMB there), put back afterwards.
class SlotDirs {
 public:
  SlotDirs() : oldProgramDir_(programDir()) {
    userMode = false;
    setProgramDir(dir_.path());
    reloadAppSettings();
    currentSetup = 0;
    std::memset(setupDescription, 0, sizeof setupDescription);
  }
  ~SlotDirs() {
    setProgramDir(oldProgramDir_);
    reloadAppSettings();
  }
  SlotDirs(const SlotDirs&) = delete;
  SlotDirs& operator=(const SlotDirs&) = delete;
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string store() const { return file("BRX.OVL"); }

 private:
  TempDir dir_;
  std::string oldProgramDir_;
};
