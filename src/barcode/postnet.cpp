// postnet.cpp - the POSTNET barcode of the recipient's ZIP code, printed as
// text in the barcode soft font, and the FIM-A mark drawn as filled bars.
#include "barcode/postnet.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pcl/channel.h"
#include "pcl/job_warnings.h"

namespace {

constexpr int kBarcodeFontId = 205;

// FIM-A: one bar or gap every 19 dots, nine positions.
constexpr char kFimPattern[] = "YYNNYNNYY";
constexpr int kFimPitch = 19;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Each digit's five bars, full (F) or half (H): two full bars, weights
// 7 4 2 1 0.
static constexpr const char* kPostnetDigits[] = {
    "FFHHH",  // 0
    "HHHFF",  // 1
    "HHFHF",  // 2
    "HHFFH",  // 3
    "HFHHF",  // 4
    "HFHFH",  // 5
    "HFFHH",  // 6
    "FHHHF",  // 7
    "FHHFH",  // 8
    "FHFHH",  // 9
};

}  // namespace

std::string zipDigits(const AddressBlock& block) {
  // The ZIP code sits on the lowest line holding a digit; line 1 (the name)
  // and each line's first character are never looked at.
  const char* zipLine = nullptr;
  int p = -1;
  for (int line = 5; line >= 1 && zipLine == nullptr; --line) {
    const char* text = block.line[line];
    const int length = static_cast<int>(strnlen(text, sizeof block.line[line]));
    for (int i = length - 1; i >= 1; --i) {
      if (isDigit(text[i])) {
        zipLine = text;
        p = i;
        break;
      }
    }
  }
  if (zipLine == nullptr || p < 4) return "";

  // ZIP+4 when a hyphen stands four places before the last digit.
  const int fieldStart = (p >= 9 && zipLine[p - 4] == '-') ? p - 9 : p - 4;
  std::string digits;
  for (int i = fieldStart; i <= p; ++i)
    if (isDigit(zipLine[i])) digits += zipLine[i];
  if (digits.size() != 5 && digits.size() != 9) return "";
  return digits;
}

bool abroad(const AddressBlock& block) {
  // The ZIP code's line: the lowest holding a digit, as zipDigits reads it.
  int zipLine = -1;
  for (int line = 5; line >= 1 && zipLine < 0; --line) {
    const int length = static_cast<int>(strnlen(block.line[line], sizeof block.line[line]));
    for (int i = length - 1; i >= 1 && zipLine < 0; --i)
      if (isDigit(block.line[line][i])) zipLine = line;
  }
  if (zipLine < 0) return false;
  static constexpr const char* kHomeNames[] = {"US", "USA", "U S", "U S A", "UNITED STATES",
                                               "UNITED STATES OF AMERICA"};
  for (int line = zipLine + 1; line < 6; ++line) {
    // The line in capitals, its periods and commas as blanks, blanks single.
    std::string name;
    for (size_t i = 0; i < sizeof block.line[line] && block.line[line][i] != '\0'; ++i) {
      char c = block.line[line][i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == '.' || c == ',') c = ' ';
      if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
      name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) continue;
    bool home = false;
    for (const char* h : kHomeNames) home = home || name == h;
    if (!home) return true;
  }
  return false;
}

void noteNoBarcodeAbroad() { noteJobWarning("no barcode for an address abroad"); }

const AddressBlock& barcodeBlock() {
  return recipientBlock() == Recipient::Return ? returnAddressInUse() : setup.destAddress;
}

std::string barcodeText(const AddressBlock& block) {
  const std::string digits = zipDigits(block);
  if (digits.empty()) return "";

  int sum = 0;
  for (char d : digits) sum += d - '0';
  const int check = (10 - sum % 10) % 10;

  // 'A' and 'B' are the frame bars of the barcode font.
  return "A" + digits + static_cast<char>('0' + check) + "B";
}

void printBarcode() {
  if (effectiveBarcodePlacement() == 0) return;
  const std::string text = barcodeText(barcodeBlock());
  if (text.empty()) return;  // and no FIM mark without a barcode
  if (abroad(barcodeBlock())) {
    noteNoBarcodeAbroad();
    if (setup.fimEnabled) printFim();
    return;
  }

  selectFontId(kBarcodeFontId);
  printAt(geometry.barcodePos.x, geometry.barcodePos.y, text.c_str());
  if (setup.fimEnabled) printFim();
}

void printFim() {
  sendCommand("*c9a188B");  // each bar 9 dots wide, 188 high
  for (int i = 0; kFimPattern[i] != '\0'; ++i) {
    if (kFimPattern[i] != 'Y') continue;
    char move[32];
    std::snprintf(move, sizeof move, "*p%dx%dY", geometry.fimPos.x + kFimPitch * i,
                  static_cast<int>(geometry.fimPos.y));
    sendCommand(move);
    sendCommand("*c0P");  // solid fill
  }
}

std::string postnetBars(const std::string& text) {
  std::string bars;
  for (char c : text) {
    if (c == 'A' || c == 'B')
      bars += 'F';  // the frame bars
    else if (isDigit(c))
      bars += kPostnetDigits[c - '0'];
  }
  return bars;
}

int postnetLength(const std::string& bars) {
  return bars.empty() ? 0 : static_cast<int>(bars.size() - 1) * kPostnetBarPitch + kPostnetBarWidth;
}

void printPostnetBars(const std::string& bars, int x, int top) {
  char command[40];
  std::snprintf(command, sizeof command, "*c%dA", kPostnetBarWidth);
  sendCommand(command);
  for (size_t i = 0; i < bars.size(); ++i) {
    const int height = bars[i] == 'F' ? kPostnetFullBar : kPostnetHalfBar;
    std::snprintf(command, sizeof command, "*p%dx%dY", x + static_cast<int>(i) * kPostnetBarPitch,
                  top + kPostnetFullBar - height);
    sendCommand(command);
    std::snprintf(command, sizeof command, "*c%db0P", height);
    sendCommand(command);
  }
}
