// file_drop.cpp - a file dropped on the window: what it is taken to be by
// its name's ending, the question asked, and the import or the picture.
#include "app/file_drop.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "layout/layout_editor.h"
#include "menus/import_dialogue.h"
#include "menus/picture_menu.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "resources/cp437_fold.h"
#include "ui/message_box.h"

namespace {

enum class DropKind { Addresses, Picture };

struct DropEnding {
  const char* ending;  // of the file's name, any case
  DropKind kind;
};
static constexpr DropEnding kDropEndings[] = {
    {".csv", DropKind::Addresses},    // a spreadsheet's addresses
    {".vcf", DropKind::Addresses},    // vCard contacts
    {".vcard", DropKind::Addresses},  // vCard contacts, the long ending
    {".xlsx", DropKind::Addresses},   // spreadsheets: Excel,
    {".ods", DropKind::Addresses},    // OpenDocument
    {".xls", DropKind::Addresses},    // and Excel's older format
    {".pcx", DropKind::Picture},      // a picture for the envelope
};

constexpr int kRow = 10;
constexpr size_t kShownNameChars = 30;

bool endsWith(const std::string& name, const char* ending) {
  const size_t n = std::char_traits<char>::length(ending);
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

// The file's own name as the screen can show it: folded to code page 437,
// shortened from the left.
std::string shownName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  int refused = 0;
  std::string name = res::foldTypedText(path.substr(slash == std::string::npos ? 0 : slash + 1), refused);
  if (name.size() > kShownNameChars) name = "..." + name.substr(name.size() - (kShownNameChars - 3));
  return name;
}

// The import asks where the addresses go (the current list or a new one),
// and ESC keeps them out.
void importDropped(const std::string& path) {
  const std::string told = " ADDRESSES: " + shownName(path) + " ";
  msg_box(0, kRow - 2, 0, told.c_str(), 1);
  importAddressFile(path);
  msg_box_close();
}

void offerPicture(const std::string& path) {
  const std::string question = " USE " + shownName(path) + " AS A PICTURE? PRESS ITS SLOT 1-4 (ESC: NO) ";
  int c = ask_key(kRow, question.c_str());
  // Yes says no slot: refused with the tone and asked again, rather than
  // taken for no without a word.
  while (c == 'Y' || c == 'y' || c == '\r') {
    plat::refusal_tone();
    c = ask_key(kRow, question.c_str());
  }
  if (c < '1' || c > '4') return;
  const int slot = c - '1';
  if (!usePictureFile(slot, path.c_str())) return;
  if (!placeNewPicture(slot))
    error_until_key(kRow, " THE NEW PICTURE HAS NO FREE PLACE - IT COVERS OTHER ITEMS: MOVE IT ");
  layoutEditor();
}

}  // namespace

bool takeDroppedFile() {
  std::string path;
  if (!plat::take_dropped_file(path)) return false;
  const DropEnding* found = nullptr;
  for (const DropEnding& d : kDropEndings)
    if (endsWith(path, d.ending)) found = &d;
  if (found == nullptr)
    error_until_key(kRow, " ONLY CSV, VCARD (.VCF) AND PCX FILES CAN BE DROPPED HERE ");
  else if (found->kind == DropKind::Addresses)
    importDropped(path);
  else
    offerPicture(path);
  redrawMainScreen();
  return true;
}
