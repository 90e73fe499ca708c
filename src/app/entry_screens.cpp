// entry_screens.cpp - the screens that fill the current Setup for a job: the
// return address chooser with its six tiles, the destination, attention line
// and copies entries, and the size (with the custom size), tray, port, LAN and
// barcode menus. They change the record in place; saving is left to the setup
// file code.
//
// Sections: [SECTION] shared pieces, delete filter, address lines, return
// address chooser, copies, envelope size, tray, port and LAN, barcodes.
#include "app/entry_screens.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/main_loop.h"
#include "app/port_destination_menu.h"
#include "app/status_panel.h"
#include "barcode/imb.h"
#include "menus/browser.h"
#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/number_entry.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

// [SECTION] shared pieces --------------------------------------------------------

constexpr int kEntryWindow = 4;   // one-line entry for address and attention lines
constexpr int kCopiesWindow = 8;  // number of copies
constexpr int kLineChars = 39;    // an address or attention line without its NUL
constexpr int kEntryTitleColour = 4;
constexpr int kNormalTitleColour = 2;
constexpr int kEsc = 27, kEnter = 13;

enum MenuId {
  kSizeMenu = 3,
  kHeightInchesMenu = 4,
  kHeightEighthsMenu = 5,
  kWidthInchesMenu = 6,
  kWidthEighthsMenu = 7,
  kTrayMenu = 8,
  kPortMenu = 9,
  kBarcodeMenu = 14,
  kLanMenu = 15,
};

// Entry screens show their titles in red; the main screen's are green.
struct EntryTitleColour {
  EntryTitleColour() { screen_style.title_color = kEntryTitleColour; }
  ~EntryTitleColour() { screen_style.title_color = kNormalTitleColour; }
};

