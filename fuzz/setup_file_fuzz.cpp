// setup_file_fuzz.cpp - the setup file reader on arbitrary bytes: the size
// and version checks, the start slot, and the repair of the start slot's
// record and of every other slot, whose results must then be within range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/setup.h"
#include "model/setup_file.h"

namespace {

bool hasNul(const char* field, size_t width) { return std::memchr(field, 0, width) != nullptr; }

// What the rest of the program indexes tables with.
void checkUsable(const Setup& r) {
  if (r.textColor < 0 || r.textColor > 15 || r.backColor < 0 || r.backColor > 15) std::abort();
  if (r.desktopColor < 0 || r.desktopColor > 15) std::abort();
  if (r.desktopPattern < 1 || r.desktopPattern > 11) std::abort();
  if (r.envelopeSize < 0 || r.envelopeSize > 12) std::abort();
  if (r.customHeightEighths < 0 || r.customHeightEighths > 7) std::abort();
  if (r.customWidthEighths < 0 || r.customWidthEighths > 7) std::abort();
  if (r.paperSource < 1 || r.paperSource > 6 || r.printerPort < 0 || r.printerPort > 2)
    std::abort();
  if (r.feedPosition < 0 || r.feedPosition > 5 || r.returnChoice < 0 || r.returnChoice > 5)
    std::abort();
  if (r.barcodePlacement < 0 || r.barcodePlacement > 3) std::abort();
  for (int s = 0; s < kFontSlotCount; ++s)
    if (!hasNul(r.fontFile[s], 13) || strnlen(r.fontCommand[s], 60) > 58) std::abort();
  if (!hasNul(r.mailListName, 13) || !hasNul(r.attentionLine, 40)) std::abort();
  for (const AddressBlock& b : r.returnAddresses)
    for (const auto& line : b.line)
      if (!hasNul(line, 40)) std::abort();
  for (const auto& line : r.destAddress.line)
    if (!hasNul(line, 40)) std::abort();
  for (const auto& p : r.pictureFile)
    if (!hasNul(p, 100)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The raw bytes are a file of their own size; only 52269 bytes are read.
  SetupFileContents contents;
  const SetupFileStatus raw = parseSetupFile(data, size, contents);
  if (size != static_cast<size_t>(kSetupFileSize) && raw == SetupFileStatus::Loaded) std::abort();

  // Shorter inputs are also taken as the start of a whole file, the rest
  // zeros, so that the record checks are reached without growing 52 KB.
  static uint8_t image[kSetupFileSize];
  const uint8_t* file = data;
  if (size < static_cast<size_t>(kSetupFileSize)) {
    std::memset(image, 0, sizeof image);
    std::memcpy(image, data, size);
    file = image;
  }

  const SetupFileStatus status = parseSetupFile(file, kSetupFileSize, contents);
  if (status != SetupFileStatus::Loaded) return 0;
  if (contents.startSlot < 0 || contents.startSlot >= kSetupSlotCount) std::abort();
  checkUsable(contents.record);
  for (const auto& d : contents.descriptions)
    if (!hasNul(d, kDescriptionSize)) std::abort();

  // Every other slot, as a recall would read it.
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    Setup r;
    std::memcpy(&r, file + setupSlotOffset(slot), sizeof r);
    repairSetup(r);
    checkUsable(r);
    if (repairSetup(r) != 0) std::abort();  // one repair is enough
  }
  return 0;
}
