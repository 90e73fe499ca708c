// setup_file.h - the byte layout of the setup file BRX.OVL and the plain file
// operations on it: reading the start slot or any slot, checking the header,
// writing one slot, creating a default file, and repairing damaged records.
// No screen and no messages here, so command-line jobs can use it too.
//
// Layout (52269 bytes): a 65-byte banner (CR LF 0x1A at its end), the start
// slot byte, three version digits, twenty 24-byte descriptions, twenty
// 2586-byte Setup records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/setup.h"

constexpr int kSetupSlotCount = 20;
constexpr int kBannerSize = 65;
constexpr int kStartSlotOffset = 65;
constexpr int kVersionOffset = 66;
constexpr int kSetupHeaderSize = 69;
constexpr int kDescriptionSize = 24;  // 23 characters and a NUL
constexpr int kDescriptionLength = 23;
constexpr int kDescriptionsOffset = kSetupHeaderSize;
constexpr int kDescriptionsSize = kSetupSlotCount * kDescriptionSize;
constexpr long kRecordsOffset = kDescriptionsOffset + kDescriptionsSize;
constexpr long kSetupFileSize = kRecordsOffset + kSetupSlotCount * long{sizeof(Setup)};
static_assert(kSetupFileSize == 52269);

using SetupDescriptions = char[kSetupSlotCount][kDescriptionSize];

constexpr long setupSlotOffset(int slot) { return kRecordsOffset + long{sizeof(Setup)} * slot; }

// The header a new file gets: the banner, start slot 0 and version "202".
void newSetupHeader(uint8_t (&out)[kSetupHeaderSize]);

enum class SetupFileStatus {
  Loaded,      // the start slot and the descriptions were read
  Missing,     // no file, or an empty one
  WrongSize,   // not 52269 bytes: not read at all
  Unreadable,  // the right size, but it cannot be opened or read
  BadVersion,  // the right size, but neither version 2.01 nor 2.02
};

struct SetupFileContents {
  int16_t startSlot = 0;  // header byte 65; above 19 reads as 0
  SetupDescriptions descriptions{};
  Setup record{};          // the start slot's record, repaired
  int repairedFields = 0;  // fields of record and descriptions put back to defaults
  long size = 0;           // of the file as found
};

// "2.01" or "2.02" (any case) from the three version bytes of a header.
bool setupVersionAccepted(const uint8_t* header);

// The whole file from memory (what loadSetupFile reads): a size other than
// 52269 is WrongSize (0 is Missing), a bad version BadVersion.
SetupFileStatus parseSetupFile(const uint8_t* data, size_t size, SetupFileContents& out);
SetupFileStatus loadSetupFile(const std::string& path, SetupFileContents& out);

// Slot `slot` of a 52269-byte file into out, repaired. False (out untouched)
// when the file cannot be read whole or slot is out of range.
bool readSetupSlot(const std::string& path, int slot, Setup& out);

// The descriptions and record into slot `slot` of the existing 52269-byte
// file. The whole new file is written beside the old one, flushed to disk and
// renamed over it, so the old file or the new one is always whole. False when
// any step fails (the old file is then untouched).
bool writeSetupSlot(const std::string& path, const SetupDescriptions& descriptions, int slot,
                    const Setup& record);

// A new file: the new header, the default descriptions (also stored into
// descriptions) and `record` in every slot. A file already there (not empty)
// is kept as BRX.BAK beside it; backupPath gets its name ("" when none).
// False when the new file cannot be written; nothing is renamed then.
bool createSetupFile(const std::string& path, const Setup& record, SetupDescriptions& descriptions,
                     std::string* backupPath = nullptr);

// The whole file at path, as it is, into BRX.BAK beside it (written as every
// save is), so that the setups before a reset can be recovered; backupPath
// gets its name. False, BRX.BAK as it was, when the file is not a whole
// setup file or the copy cannot be written.
bool backupSetupFile(const std::string& path, std::string* backupPath = nullptr);

// "DEFAULT SETUP 01       " to "DEFAULT SETUP 20       ".
void defaultSetupDescription(int slot, char (&out)[kDescriptionSize]);
void defaultSetupDescriptions(SetupDescriptions& out);

// The record resetSetup makes (computed once; the current Setup and the
// geometry are left as they were).
const Setup& defaultSetupRecord();

// Puts every field that holds a value the program never writes (a colour
// above 15, a size index above 12, a text without its NUL, ...) back to its
// default, so that no table is read out of range. Returns the fields changed.
int repairSetup(Setup& record);
// Descriptions without a NUL go back to their defaults. Returns how many.
int repairDescriptions(SetupDescriptions& descriptions);