void use_record_colours() {
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

// The address windows drawn anew; they put the green title colour back, so
// the red one of the entry screen is set again.
void redraw_addresses() {
  drawAddressWindows();
  screen_style.title_color = kEntryTitleColour;
}

// A saved message box centred in a row, taken down again by close() or when
// the screen is left (also by a Ctrl-Break). fore < 0 keeps the current pair.
struct ShownBox {
  bool pushed = false;

  ShownBox(int row, const char* text, int fore = -1, int back = -1) {
    const int before = msg_count;
    const int16_t text_colour = screen_style.text_color, back_colour = screen_style.back_color;
    if (fore >= 0) {
      screen_style.text_color = static_cast<int16_t>(fore);
      screen_style.back_color = static_cast<int16_t>(back);
    }
    msg_box(0, row, 0, text, 1);
    screen_style.text_color = text_colour;
    screen_style.back_color = back_colour;
    pushed = msg_count > before;  // not when its background could not be saved
  }
  ~ShownBox() { close(); }
  ShownBox(const ShownBox&) = delete;
  ShownBox& operator=(const ShownBox&) = delete;

  void close() {
    if (!pushed) return;
    msg_box_close();
    pushed = false;
  }
};

void timed_notice(int row, const char* text, unsigned ms) {
  ShownBox box(row, text);
  plat::delay_ms(ms);
}

// The chosen item 1..count, or 0 for ESC (or anything out of range).
int choose(int menu, int first) {
  const int choice = menu_choose(menu, first);
  return choice >= 1 && choice <= menu_table[menu].item_count ? choice : 0;
}

int run_menu(int menu, int first) {
  SavedUnder open(menu, 1);
  return choose(menu, first);
}

// prompt_line in a window that is closed again however the editing ends: a
// Ctrl-Break inside the editor leaves no saved background behind in the
// window's entry (a stale one would be put back by the next use).
int prompt_entry(int window, const char* title, char* buffer, int max_len) {
  struct Closer {
    int id;
    ~Closer() { restore_under(id, 0); }
  } closer{window};
  return prompt_line(window, title, buffer, max_len, 1);
}

// [SECTION] delete filter ----------------------------------------------------------
// Offered the first key of the first line: DELETE then clears the whole block
// (every line of the address, or the attention line), not just the character
// at the caret. Any other input removes the filter and its hint.

constexpr const char kAddressHint[] = " Press [DELETE] key NOW to erase entire address - F1 HELP ";
constexpr const char kLineHint[] = " Press [DELETE] key NOW to erase entire line - F1 HELP ";
constexpr int kHintRow = 13;

struct DeleteTarget {
  char* block = nullptr;
  size_t size = 0;
  bool address_window = false;  // redraw the address windows after clearing
  ShownBox* hint = nullptr;
};
DeleteTarget delete_target;

void end_delete_filter() {
  screen_style.edit_filter = nullptr;
  if (delete_target.hint) delete_target.hint->close();
  delete_target = DeleteTarget{};
}

int16_t delete_filter(uint16_t key) {
  if (key == plat::kKeyF1) return 0;  // the editor shows help; the filter stays
  DeleteTarget target = delete_target;
  end_delete_filter();
  if (key != plat::kKeyDelete || !target.block) return 0;
  std::memset(target.block, 0, target.size);
  if (target.address_window) redraw_addresses();
  return 1;
}

// The filter and its white-on-red hint for the life of one line's editing.
struct DeleteHint {
  ShownBox box;
  DeleteHint(char* block, size_t size, bool address_window, const char* text)
      : box(kHintRow, text, 15, 4) {
    delete_target = {block, size, address_window, &box};
    screen_style.edit_filter = delete_filter;
  }
  ~DeleteHint() {
    if (screen_style.edit_filter == delete_filter) screen_style.edit_filter = nullptr;
    if (delete_target.hint == &box) delete_target = DeleteTarget{};
  }
  DeleteHint(const DeleteHint&) = delete;
  DeleteHint& operator=(const DeleteHint&) = delete;
};

// [SECTION] address lines ------------------------------------------------------------

// Lines 1 to 6 of block, each in the entry window, until an empty line or ESC;
// the lines below the one that ended the entry keep their text.
void edit_address_lines(AddressBlock& block, const char* title_format) {
  const AddressPaste paste;  // several pasted lines fill the lines below
  for (int k = 1; k <= 6; ++k) {
    char title[64];
    std::snprintf(title, sizeof title, title_format, k);
    char* line = block.line[k - 1];
    int result;
    if (k == 1) {
      DeleteHint hint(&block.line[0][0], sizeof block, true, kAddressHint);
      result = prompt_entry(kEntryWindow, title, line, kLineChars);
    } else {
      result = prompt_entry(kEntryWindow, title, line, kLineChars);
    }
    // A pasted address is whole: what the old one had below it goes.
    if (AddressPaste::ended_here())
      for (int below = k; below < 6; ++below) std::memset(block.line[below], 0, sizeof block.line[below]);
    redraw_addresses();
    if (result <= 0) break;
  }
}

// [SECTION] return address chooser ----------------------------------------------------

constexpr int kPanelX1 = 131, kPanelY1 = 71, kPanelX2 = 509, kPanelY2 = 383;
constexpr int kChooserZone = 1;
constexpr int kTileX = 140, kTileY = 80, kTilePitch = 49;
constexpr int kTileCount = 6;

bool valid_tile(int n) { return n >= 0 && n < kTileCount; }

// The screen under the chooser, put back when the chooser closes or is left.
struct ScreenCapture {
  std::unique_ptr<uint8_t[]> image;
  int x = 0, y = 0;

  bool take(int x1, int y1, int x2, int y2) {
    const unsigned size = plat::image_size(x1, y1, x2, y2);
    image.reset(size == 0xFFFF ? nullptr : new (std::nothrow) uint8_t[size]);
    if (!image) return false;
    mouse_hide();
    plat::get_image(x1, y1, x2, y2, image.get());
    x = x1;
    y = y1;
    return true;
  }
  void put_back() {
    if (!image) return;
    mouse_hide();
    plat::put_image(x, y, image.get(), plat::COPY_PUT);
    image.reset();
    plat::present();
    mouse_show();
  }
  ~ScreenCapture() { put_back(); }
};

void draw_tile(int n) {
  const int x = kTileX, y = kTileY + kTilePitch * n;
  const bool chosen = n == setup.returnChoice;
  mouse_hide();

  // The button: black, with a white and a coloured ring.
  screen_style.back_color = chosen ? 15 : 7;
  draw_frame(x, y, x + 28, y + 31, "");
  mouse_hide();
  plat::set_fill_style(plat::SOLID_FILL, 0);
  for (int k = 13; k >= 1; --k) {
    if (k == 11) plat::set_color(15);
    if (k == 9) plat::set_color(chosen ? 4 : 1);
    plat::fill_ellipse(x + 14, y + 15, k + 3, k);
  }
  const char digit[2] = {static_cast<char>('1' + n), '\0'};
  plat::set_color(15);
  plat::out_text_xy(x + 11, y + 9, digit);

  // The first two lines of the address, inverted for the chosen one.
  screen_style.text_color = chosen ? setup.backColor : setup.textColor;
  screen_style.back_color = chosen ? setup.textColor : setup.backColor;
  draw_frame(x + 46, y, x + 360, y + 31, "");
  mouse_hide();
  plat::set_color(screen_style.text_color);
  for (int row = 0; row < 2; ++row) {
    char text[40];
    const char* line = setup.returnAddresses[n].line[row];
    const size_t len = strnlen(line, sizeof text - 1);
    std::memcpy(text, line, len);
    text[len] = '\0';
    plat::out_text_xy(x + 47, y + 2 + 15 * row, text);
  }
  use_record_colours();
  plat::present();
  mouse_show();
}

// The tile under the pointer, or -1. The tiles are 49 pixels apart, so the
// band of each is found from that pitch: six equal parts of the panel would
// give the top rows of tiles 5 and 6 to the tile above.
int tile_under_pointer() {
  if (!mouse_in_zone(kChooserZone)) return -1;
  const int band = (mouse_y - (kTileY - 8)) / kTilePitch;
  return mouse_y >= kTileY - 8 && valid_tile(band) ? band : -1;
}

// One input of the chooser as a character: a key's low byte, ESC for the
// right button, a tile's digit for a left click on it, a blank otherwise.
int chooser_input() {
  const uint16_t key = wait_key_or_click();
  int c = key & 0xFF;
  int left = 0, right = 0;
  read_buttons(left, right);
  if (right) return kEsc;
  if (left) {
    mouse_poll();
    const int tile = tile_under_pointer();
    if (tile >= 0) return '1' + tile;
    wait_buttons_up();  // one press is one click, and no spinning while it is held
    c = ' ';
  }
  return c;
}

}  // namespace

