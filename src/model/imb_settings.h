// imb_settings.h - the Intelligent Mail barcode settings of the twenty setup
// slots, kept in BRX.IMB beside the setup file: which barcode a slot prints,
// its IDs and the serial number its next envelope takes.
#pragma once

#include <cstdint>
#include <string>

constexpr int kImbSlotCount = 20;
constexpr uint64_t kImbSerialLimit = 1000000000;  // a 9-digit serial's end

struct ImbSlot {
  bool useImb = false;       // false: POSTNET, as without the file
  std::string barcodeId;     // 2 digits, "" unset
  std::string serviceType;   // 3 digits, "" unset
  std::string mailerId;      // 6 or 9 digits, "" unset
  uint64_t nextSerial = 0;   // the serial of the slot's next envelope
};

struct ImbSettings {
  ImbSlot slot[kImbSlotCount];
};

enum class ImbFileStatus { Loaded, Missing, Damaged };

// BRX.IMB in the directory of the setup file (the current directory in
// USER mode).
std::string imbSettingsPath();

// The text of the file; Damaged leaves out untouched (all POSTNET).
ImbFileStatus parseImbSettings(const std::string& text, ImbSettings& out);
std::string formatImbSettings(const ImbSettings& settings);

// Missing and Damaged give every slot POSTNET.
ImbFileStatus readImbSettings(const std::string& path, ImbSettings& out);
// A new file, flushed, renamed over the old one. A damaged old file is kept
// as BRX.IMB.BAK first. False when the file could not be written.
bool writeImbSettings(const std::string& path, const ImbSettings& settings);
