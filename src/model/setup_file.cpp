// setup_file.cpp - the setup file BRX.OVL at the byte level: reading,
// checking, repairing, writing one slot and creating a default file.
//
// Every write goes to a temporary file of its own beside the old one
// (plat::temp_open: created exclusively, never through a link), is checked
// byte for byte, synced to disk and renamed over the old file, so that an
// interrupted save leaves either the old file or the new one whole.
#include "model/setup_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "model/job_values.h"
#include "platform/platform.h"
#include "platform/safe_file.h"

namespace {

// [SECTION] header ----------------------------------------------------------

// 62 printable characters, then CR LF and the end-of-file mark, so that a
// text display of the file shows this line only.
constexpr char kBanner[] = "Brevix 2.02 setup file: twenty envelope setups follow (binary)\r\n\x1a";
static_assert(sizeof kBanner - 1 == kBannerSize, "the banner is 65 bytes");

constexpr char kNewVersion[] = "202";

// [SECTION] plain file helpers ----------------------------------------------

// Closes its descriptor when it goes out of scope.
struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int f) : fd(f) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now and reports whether the close succeeded.
  bool close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
};

bool readAll(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAllAt(int fd, off_t offset, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save replaces: the target of a symbolic link, so the link stays.
std::string replacedFile(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// The whole image into a temporary file of its own for target, every write
// checked; the caller commits it.
bool writeTempFile(const std::string& target, const std::vector<uint8_t>& image, plat::TempFile& temp) {
  std::string why;
  return plat::temp_open(target, temp, why) && plat::write_all(temp.fd, image.data(), image.size());
}

// A regular file of exactly the setup file's size, read whole.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& image) {
  std::string why;
  FileDescriptor f(plat::open_data_file(path, why));
  if (f.fd < 0) return false;
  struct stat st;
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kSetupFileSize) return false;
  image.resize(static_cast<size_t>(kSetupFileSize));
  if (!readAll(f.fd, image.data(), image.size())) return false;
  return true;
}

// [SECTION] repair ------------------------------------------------------------

bool hasNul(const char* field, size_t width) { return std::memchr(field, 0, width) != nullptr; }

// A bare file name as the program stores it: not empty, no directory, no
// control characters.
bool plainFileName(const char* field, size_t width) {
  if (!hasNul(field, width) || field[0] == '\0') return false;
  if (std::strcmp(field, ".") == 0 || std::strcmp(field, "..") == 0) return false;
  for (const char* c = field; *c != '\0'; ++c)
    if (*c == '/' || static_cast<unsigned char>(*c) < 32) return false;
  return true;
}

// The record is packed: its 16-bit fields are taken and given back by value,
// never bound to a reference.
struct Repairs {
  int count = 0;
  int16_t range(int16_t v, int lo, int hi, int16_t fallback) {
    if (v >= lo && v <= hi) return v;
    ++count;
    return fallback;
  }
  void range(uint8_t& v, int hi, uint8_t fallback) {
    if (v > hi) {
      v = fallback;
      ++count;
    }
  }
  int16_t oneOf(int16_t v, std::initializer_list<int> allowed, int16_t fallback) {
    for (int a : allowed)
      if (v == a) return v;
    ++count;
    return fallback;
  }
  template <size_t N>
  void text(char (&field)[N], const char (&fallback)[N], size_t maxLength = N - 1) {
    if (strnlen(field, N) > maxLength) {
      std::memcpy(field, fallback, N);
      ++count;
    }
  }
  template <size_t N>
  void fileName(char (&field)[N], const char (&fallback)[N]) {
    if (!plainFileName(field, N)) {
      std::memcpy(field, fallback, N);
      ++count;
    }
  }
  void point(Point16& p, const Point16& fallback) {
    // Far beyond any page: the layout editor never leaves an item there.
    constexpr int kLimit = 3600;
    if (p.x < -kLimit || p.x > kLimit || p.y < -kLimit || p.y > kLimit) {
      p = fallback;
      ++count;
    }
  }
};

// The sides a record of this size should hold: the table's, or the custom
// inches and eighths.
void sizeSides(const Setup& r, int16_t& height, int16_t& width) {
  if (r.envelopeSize == kCustomSize) {
    height =
        static_cast<int16_t>(r.customHeightInches * 300 + eighthsToDots[r.customHeightEighths]);
    width = static_cast<int16_t>(r.customWidthInches * 300 + eighthsToDots[r.customWidthEighths]);
  } else {
    height = envelopeSizeHeight[r.envelopeSize];
    width = envelopeSizeWidth[r.envelopeSize];
  }
}

}  // namespace

