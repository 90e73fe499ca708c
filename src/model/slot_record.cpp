// slot_record.cpp - one setup slot's settings read, saved, copied, reset and
// recalled as a whole, across BRX.OVL, BRX.CFG and BRX.IMB.
#include "model/slot_record.h"

#include <cstring>

#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/start_slot.h"

namespace {

int slotInRange(int slot) { return slot >= 0 && slot < kSetupSlotCount ? slot : 0; }

bool sameImbLine(const ImbSlot& a, const ImbSlot& b) {
  return a.useImb == b.useImb && a.barcodeId == b.barcodeId && a.serviceType == b.serviceType &&
         a.mailerId == b.mailerId && a.nextSerial == b.nextSerial;
}

bool defaultImbLine(const ImbSlot& s) { return sameImbLine(s, ImbSlot{}); }

// What the record's barcode line does to settings (BRX.IMB as read): the
// line slot `slot` gets, or Nothing/Damaged when nothing is to be written.
SlotImbResult imbLineFor(int slot, const SlotRecord& record, ImbFileStatus status,
                         const ImbSettings& settings, ImbSlot& line) {
  switch (status) {
    case ImbFileStatus::Missing:
      // No file is every slot POSTNET: nothing to write for a POSTNET slot.
      if (defaultImbLine(record.imb)) return SlotImbResult::Nothing;
      break;
    case ImbFileStatus::Damaged:
      // Its own slot saved back: the line was never known, so nothing changed.
      if (record.imbStatus == ImbFileStatus::Damaged && record.slot == slot)
        return SlotImbResult::Nothing;
      return SlotImbResult::Damaged;
    case ImbFileStatus::Loaded:
      break;
  }
  const ImbSlot& target = settings.slot[slot];
  line = record.imb;
  if (line.mailerId == target.mailerId && target.nextSerial > line.nextSerial)
    line.nextSerial = target.nextSerial;
  return sameImbLine(line, target) ? SlotImbResult::Nothing : SlotImbResult::Written;
}

// The record's barcode line into slot `slot` of BRX.IMB. A line to write is
// read again and written under the lock (a job of this or another program
// may count serials meanwhile); one that changes nothing takes no lock and
// leaves no lock file.
SlotImbResult saveImbLine(int slot, const SlotRecord& record) {
  const std::string path = imbSettingsPath();
  ImbSettings settings;
  ImbSlot line;
  const SlotImbResult unlocked =
      imbLineFor(slot, record, readImbSettings(path, settings), settings, line);
  if (unlocked != SlotImbResult::Written) return unlocked;
  const ImbFileLock lock(path);
  const SlotImbResult result =
      imbLineFor(slot, record, readImbSettings(path, settings), settings, line);
  if (result != SlotImbResult::Written) return result;
  settings.slot[slot] = line;
  return writeImbSettings(path, settings) ? SlotImbResult::Written : SlotImbResult::NotWritten;
}

}  // namespace

std::string slotLabelSheetKey(int slot) {
  return "slot." + std::to_string(slotInRange(slot) + 1) + ".label_sheet";
}

void readSlotExtras(int slot, SlotRecord& out) {
  out.labelSheet = appSetting(slotLabelSheetKey(slot));
  ImbSettings settings;
  out.imbStatus = readImbSettings(imbSettingsPath(), settings);
  out.imb = settings.slot[slotInRange(slot)];
}

bool readSlotRecord(const std::string& setupPath, int slot, SlotRecord& out) {
  if (slot < 0 || slot >= kSetupSlotCount) return false;
  SlotRecord read;
  read.slot = slot;
  if (!readSetupSlot(setupPath, slot, read.setup)) return false;
  SetupFileContents contents;
  if (loadSetupFile(setupPath, contents) == SetupFileStatus::Loaded)
    std::memcpy(read.description, contents.descriptions[slot], kDescriptionSize);
  else
    defaultSetupDescription(slot, read.description);
  readSlotExtras(slot, read);
  out = read;
  return true;
}

SlotRecord currentSlotRecord() {
  SlotRecord r;
  r.slot = slotInRange(currentSetup);
  r.setup = setup;
  std::memcpy(r.description, setupDescription[r.slot], kDescriptionSize);
  readSlotExtras(r.slot, r);
  return r;
}

SlotSaveResult saveSlotRecord(const std::string& setupPath, SetupDescriptions& descriptions,
                              int slot, const SlotRecord& record, bool startHere) {
  SlotSaveResult result;
  if (slot < 0 || slot >= kSetupSlotCount) return result;
  std::memcpy(descriptions[slot], record.description, kDescriptionSize);
  if (!writeSetupSlot(setupPath, descriptions, slot, record.setup)) return result;
  result.setupFile = true;

  // The label sheet and the start slot go into BRX.CFG in one write.
  const std::string key = slotLabelSheetKey(slot);
  if (record.labelSheet.empty())
    clearAppSetting(key);
  else
    setAppSetting(key, record.labelSheet);
  result.settings = startHere ? rememberStartSlot(slot) : saveAppSettings();

  result.imb = saveImbLine(slot, record);
  return result;
}

SlotSaveResult copySlotRecord(const std::string& setupPath, SetupDescriptions& descriptions,
                              int from, int to) {
  SlotRecord record;
  if (!readSlotRecord(setupPath, from, record)) return SlotSaveResult{};
  return saveSlotRecord(setupPath, descriptions, to, record, false);
}

void resetSlotRecord(SlotRecord& record) {
  record.setup = defaultSetupRecord();
  record.labelSheet.clear();
  record.imb.useImb = false;
}

SlotRecord startSlotRecord(const std::string& setupPath, const SetupFileContents& contents) {
  SlotRecord record;
  record.slot = contents.startSlot;
  record.setup = contents.record;
  std::memcpy(record.description, contents.descriptions[slotInRange(record.slot)],
              kDescriptionSize);
  const int slot = startSlot(contents.startSlot);
  if (slot == contents.startSlot || !readSlotRecord(setupPath, slot, record))
    readSlotExtras(record.slot, record);
  return record;
}

void recallSlotRecord(const SlotRecord& record) {
  currentSetup = static_cast<int16_t>(slotInRange(record.slot));
  setup = record.setup;
}
