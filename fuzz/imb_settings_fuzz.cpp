// imb_settings_fuzz.cpp - the BRX.IMB reader on arbitrary bytes: what it
// accepts must hold IDs of the allowed lengths and serials in range, and
// must read back the same after it is written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/imb_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ImbSettings settings;
  if (parseImbSettings(text, settings) != ImbFileStatus::Loaded) return 0;
  for (const ImbSlot& s : settings.slot) {
    if (s.nextSerial > kImbSerialLimit) std::abort();
    if (!s.barcodeId.empty() && s.barcodeId.size() != 2) std::abort();
    if (!s.serviceType.empty() && s.serviceType.size() != 3) std::abort();
    if (!s.mailerId.empty() && s.mailerId.size() != 6 && s.mailerId.size() != 9) std::abort();
  }
  const std::string written = formatImbSettings(settings);
  ImbSettings again;
  if (parseImbSettings(written, again) != ImbFileStatus::Loaded) std::abort();
  if (formatImbSettings(again) != written) std::abort();
  return 0;
}
