// slot_record.h - everything that belongs to one of the twenty setup slots,
// in one record: the Setup and its description (BRX.OVL), the label sheet
// (BRX.CFG slot.N.label_sheet) and the barcode line (BRX.IMB). Every path
// that moves a slot (start-up, recall, save into a slot, copy, reset) reads
// and writes it here, so that a setting added to a slot is added here once
// and travels everywhere.
//
// No screen and no messages here; the caller tells the user what failed.
#pragma once

#include <string>

#include "model/imb_settings.h"
#include "model/setup.h"
#include "model/setup_file.h"

struct SlotRecord {
  int slot = 0;                          // the slot it was read from (0-19)
  Setup setup{};                         // the setup file's record, repaired
  char description[kDescriptionSize]{};  // 23 characters and a NUL
  std::string labelSheet;                // a label product's name; "" the built-in sheet
  ImbSlot imb;                           // the slot's line of BRX.IMB
  ImbFileStatus imbStatus = ImbFileStatus::Missing;  // how BRX.IMB was found when read
};

// "slot.N.label_sheet", N the slot's number (1-20); slots out of range are
// slot 1's.
std::string slotLabelSheetKey(int slot);

// The label sheet and the BRX.IMB line of `slot` into out (its Setup and
// description are left alone).
void readSlotExtras(int slot, SlotRecord& out);

// Everything of `slot` as the files hold it now. False, out untouched, when
// the setup file cannot be read (or slot is out of range).
bool readSlotRecord(const std::string& setupPath, int slot, SlotRecord& out);

// The slot in use as the program holds it: the current Setup, the
// description of currentSetup in setupDescription and that slot's extras.
SlotRecord currentSlotRecord();

// What a save wrote: the setup file, BRX.CFG (the label sheet and the start
// slot, when asked) and the BRX.IMB line.
enum class SlotImbResult { Nothing, Written, Damaged, NotWritten };
struct SlotSaveResult {
  bool setupFile = false;  // false: nothing else was tried
  bool settings = false;   // BRX.CFG written (or nothing to write)
  SlotImbResult imb = SlotImbResult::Nothing;
};

// The record into slot `slot`: its description into descriptions[slot], the
// descriptions and the Setup into the setup file, the label sheet into
// BRX.CFG (with start.slot when startHere), the barcode line into BRX.IMB
// under its lock. A serial is never taken back below the one BRX.IMB holds
// for the slot with the same mailer ID; a damaged BRX.IMB is left as it is.
// The extras are written only when they differ from what the files hold.
SlotSaveResult saveSlotRecord(const std::string& setupPath, SetupDescriptions& descriptions,
                              int slot, const SlotRecord& record, bool startHere);

// Slot `from` as the files hold it into slot `to`, its description too.
// setupFile false when `from` cannot be read.
SlotSaveResult copySlotRecord(const std::string& setupPath, SetupDescriptions& descriptions,
                              int from, int to);

// The record's settings to their defaults: the default Setup, the built-in
// label sheet, POSTNET. The description stays, and so do the IMb IDs and the
// next serial: they are the mailer's numbers, and a serial once counted is
// never counted again.
void resetSlotRecord(SlotRecord& record);

// The slot a start opens, from the file as loadSetupFile read it: the slot
// in use at the last save (BRX.CFG start.slot) when it can be read, else the
// file's own start slot.
SlotRecord startSlotRecord(const std::string& setupPath, const SetupFileContents& contents);

// The record becomes the slot in use: setup and currentSetup. (The extras
// are read by slot where they are used.)
void recallSlotRecord(const SlotRecord& record);
