// imb.h - the Intelligent Mail barcode of the US Postal Service: 65 bars of
// four kinds that carry a 20-digit tracking code (barcode ID, service type
// ID, mailer ID, serial number) and a routing code (the ZIP code).
#pragma once

#include <cstdint>
#include <string>

constexpr int kImbBarCount = 65;
constexpr int kImbCharacters = 10;

// Bars as the letters of the USPS notation: F full, A ascender, D descender,
// T tracker only.
struct ImbBars {
  char bar[kImbBarCount + 1] = {};  // NUL-terminated
  uint16_t characters[kImbCharacters] = {};  // the 13-bit characters A to J
};

// tracking: 20 digits, the second 0-4; routing: 0, 5, 9 or 11 digits. False
// with the reason, naming the field, in error.
bool imbEncode(const std::string& tracking, const std::string& routing, ImbBars& out,
               std::string& error);

// The 20-digit tracking code from its fields: a barcode ID of 2 digits (the
// second 0-4), a service type ID of 3, a mailer ID of 6 digits (not starting
// with 9) or 9 digits (starting with 9), and the serial number, which gets
// the 9 or 6 digits left. False with the field named in error.
bool imbTrackingCode(const std::string& barcodeId, const std::string& serviceType,
                     const std::string& mailerId, uint32_t serial, std::string& tracking,
                     std::string& error);

// The fields one at a time, as the IMb ID screens check each as it is
// entered; false with the field named in error, as imbTrackingCode says it.
bool imbBarcodeIdValid(const std::string& barcodeId, std::string& error);
bool imbServiceTypeValid(const std::string& serviceType, std::string& error);
bool imbMailerIdValid(const std::string& mailerId, std::string& error);
// The serial's digits left by the mailer ID: 9 for a 6-digit one, else 6.
int imbSerialDigits(const std::string& mailerId);
bool imbSerialValid(const std::string& mailerId, uint64_t serial, std::string& error);
