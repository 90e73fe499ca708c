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
// Holds the lock file BRX.IMB.LCK beside the settings file (an exclusive
// flock) for a read-modify-write of the file, so that two programs sharing
// the directory never hand out the same serial. The lock goes with the
// record; a directory where it cannot be made is not locked.
struct ImbFileLock {
  int fd = -1;
  explicit ImbFileLock(const std::string& settingsPath);
  ~ImbFileLock();
  ImbFileLock(const ImbFileLock&) = delete;
  ImbFileLock& operator=(const ImbFileLock&) = delete;
};

// A new file, flushed, renamed over the old one. A damaged old file is kept
// as BRX.IMB.BAK first. False when the file could not be written.
bool writeImbSettings(const std::string& path, const ImbSettings& settings);