void chooseReturnAddress() {
  EntryTitleColour title_colour;
  bool edit = false;
  {
    ScreenCapture capture;
    if (!capture.take(kPanelX1, kPanelY1, kPanelX2, kPanelY2)) {
      timed_notice(10, " ERROR: NEED 59k MORE RAM! ", 300);
      return;
    }
    for (int n = 0; n < kTileCount; ++n) draw_tile(n);
    ShownBox prompt(21, " SELECT THE RETURN ADDRESS TO USE (1-6) ", 15, 2);
    use_record_colours();
    mouse_show();
    zone_table[kChooserZone] = {kPanelX1, kPanelX2, kPanelY1, kPanelY2};

    int c = 0, chosen = -1;
    for (;;) {
      c = chooser_input();
      if (c == kEsc || c == kEnter) break;
      if (c >= '1' && c <= '6') {
        chosen = c - '1';
        break;
      }
    }
    if (chosen >= 0) {
      const int previous = setup.returnChoice;
      setup.returnChoice = static_cast<int16_t>(chosen);
      if (valid_tile(previous) && previous != chosen) draw_tile(previous);
      draw_tile(chosen);
      plat::delay_ms(300);
    }
    wait_buttons_up();
    prompt.close();
    capture.put_back();
    edit = c != kEsc;
  }
  if (!edit) return;

  // A damaged choice edits (and prints) the first address.
  const int choice = valid_tile(setup.returnChoice) ? setup.returnChoice : 0;
  redraw_addresses();
  edit_address_lines(setup.returnAddresses[choice], " Please Enter return address line # %d ");
}