// [SECTION] header and descriptions -----------------------------------------------

void newSetupHeader(uint8_t (&out)[kSetupHeaderSize]) {
  std::memcpy(out, kBanner, kBannerSize);
  out[kStartSlotOffset] = 0;  // the banner's NUL: start on slot 0
  std::memcpy(out + kVersionOffset, kNewVersion, 3);
}

bool setupVersionAccepted(const uint8_t* header) {
  const char version[5] = {static_cast<char>(header[kVersionOffset]), '.',
                           static_cast<char>(header[kVersionOffset + 1]),
                           static_cast<char>(header[kVersionOffset + 2]), '\0'};
  return strcasecmp(version, "2.01") == 0 || strcasecmp(version, "2.02") == 0;
}

void defaultSetupDescription(int slot, char (&out)[kDescriptionSize]) {
  std::memset(out, 0, sizeof out);
  std::snprintf(out, sizeof out, "DEFAULT SETUP %02u       ",
                static_cast<unsigned>(slot + 1) % 100u);
}

void defaultSetupDescriptions(SetupDescriptions& out) {
  for (int slot = 0; slot < kSetupSlotCount; ++slot) defaultSetupDescription(slot, out[slot]);
}

// [SECTION] defaults and repair ---------------------------------------------------

const Setup& defaultSetupRecord() {
  static const Setup record = [] {
    const Setup keptSetup = setup;
    const EnvelopeGeometry keptGeometry = geometry;
    resetSetup();
    const Setup made = setup;
    setup = keptSetup;
    geometry = keptGeometry;
    return made;
  }();
  return record;
}

