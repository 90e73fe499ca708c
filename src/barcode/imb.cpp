// imb.cpp - the Intelligent Mail barcode encoder: the tracking and routing
// codes become one 102-bit number, which gets an 11-bit CRC, is cut into ten
// codewords, turned into ten 13-bit characters and spread over 65 bars.
#include "barcode/imb.h"

#include <cstddef>

// Generated at build time by tools/imb_tables_gen.cpp.
extern const uint16_t imbFiveOfThirteen[1287];
extern const uint16_t imbTwoOfThirteen[78];

namespace {

using Number = unsigned __int128;  // the 102-bit binary value

constexpr int kTrackingDigits = 20;

// [SECTION] bar map -------------------------------------------------------------
// Which bit of which character raises each bar's descender and ascender, bar
// 1 at the left. Characters are numbered 0 (A) to 9 (J), bits 0 to 12. The
// assignment is the USPS table; it uses every bit of every character once.
struct BarBits {
  uint8_t descenderChar, descenderBit, ascenderChar, ascenderBit;
};
// clang-format off
static constexpr BarBits kBarMap[kImbBarCount] = {
    {7, 2, 4, 3},   {1, 10, 0, 0},  {9, 12, 2, 8},  {5, 5, 6, 11},  {8, 9, 3, 1},    //  1- 5
    {0, 1, 5, 12},  {2, 5, 1, 8},   {4, 4, 9, 11},  {6, 3, 8, 10},  {3, 9, 7, 6},    //  6-10
    {5, 11, 1, 4},  {8, 5, 2, 12},  {9, 10, 0, 2},  {7, 1, 6, 7},   {3, 6, 4, 9},    // 11-15
    {0, 3, 8, 6},   {6, 4, 2, 7},   {1, 1, 9, 9},   {7, 10, 5, 2},  {4, 0, 3, 8},    // 16-20
    {6, 2, 0, 4},   {8, 11, 1, 0},  {9, 8, 3, 12},  {2, 6, 7, 7},   {5, 1, 4, 10},   // 21-25
    {1, 12, 6, 9},  {7, 3, 8, 0},   {5, 8, 9, 7},   {4, 6, 2, 10},  {3, 4, 0, 5},    // 26-30
    {8, 4, 5, 7},   {7, 11, 1, 9},  {6, 0, 9, 6},   {0, 6, 4, 8},   {2, 1, 3, 2},    // 31-35
    {5, 9, 8, 12},  {4, 11, 6, 1},  {9, 5, 7, 4},   {3, 3, 1, 2},   {0, 7, 2, 0},    // 36-40
    {1, 3, 4, 1},   {6, 10, 3, 5},  {8, 7, 9, 4},   {2, 11, 5, 6},  {0, 8, 7, 12},   // 41-45
    {4, 2, 8, 1},   {5, 10, 3, 0},  {9, 3, 0, 9},   {6, 5, 2, 4},   {7, 8, 1, 7},    // 46-50
    {5, 0, 4, 5},   {2, 3, 0, 10},  {6, 12, 9, 2},  {3, 11, 1, 6},  {8, 8, 7, 9},    // 51-55
    {5, 4, 0, 11},  {1, 5, 2, 2},   {9, 1, 4, 12},  {8, 3, 6, 6},   {7, 0, 3, 7},    // 56-60
    {4, 7, 7, 5},   {0, 12, 1, 11}, {2, 9, 9, 0},   {6, 8, 5, 3},   {3, 10, 8, 2},   // 61-65
};
// clang-format on

bool allDigits(const std::string& s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The routing code as the number the USPS rule adds in front of the tracking
// code: 0 for none, and offsets that keep 5, 9 and 11 digits apart.
Number routingValue(const std::string& routing) {
  Number v = 0;
  for (const char c : routing) v = v * 10 + static_cast<unsigned>(c - '0');
  switch (routing.size()) {
    case 5: return v + 1;
    case 9: return v + 100000 + 1;
    case 11: return v + 1000000000 + 100000 + 1;
    default: return 0;
  }
}

// The 11-bit CRC (generator 0xF35, preset to all ones) over the 102 bits,
// most significant first.
uint16_t frameCheck(Number value) {
  constexpr unsigned kGenerator = 0x0F35;
  unsigned fcs = 0x07FF;
  for (int bit = 101; bit >= 0; --bit) {
    const unsigned data = static_cast<unsigned>((value >> bit) & 1) << 10;
    fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
    fcs &= 0x7FF;
  }
  return static_cast<uint16_t>(fcs);
}

}  // namespace

bool imbEncode(const std::string& tracking, const std::string& routing, ImbBars& out,
               std::string& error) {
  if (tracking.size() != kTrackingDigits || !allDigits(tracking)) {
    error = "tracking code: 20 digits are needed";
    return false;
  }
  if (tracking[1] > '4') {
    error = "barcode ID: its second digit must be 0 to 4";
    return false;
  }
  const size_t n = routing.size();
  if ((n != 0 && n != 5 && n != 9 && n != 11) || !allDigits(routing)) {
    error = "routing code: 0, 5, 9 or 11 digits are needed";
    return false;
  }

  Number value = routingValue(routing);
  value = value * 10 + static_cast<unsigned>(tracking[0] - '0');
  value = value * 5 + static_cast<unsigned>(tracking[1] - '0');
  for (size_t i = 2; i < tracking.size(); ++i) value = value * 10 + static_cast<unsigned>(tracking[i] - '0');
  const uint16_t fcs = frameCheck(value);

  // Codeword J takes 636 values, B to I 1365 each; A holds the rest (0-658).
  uint16_t codeword[kImbCharacters];
  codeword[9] = static_cast<uint16_t>(value % 636);
  value /= 636;
  for (int i = 8; i >= 1; --i) {
    codeword[i] = static_cast<uint16_t>(value % 1365);
    value /= 1365;
  }
  codeword[0] = static_cast<uint16_t>(value);
  codeword[9] = static_cast<uint16_t>(codeword[9] * 2);  // orientation: J is even
  if (fcs & 0x400) codeword[0] = static_cast<uint16_t>(codeword[0] + 659);

  for (int i = 0; i < kImbCharacters; ++i) {
    const uint16_t c = codeword[i];
    uint16_t ch = c < 1287 ? imbFiveOfThirteen[c] : imbTwoOfThirteen[c - 1287];
    if (fcs & (1u << i)) ch = static_cast<uint16_t>(~ch & 0x1FFF);
    out.characters[i] = ch;
  }
  for (int b = 0; b < kImbBarCount; ++b) {
    const BarBits& m = kBarMap[b];
    const bool down = (out.characters[m.descenderChar] >> m.descenderBit) & 1;
    const bool up = (out.characters[m.ascenderChar] >> m.ascenderBit) & 1;
    out.bar[b] = down && up ? 'F' : up ? 'A' : down ? 'D' : 'T';
  }
  out.bar[kImbBarCount] = '\0';
  return true;
}

bool imbBarcodeIdValid(const std::string& barcodeId, std::string& error) {
  if (barcodeId.size() != 2 || !allDigits(barcodeId)) {
    error = "barcode ID: 2 digits are needed";
    return false;
  }
  if (barcodeId[1] > '4') {
    error = "barcode ID: its second digit must be 0 to 4";
    return false;
  }
  return true;
}

bool imbServiceTypeValid(const std::string& serviceType, std::string& error) {
  if (serviceType.size() != 3 || !allDigits(serviceType)) {
    error = "service type ID: 3 digits are needed";
    return false;
  }
  return true;
}

bool imbMailerIdValid(const std::string& mailerId, std::string& error) {
  const size_t m = mailerId.size();
  if ((m != 6 && m != 9) || !allDigits(mailerId)) {
    error = "mailer ID: 6 or 9 digits are needed";
    return false;
  }
  // Nine-digit mailer IDs are the ones that begin with 9.
  if ((m == 6) == (mailerId[0] == '9')) {
    error = m == 6 ? "mailer ID: a 6-digit mailer ID does not begin with 9"
                   : "mailer ID: a 9-digit mailer ID begins with 9";
    return false;
  }
  return true;
}

int imbSerialDigits(const std::string& mailerId) { return mailerId.size() == 9 ? 6 : 9; }

bool imbSerialValid(const std::string& mailerId, uint64_t serial, std::string& error) {
  const int serialDigits = imbSerialDigits(mailerId);
  const uint64_t limit = serialDigits == 9 ? 1000000000u : 1000000u;
  if (serial >= limit) {
    error = "serial number: more than " + std::to_string(serialDigits) + " digits";
    return false;
  }
  return true;
}

bool imbTrackingCode(const std::string& barcodeId, const std::string& serviceType,
                     const std::string& mailerId, uint32_t serial, std::string& tracking,
                     std::string& error) {
  if (!imbBarcodeIdValid(barcodeId, error) || !imbServiceTypeValid(serviceType, error) ||
      !imbMailerIdValid(mailerId, error) || !imbSerialValid(mailerId, serial, error))
    return false;
  const int serialDigits = imbSerialDigits(mailerId);
  std::string digits = std::to_string(serial);
  digits.insert(0, static_cast<size_t>(serialDigits) - digits.size(), '0');
  tracking = barcodeId + serviceType + mailerId + digits;
  return true;
}
