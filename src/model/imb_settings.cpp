// imb_settings.cpp - BRX.IMB, a line-based text file: a version line, then
// one line per setup slot:
//   SLOT KIND BARCODE-ID SERVICE-TYPE MAILER-ID NEXT-SERIAL
// with KIND POSTNET or IMB and "-" for an ID not yet entered. Lines end in
// CR LF as every text file of the program; LF alone is read too.
#include "model/imb_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "model/program_dir.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"

namespace {

constexpr char kVersionLine[] = "BREVIX IMB SETTINGS 1";
constexpr size_t kMaxFileSize = 64 * 1024;  // twenty short lines; more is not ours

bool allDigits(const std::string& s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// An ID field: "-" for unset, else digits of one of the allowed lengths.
bool readId(const std::string& field, size_t lenA, size_t lenB, std::string& out) {
  if (field == "-") {
    out.clear();
    return true;
  }
  if ((field.size() != lenA && field.size() != lenB) || !allDigits(field)) return false;
  out = field;
  return true;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using Fd = plat::UniqueFd;

bool readSmallFile(const std::string& path, std::string& text, bool& missing) {
  missing = false;
  std::string why;
  Fd f{plat::open_data_file(path, why)};
  if (f.fd < 0) {
    missing = errno == ENOENT;
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(f.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > kMaxFileSize) return false;
  }
}

}  // namespace

std::string imbSettingsPath() {
  // programPath's result lasts until its next call: copy it at once.
  const std::string setupFile = programPath("BRX.OVL");
  return plat::resolve_path(directoryOf(setupFile) + "BRX.IMB");
}

ImbFileStatus parseImbSettings(const std::string& text, ImbSettings& out) {
  // Every line the program writes ends: a last line without its end was cut
  // (a serial of "...123456 40" may have been 4000), so the file is damaged.
  if (!text.empty() && text.back() != '\n') return ImbFileStatus::Damaged;
  const std::vector<std::string> lines = splitLines(text);
  if (lines.empty() || lines[0] != kVersionLine) return ImbFileStatus::Damaged;
  ImbSettings read;
  bool seen[kImbSlotCount] = {};
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::istringstream in(lines[i]);
    std::string slotText, kind, barcodeId, serviceType, mailerId, serialText, extra;
    if (!(in >> slotText >> kind >> barcodeId >> serviceType >> mailerId >> serialText) || (in >> extra))
      return ImbFileStatus::Damaged;
    if (slotText.empty() || slotText.size() > 2 || !allDigits(slotText)) return ImbFileStatus::Damaged;
    const int slot = std::stoi(slotText);
    if (slot < 1 || slot > kImbSlotCount || seen[slot - 1]) return ImbFileStatus::Damaged;
    seen[slot - 1] = true;
    ImbSlot& s = read.slot[slot - 1];
    if (kind == "IMB")
      s.useImb = true;
    else if (kind != "POSTNET")
      return ImbFileStatus::Damaged;
    if (!readId(barcodeId, 2, 2, s.barcodeId) || !readId(serviceType, 3, 3, s.serviceType) ||
        !readId(mailerId, 6, 9, s.mailerId))
      return ImbFileStatus::Damaged;
    if (serialText.empty() || serialText.size() > 10 || !allDigits(serialText)) return ImbFileStatus::Damaged;
    s.nextSerial = std::stoull(serialText);
    if (s.nextSerial > kImbSerialLimit) return ImbFileStatus::Damaged;
  }
  out = read;
  return ImbFileStatus::Loaded;
}

std::string formatImbSettings(const ImbSettings& settings) {
  std::string text = std::string(kVersionLine) + "\r\n";
  for (int i = 0; i < kImbSlotCount; ++i) {
    const ImbSlot& s = settings.slot[i];
    auto field = [](const std::string& v) { return v.empty() ? std::string("-") : v; };
    text += std::to_string(i + 1) + (s.useImb ? " IMB " : " POSTNET ") + field(s.barcodeId) + " " +
            field(s.serviceType) + " " + field(s.mailerId) + " " + std::to_string(s.nextSerial) + "\r\n";
  }
  return text;
}

ImbFileStatus readImbSettings(const std::string& path, ImbSettings& out) {
  out = ImbSettings{};
  std::string text;
  bool missing = false;
  if (!readSmallFile(path, text, missing)) return missing ? ImbFileStatus::Missing : ImbFileStatus::Damaged;
  return parseImbSettings(text, out);
}

ImbFileLock::ImbFileLock(const std::string& settingsPath) {
  const std::string lockPath = plat::resolve_path(directoryOf(settingsPath) + "BRX.IMB.LCK");
  fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    fd = -1;
    return;
  }
}

ImbFileLock::~ImbFileLock() {
  if (fd >= 0) ::close(fd);  // closing the last descriptor releases the flock
}

bool writeImbSettings(const std::string& path, const ImbSettings& settings) {
  // A file we cannot read back as ours may hold someone's IDs and serials:
  // it is kept, never overwritten.
  ImbSettings old;
  if (readImbSettings(path, old) == ImbFileStatus::Damaged) {
    const std::string backup = plat::resolve_path(directoryOf(path) + "BRX.IMB.BAK");
    if (::rename(path.c_str(), backup.c_str()) != 0) return false;
  }
  const std::string text = formatImbSettings(settings);
  // A temporary file of its own (created exclusively, never through a link),
  // synced before the rename.
  std::string why;
  return plat::write_file_atomic(path, text, why);
}