namespace {

// An address changed in the entry (a Ctrl-Break included) was typed or
// pasted: the browser asks before a record replaces it.
struct TypedWhenChanged {
  AddressBlock before = setup.destAddress;
  ~TypedWhenChanged() {
    for (int row = 0; row < 6; ++row)
      if (std::strncmp(before.line[row], setup.destAddress.line[row], sizeof before.line[row]) != 0) {
        noteTypedDestination();
        return;
      }
  }
};

}  // namespace

void enterDestination() {
  EntryTitleColour title_colour;
  const TypedWhenChanged typed;
  edit_address_lines(setup.destAddress, " Please Enter address line # %d ");
}

void enterAttentionLine() {
  EntryTitleColour title_colour;
  {
    DeleteHint hint(setup.attentionLine, sizeof setup.attentionLine, false, kLineHint);
    prompt_entry(kEntryWindow, " Enter ATTENTION LINE ", setup.attentionLine, kLineChars);
  }
  drawStatusPanel();
}

// [SECTION] copies ---------------------------------------------------------------------

void enterCopies() {
  EntryTitleColour title_colour;
  char text[3] = "01";  // a fresh count each time, not the current one
  const NumberField field{" ENTER NUMBER OF COPIES (DIGITS ONLY) ", "COPIES", 2, 1, 99,
                          " ERROR: VALID RANGE IS 1 <--thru--> 99 ", false};
  long n = 0;
  const NumberAnswer answer = enter_number(kCopiesWindow, field, text, n);
  if (answer == NumberAnswer::Cancelled) return;
  if (answer == NumberAnswer::Taken) copies = static_cast<int16_t>(n);
  drawStatusPanel();
}

// [SECTION] envelope size ----------------------------------------------------------------

namespace {

void set_stock_size(int entry) {
  setup.envelopeSize = static_cast<int16_t>(entry);
  setup.envelopeHeight = envelopeSizeHeight[entry];
  setup.envelopeWidth = envelopeSizeWidth[entry];
}

// The four custom menus in turn; ESC in any of them skips the rest, and the
// dimensions change only when all four were answered.
void choose_custom_size() {
  int choice = run_menu(kHeightInchesMenu, 1);
  if (!choice) return;
  setup.customHeightInches = static_cast<int16_t>(choice + 2);
  int height = choice * 300 + 600;
  drawStatusPanel();

  choice = run_menu(kHeightEighthsMenu, 1);
  if (!choice) return;
  setup.customHeightEighths = static_cast<int16_t>(choice - 1);
  height += eighthsToDots[choice - 1];
  drawStatusPanel();

  choice = run_menu(kWidthInchesMenu, 1);
  if (!choice) return;
  setup.customWidthInches = static_cast<int16_t>(choice + 2);
  int width = choice * 300 + 600;
  drawStatusPanel();

  choice = run_menu(kWidthEighthsMenu, 1);
  if (!choice) return;
  setup.customWidthEighths = static_cast<int16_t>(choice - 1);
  width += eighthsToDots[choice - 1];
  setup.envelopeHeight = static_cast<int16_t>(height);
  setup.envelopeWidth = static_cast<int16_t>(width);
}

// A custom size larger than the page is kept (the user may know better),
// but what will not print is said.
void warn_if_larger_than_page() {
  if (effectiveEnvelopeSize() != kCustomSize) return;
  const std::string lost = " " + oversizeLossText(setup.envelopeWidth, setup.envelopeHeight) + " ";
  if (lost.size() == 2) return;
  ShownBox first(10, " WARNING: THIS SIZE IS LARGER THAN THE 8 1/2 x 11 INCH PAGE ", 15, 4);
  ShownBox second(12, lost.c_str(), 15, 4);
  if (!plat::has_display()) return;
  plat::present();
  wait_key_or_click();
  wait_buttons_up();
}

}  // namespace

