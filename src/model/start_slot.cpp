// start_slot.cpp - the slot in use at the last save, in BRX.CFG.
#include "model/start_slot.h"

#include <string>

#include "model/app_settings.h"
#include "model/setup_file.h"

namespace {
constexpr char kStartSlotKey[] = "start.slot";
}

int startSlot(int headerSlot) {
  const std::string value = appSetting(kStartSlotKey);
  if (value.empty() || value.size() > 2) return headerSlot;
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return headerSlot;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kSetupSlotCount ? n - 1 : headerSlot;
}

bool rememberStartSlot(int slot, std::string* why) {
  if (slot < 0 || slot >= kSetupSlotCount) return true;
  const std::string value = std::to_string(slot + 1);
  if (appSetting(kStartSlotKey) != value) setAppSetting(kStartSlotKey, value);
  return saveAppSettings(why);
}