int repairSetup(Setup& r) {
  const Setup& d = defaultSetupRecord();
  Repairs fix;
  // Colours and the desktop pattern (BGI fill styles 1-11).
  r.textColor = fix.range(r.textColor, 0, 15, d.textColor);
  r.backColor = fix.range(r.backColor, 0, 15, d.backColor);
  r.desktopColor = fix.range(r.desktopColor, 0, 15, d.desktopColor);
  r.desktopPattern = fix.range(r.desktopPattern, 1, 11, d.desktopPattern);
  // Envelope size and the custom size's parts.
  r.envelopeSize = fix.range(r.envelopeSize, 0, kEnvelopeSizeCount - 1, d.envelopeSize);
  r.customHeightInches = fix.range(r.customHeightInches, 3, 8, d.customHeightInches);
  r.customHeightEighths = fix.range(r.customHeightEighths, 0, 7, d.customHeightEighths);
  r.customWidthInches = fix.range(r.customWidthInches, 3, 11, d.customWidthInches);
  r.customWidthEighths = fix.range(r.customWidthEighths, 0, 7, d.customWidthEighths);
  // Line spacing percentages.
  r.spacingReturnTop = fix.oneOf(r.spacingReturnTop, {80, 90, 100, 110, 120}, d.spacingReturnTop);
  r.spacingReturnNext =
      fix.oneOf(r.spacingReturnNext, {80, 90, 100, 110, 120}, d.spacingReturnNext);
  r.spacingDestTop = fix.oneOf(r.spacingDestTop, {80, 90, 100, 110, 120}, d.spacingDestTop);
  r.spacingDestNext = fix.oneOf(r.spacingDestNext, {80, 90, 100, 110, 120}, d.spacingDestNext);
  // The current sides: between 3 inches and the largest custom size.
  int16_t height = 0, width = 0;
  sizeSides(r, height, width);
  r.envelopeHeight = fix.range(r.envelopeHeight, 900, 8 * 300 + 262, height);
  r.envelopeWidth = fix.range(r.envelopeWidth, 900, 11 * 300 + 262, width);
  // Item offsets.
  fix.point(r.returnOffset, d.returnOffset);
  fix.point(r.destOffset, d.destOffset);
  fix.point(r.attentionOffset, d.attentionOffset);
  for (int i = 0; i < 4; ++i) fix.point(r.pictureOffset[i], d.pictureOffset[i]);
  // Tray, port, feed.
  r.paperSource = fix.range(r.paperSource, 1, 6, d.paperSource);
  r.printerPort = fix.range(r.printerPort, 0, 2, d.printerPort);
  r.feedPosition = fix.range(r.feedPosition, 0, 5, d.feedPosition);
  // Fonts: names without a directory, commands of at most 58 characters.
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    fix.fileName(r.fontFile[slot], d.fontFile[slot]);
    fix.text(r.fontCommand[slot], d.fontCommand[slot], 58);
    r.fontIsSoft[slot] = fix.range(r.fontIsSoft[slot], 0, 1, d.fontIsSoft[slot]);
  }
  fix.fileName(r.mailListName, d.mailListName);
  fix.range(r.insertOrder, 1, d.insertOrder);
  fix.range(r.searchMode, 1, d.searchMode);
  r.returnChoice = fix.range(r.returnChoice, 0, 5, d.returnChoice);
  // Addresses and the attention line.
  for (int a = 0; a < 6; ++a)
    for (int line = 0; line < 6; ++line)
      fix.text(r.returnAddresses[a].line[line], d.returnAddresses[a].line[line]);
  for (int line = 0; line < 6; ++line) fix.text(r.destAddress.line[line], d.destAddress.line[line]);
  fix.text(r.attentionLine, d.attentionLine);
  // Barcode, network, alignment.
  r.barcodePlacement = fix.range(r.barcodePlacement, 0, 3, d.barcodePlacement);
  r.fimEnabled = fix.range(r.fimEnabled, 0, 1, d.fimEnabled);
  r.lanShared = fix.range(r.lanShared, 0, 1, d.lanShared);
  r.adjustHorizontal = fix.range(r.adjustHorizontal, -120, 120, d.adjustHorizontal);
  r.adjustVertical = fix.range(r.adjustVertical, -120, 120, d.adjustVertical);
  for (int i = 0; i < 4; ++i) fix.text(r.pictureFile[i], d.pictureFile[i]);
  return fix.count;
}

int repairDescriptions(SetupDescriptions& descriptions) {
  int count = 0;
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    if (!hasNul(descriptions[slot], kDescriptionSize)) {
      defaultSetupDescription(slot, descriptions[slot]);
      ++count;
    }
  }
  return count;
}

// [SECTION] reading ---------------------------------------------------------------

SetupFileStatus parseSetupFile(const uint8_t* data, size_t size, SetupFileContents& out) {
  out.size = static_cast<long>(size);
  if (size == 0) return SetupFileStatus::Missing;
  if (size != static_cast<size_t>(kSetupFileSize)) return SetupFileStatus::WrongSize;
  if (!setupVersionAccepted(data)) return SetupFileStatus::BadVersion;
  const uint8_t slot = data[kStartSlotOffset];
  out.startSlot = slot < kSetupSlotCount ? slot : 0;
  std::memcpy(out.descriptions, data + kDescriptionsOffset, kDescriptionsSize);
  std::memcpy(&out.record, data + setupSlotOffset(out.startSlot), sizeof(Setup));
  out.repairedFields = repairDescriptions(out.descriptions) + repairSetup(out.record);
  return SetupFileStatus::Loaded;
}