void chooseEnvelopeSize() {
  EntryTitleColour title_colour;
  if (effectivePaperSource() >= 3) {  // an envelope tray holds one size only
    ShownBox first(10, "  YOU HAVE AN ENVELOPE TRAY SELECTED  ");
    ShownBox second(12, " CHANGE YOUR SIZE AT: MENU 2 OPTION T ");
    plat::delay_ms(6000);
    return;
  }
  // The size menu closes before the custom menus, so that the status panel
  // they redraw is not painted over it.
  const int choice = run_menu(kSizeMenu, effectiveEnvelopeSize() + 1);
  if (!choice) return;
  set_stock_size(choice - 1);
  if (choice - 1 == kCustomSize) choose_custom_size();
  drawStatusPanel();
  warn_if_larger_than_page();
  // Every size change puts the items back in their default places.
  defaultItemOffsets();
  computeGeometry();
}

// [SECTION] tray -------------------------------------------------------------------------

namespace {

struct TraySize {
  int16_t paperSource;
  int16_t sizeEntry;  // envelopeSizeTable entry the tray holds, -1 for any
};
static constexpr TraySize kTraySizes[] = {
    {1, -1},  // automatic feed from the top tray
    {2, -1},  // manual feed from the top tray
    {3, 6},   // envelope tray, COM-10 (#10)
    {4, 3},   // envelope tray, Monarch (#7 3/4)
    {5, 11},  // envelope tray, C5
    {6, 7},   // envelope tray, DL
};

}  // namespace

void chooseTray() {
  EntryTitleColour title_colour;
  int choice;
  {
    SavedUnder menu(kTrayMenu, 1);
    choice = choose(kTrayMenu, effectivePaperSource());
    if (!choice) return;
  }
  const TraySize& tray = kTraySizes[choice - 1];
  setup.paperSource = tray.paperSource;
  if (tray.sizeEntry >= 0) {
    // The offsets stay; every print job computes the geometry anew.
    set_stock_size(tray.sizeEntry);
    timed_notice(10, " FIXED ENVELOPE SIZE IS NOW SET ", 3000);
  }
  drawStatusPanel();
}

// [SECTION] port and LAN ------------------------------------------------------------------

void choosePort() {
  EntryTitleColour title_colour;
  const int port = setup.printerPort;
  const int choice = run_menu(kPortMenu, port >= 0 && port <= 2 ? port + 1 : 1);
  if (choice >= 1 && choice <= 3) setup.printerPort = static_cast<int16_t>(choice - 1);
  // The fourth item: where the chosen port's output goes.
  if (choice == 4) choosePortOutput(port >= 0 && port <= 2 ? port : 0);
  drawStatusPanel();
}

void chooseLan() {
  EntryTitleColour title_colour;
  const int choice = run_menu(kLanMenu, setup.lanShared == 1 ? 1 : 2);
  if (choice) setup.lanShared = choice == 1 ? 1 : 0;
  drawStatusPanel();
}

// [SECTION] barcodes ----------------------------------------------------------------------