SetupFileStatus loadSetupFile(const std::string& path, SetupFileContents& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    out.size = 0;
    return SetupFileStatus::Missing;
  }
  if (!S_ISREG(st.st_mode)) return SetupFileStatus::Unreadable;  // a directory, a device
  if (st.st_size != kSetupFileSize) {
    out.size = static_cast<long>(st.st_size);
    return st.st_size == 0 ? SetupFileStatus::Missing : SetupFileStatus::WrongSize;
  }
  std::vector<uint8_t> image;
  if (!readWholeFile(path, image)) {
    out.size = static_cast<long>(st.st_size);
    return SetupFileStatus::Unreadable;
  }
  return parseSetupFile(image.data(), image.size(), out);
}

bool readSetupSlot(const std::string& path, int slot, Setup& out) {
  if (slot < 0 || slot >= kSetupSlotCount) return false;
  std::string why;
  FileDescriptor f(plat::open_data_file(path, why));
  if (f.fd < 0) return false;
  struct stat st;
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kSetupFileSize) return false;
  Setup record;
  if (!readAllAt(f.fd, setupSlotOffset(slot), reinterpret_cast<uint8_t*>(&record), sizeof record))
    return false;
  repairSetup(record);
  out = record;
  return true;
}

// [SECTION] writing ---------------------------------------------------------------

bool writeSetupSlot(const std::string& path, const SetupDescriptions& descriptions, int slot,
                    const Setup& record) {
  if (slot < 0 || slot >= kSetupSlotCount) return false;
  const std::string target = replacedFile(path);
  std::vector<uint8_t> image;
  if (!readWholeFile(target, image)) return false;
  std::memcpy(image.data() + kDescriptionsOffset, descriptions, kDescriptionsSize);
  std::memcpy(image.data() + setupSlotOffset(slot), &record, sizeof record);

  // The commit keeps the old file's mode and owner.
  plat::TempFile temp;
  std::string why;
  return writeTempFile(target, image, temp) && plat::temp_commit(temp, why);
}

bool createSetupFile(const std::string& path, const Setup& record, SetupDescriptions& descriptions,
                     std::string* backupPath) {
  if (backupPath != nullptr) backupPath->clear();
  defaultSetupDescriptions(descriptions);

  std::vector<uint8_t> image(static_cast<size_t>(kSetupFileSize));
  uint8_t header[kSetupHeaderSize];
  newSetupHeader(header);
  std::memcpy(image.data(), header, sizeof header);
  std::memcpy(image.data() + kDescriptionsOffset, descriptions, kDescriptionsSize);
  for (int slot = 0; slot < kSetupSlotCount; ++slot)
    std::memcpy(image.data() + setupSlotOffset(slot), &record, sizeof record);

  plat::TempFile temp;
  if (!writeTempFile(path, image, temp)) return false;

  // An unusable file is kept, not deleted: it may still hold someone's setups.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && st.st_size > 0) {
    const std::string backup = plat::resolve_path(directoryOf(path) + "BRX.BAK");
    if (::rename(path.c_str(), backup.c_str()) != 0) return false;  // the temporary file goes with temp
    if (backupPath != nullptr) *backupPath = backup;
  }
  std::string why;
  return plat::temp_commit(temp, why);
}

bool backupSetupFile(const std::string& path, std::string* backupPath) {
  std::vector<uint8_t> image;
  if (!readWholeFile(replacedFile(path), image)) return false;
  const std::string backup = plat::resolve_path(directoryOf(path) + "BRX.BAK");
  if (backupPath != nullptr) *backupPath = backup;
  std::string why;
  return plat::write_file_atomic(backup, std::string(image.begin(), image.end()), why);
}