namespace {

struct BarcodeItem {
  int16_t placement;  // new barcodePlacement, -1 unchanged
  int16_t fim;        // new fimEnabled, -1 unchanged
};
static constexpr BarcodeItem kBarcodeItems[] = {
    {1, 1},   // 1 barcode and FIM (an unchanged placement stays)
    {-1, 0},  // 2 barcode only, no FIM
    {1, -1},  // 3 barcode lower right
    {2, -1},  // 4 barcode above the destination
    {3, -1},  // 5 barcode below the destination
    {0, 0},   // 6 neither
};

constexpr int kImbHelpTopic = 34;
constexpr int kImbEntryWindow = 9;  // the one-line prompt, its help topic lent to IMb

enum BarcodeKindItem { kPostnetItem = 7, kImbItem = 8, kImbIdsItem = 9 };

// The prompt window's F1 shows the IMb topic while an ID is typed.
struct ImbHelpTopic {
  int16_t saved = window_table[kImbEntryWindow].help_topic;
  ImbHelpTopic() { window_table[kImbEntryWindow].help_topic = kImbHelpTopic; }
  ~ImbHelpTopic() { window_table[kImbEntryWindow].help_topic = saved; }
  ImbHelpTopic(const ImbHelpTopic&) = delete;
  ImbHelpTopic& operator=(const ImbHelpTopic&) = delete;
};

void imb_error(const std::string& text) { error_until_key(10, text.c_str()); }

int imb_slot() { return currentSetup >= 0 && currentSetup < kImbSlotCount ? currentSetup : 0; }

// Field checks as the tracking code makes them; "" when the slot is usable.
std::string imb_ids_problem(const ImbSlot& s) {
  std::string tracking, error;
  if (s.nextSerial >= kImbSerialLimit) return "serial number: more than 9 digits";
  if (!imbTrackingCode(s.barcodeId, s.serviceType, s.mailerId, static_cast<uint32_t>(s.nextSerial), tracking, error))
    return error;
  return "";
}

std::string upper_text(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The settings file, read for a change of the current slot. A damaged file
// is said so; it becomes BRX.IMB.BAK only when the change is written.
void load_imb(ImbSettings& settings) {
  if (readImbSettings(imbSettingsPath(), settings) == ImbFileStatus::Damaged)
    imb_error(" BRX.IMB IS DAMAGED - SAVING A CHANGE KEEPS IT AS BRX.IMB.BAK ");
}

bool save_imb(const ImbSettings& settings) {
  if (writeImbSettings(imbSettingsPath(), settings)) return true;
  imb_error(" ERROR: CANNOT SAVE BRX.IMB - NOTHING CHANGED ");
  return false;
}

using FieldCheck = bool (*)(const ImbSlot& ids, const std::string& value, std::string& error);

bool digits_only(const std::string& value) {
  if (value.empty()) return false;
  for (const char c : value)
    if (c < '0' || c > '9') return false;
  return true;
}

// The field checks, each with the IDs entered before it.
bool check_mailer(const ImbSlot&, const std::string& v, std::string& e) { return imbMailerIdValid(v, e); }
bool check_service(const ImbSlot&, const std::string& v, std::string& e) { return imbServiceTypeValid(v, e); }
bool check_barcode(const ImbSlot&, const std::string& v, std::string& e) { return imbBarcodeIdValid(v, e); }
bool check_serial(const ImbSlot& ids, const std::string& v, std::string& e) {
  if (!digits_only(v)) {
    e = "serial number: digits only";
    return false;
  }
  return imbSerialValid(ids.mailerId, std::strtoull(v.c_str(), nullptr, 10), e);
}

// One field typed over its current value and checked at once: a refused
// entry is said and the same field asked again with what was typed. False
// on ESC.
bool enter_field(const char* title, std::string& value, int max_len, const ImbSlot& ids, FieldCheck check) {
  for (bool first = true;; first = false) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "%s", value.c_str());
    // The value shown is typed over; asked again, what was typed is kept
    // for correcting.
    const int length = edit_number(kImbEntryWindow, title, text, max_len, false, first);
    if (length == -1) return false;
    std::string typed;
    for (const char* p = text; *p; ++p)
      if (*p != ' ') typed += *p;
    value = typed;
    std::string error;
    if (check(ids, typed, error)) return true;
    imb_error(" ERROR: IMB " + upper_text(error) + " - PLEASE CORRECT IT ");
  }
}

// The four IDs of the current slot, each checked as it is entered; true
// when all were entered (and then stored), false on ESC.
bool enter_imb_ids(ImbSettings& settings) {
  ImbHelpTopic topic;
  ImbSlot s = settings.slot[imb_slot()];
  if (s.barcodeId.empty()) s.barcodeId = "00";
  std::string serial = std::to_string(s.nextSerial);
  if (!enter_field(" ENTER YOUR IMB MAILER ID (6 OR 9 DIGITS) ", s.mailerId, 9, s, check_mailer)) return false;
  if (!enter_field(" ENTER THE IMB SERVICE TYPE ID (3 DIGITS) ", s.serviceType, 3, s, check_service)) return false;
  if (!enter_field(" ENTER THE IMB BARCODE ID (2 DIGITS, NORMALLY 00) ", s.barcodeId, 2, s, check_barcode))
    return false;
  if (!enter_field(" ENTER THE NEXT IMB SERIAL NUMBER (DIGITS ONLY) ", serial, 9, s, check_serial)) return false;
  s.nextSerial = std::strtoull(serial.c_str(), nullptr, 10);
  ImbSettings changed = settings;
  changed.slot[imb_slot()] = s;
  if (!save_imb(changed)) return false;
  settings = changed;
  return true;
}

// Items 7 to 9: which barcode the current setup prints, and its IMb IDs.
void apply_barcode_kind(int choice) {
  ImbSettings settings;
  load_imb(settings);
  ImbSlot& slot = settings.slot[imb_slot()];
  if (choice == kPostnetItem) {
    if (!slot.useImb) return;
    slot.useImb = false;
    save_imb(settings);
    return;
  }
  // IMb needs valid IDs first; asking for them is the natural next step.
  if (choice == kImbIdsItem || !imb_ids_problem(slot).empty()) {
    const bool wanted = choice == kImbItem || slot.useImb;
    if (!enter_imb_ids(settings) || !wanted) return;
  }
  if (slot.useImb) return;
  slot.useImb = true;
  save_imb(settings);
}

void apply_barcode_item(int choice) {
  if (choice >= kPostnetItem) {
    apply_barcode_kind(choice);
    return;
  }
  const BarcodeItem& item = kBarcodeItems[choice - 1];
  const bool was_off = effectiveBarcodePlacement() == 0;
  if (item.placement > 0 && was_off) fontsLoaded = 0;  // the barcode font must be downloaded
  if (choice == 1) {
    if (was_off) setup.barcodePlacement = 1;
  } else if (item.placement >= 0) {
    setup.barcodePlacement = item.placement;
  }
  if (item.fim >= 0) setup.fimEnabled = item.fim;
}

}  // namespace

// The letter page an envelope is fed on, landscape, in dots.
constexpr int kPageLengthDots = 3300, kPageHeightDots = 2550;

std::string oversizeLossText(int width_dots, int height_dots) {
  const int over_length = width_dots - kPageLengthDots, over_height = height_dots - kPageHeightDots;
  if (over_length <= 0 && over_height <= 0) return "";
  // Custom sizes go by eighths of an inch and their dots are rounded, so
  // the excess is said in eighths, three decimals as the status panel shows.
  auto inches = [](int dots) { return ((dots * 8 + 150) / 300) / 8.0; };
  char lost[96];
  if (over_length > 0 && over_height > 0)
    std::snprintf(lost, sizeof lost, "THE LAST %.3f IN. OF ITS LENGTH AND %.3f IN. OF ITS HEIGHT WILL NOT PRINT",
                  inches(over_length), inches(over_height));
  else if (over_length > 0)
    std::snprintf(lost, sizeof lost, "THE LAST %.3f IN. OF ITS LENGTH WILL NOT PRINT", inches(over_length));
  else
    std::snprintf(lost, sizeof lost, "THE LAST %.3f IN. OF ITS HEIGHT WILL NOT PRINT", inches(over_height));
  return lost;
}

void chooseBarcode() {
  EntryTitleColour title_colour;
  {
    SavedUnder menu(kBarcodeMenu, 1);
    while (const int choice = choose(kBarcodeMenu, 1)) apply_barcode_item(choice);
  }
  drawStatusPanel();
}
