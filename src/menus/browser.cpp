// browser.cpp - the mail list browser: its screen (letter boxes, search
// options, buttons, record status and the destination window), the loop
// over keys and clicks, letter search, tagging and deleting.
//
// Every step goes through the record layer's table of record places, so
// showing any record costs one short read whatever its number. The list is
// checked against the file that was counted on every read; when another
// program changed it the user is told and the browser leaves, keeping the
// record last shown.
//
// Sections: [SECTION] tables, drawing, actions, loop.
#include "menus/browser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "maillist/mail_list.h"
#include "menus/address_check_screen.h"
#include "menus/browser_internal.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "resources/browser_buttons.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "viewers/help_viewer.h"

BrowserHooks defaultBrowserHooks() { return {nullptr, nullptr, plat::refusal_tone, nullptr}; }

BrowserHooks browserHooks = defaultBrowserHooks();

TypedDestination typedDestination;

void noteTypedDestination() {
  typedDestination.held = true;
  typedDestination.address = setup.destAddress;
}

namespace {

// The same lines of text (what follows a line's end does not count).
bool sameAddress(const AddressBlock& a, const AddressBlock& b) {
  for (int row = 0; row < kRecordLines; ++row) {
    const std::size_t n = strnlen(a.line[row], sizeof a.line[row]);
    if (n != strnlen(b.line[row], sizeof b.line[row]) || std::memcmp(a.line[row], b.line[row], n) != 0) return false;
  }
  return true;
}

}  // namespace

bool destinationIsTyped() { return typedDestination.held && sameAddress(typedDestination.address, setup.destAddress); }

using browser_detail::Browser;

namespace {

// [SECTION] tables ----------------------------------------------------------------

constexpr int kDestWindow = 6;
constexpr int kAddressCellLimit = 36;  // the record keeps 39; the window shows 36
constexpr int kButtonZone = 2;
constexpr int kLettersAtoMZone = 3;
constexpr int kLettersNtoZZone = 4;
constexpr int kSearchZone = 5;
constexpr int kButtonLeft = 111;
constexpr int kButtonTop = 180;
constexpr int kLettersPerRow = 13;
constexpr int kHelpTopic = 32;
constexpr int kPollMs = 10;
constexpr int kRecordColumn = 3;  // the record status box

enum class Command {
  None,
  Help,       // help topic 32
  Previous,   // one record back
  Next,       // one record on
  First,      // record 1
  Last,       // the last record; every letter search starts over
  Delete,     // delete the record shown
  Leave,      // back to the main screen
  FirstName,  // search by first name
  LastName,   // search by last name
  Tag,        // tag or untag the record shown
  UntagAll,     // clear every tag, after a question
  Why,          // what the address checks found in the record shown
  Standardize,  // the record shown in USPS standard form
};

// Keys without a character, by scan code.
struct ScanKey {
  uint8_t scan;
  Command command;
};
static constexpr ScanKey kScanKeys[] = {
    {0x3B, Command::Help},      // F1
    {0x48, Command::Previous},  // Up
    {0x50, Command::Next},      // Down
    {0x47, Command::First},     // Home
    {0x4B, Command::First},     // Left
    {0x4F, Command::Last},      // End
    {0x4D, Command::Last},      // Right
    {0x53, Command::Delete},    // Del
    {0x0F, Command::UntagAll},  // Shift+Tab: Tab's undo for every record at once
    {0x3C, Command::Standardize},  // F2
};

// Keys by their character.
struct CharKey {
  char ch;
  Command command;
};
static constexpr CharKey kCharKeys[] = {
    {27, Command::Leave},       // Esc
    {13, Command::Leave},       // Enter
    {9, Command::Tag},          // Tab
    {'1', Command::FirstName},  // search option 1
    {'2', Command::LastName},   // search option 2
    {'?', Command::Why},        // the reasons of the check sign
};

// The six buttons, left to right (the order of res::BrowserButton).
static constexpr Command kButtonCommands[res::kButtonCount] = {
    Command::Delete,    // (DELETE) RECORD
    Command::First,     // GOTO START
    Command::Previous,  // UP ONE
    Command::Next,      // DOWN ONE
    Command::Last,      // GOTO END
    Command::Tag,       // (TAB) TAG RECORD
};

void setupColours() {
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

void colours(int text, int back) {
  screen_style.text_color = static_cast<int16_t>(text);
  screen_style.back_color = static_cast<int16_t>(back);
}

// A saved message box that is closed however its scope is left (a
// Ctrl-Break included); a box the toolkit could not save is not closed.
struct SavedNotice {
  bool open = false;
  SavedNotice(int row, const char* text) {
    const int16_t before = msg_count;
    msg_box(0, row, 0, text, 1);
    open = msg_count > before;
  }
  void close() {
    if (open) msg_box_close();
    open = false;
  }
  ~SavedNotice() { close(); }
  SavedNotice(const SavedNotice&) = delete;
  SavedNotice& operator=(const SavedNotice&) = delete;
};

// The list stays open while the browser runs and is closed however it ends.
struct OpenListGuard {
  ~OpenListGuard() { closeMailList(); }
};

void notice(int row, const char* text, unsigned ms, int text_colour, int back_colour) {
  colours(text_colour, back_colour);
  SavedNotice box(row, text);
  setupColours();
  plat::delay_ms(ms);
}

void waitButtonsUp() {
  wait_left_up();
  while (right_button()) plat::wait_for_input(kPollMs);
}

// [SECTION] drawing ---------------------------------------------------------------

void setZone(int zone, const PixelRect& from, const PixelRect& to) {
  zone_table[zone] = {from.x1, to.x2, from.y1, to.y2};
}

// White on green for a letter some record has as its key, white on red
// otherwise; the two rows are the mouse zones of their letters.
void drawLetterBoxes() {
  PixelRect first{}, last{};
  for (int i = 0; i < 26; ++i) {
    const int row = i < kLettersPerRow ? 13 : 15;
    const int column = 15 + 5 * (i % kLettersPerRow);
    const char text[2] = {static_cast<char>('A' + i), '\0'};
    colours(15, LetterIndex[i] != 0 ? 2 : 4);
    msg_box(column, row, 1, text, 0);
    if (i % kLettersPerRow == 0) first = last_box;
    if (i % kLettersPerRow == kLettersPerRow - 1) {
      last = last_box;
      setZone(i < kLettersPerRow ? kLettersAtoMZone : kLettersNtoZZone, first, last);
    }
  }
  setupColours();
}

// The chosen option white on red; the other light grey, not black, which
// is hard to read on dark red.
constexpr int kChosenOption = 15, kOtherOption = 7, kOptionBack = 4;

void drawSearchOptions() {
  colours(setup.searchMode == 0 ? kChosenOption : kOtherOption, kOptionBack);
  msg_box(3, 20, 1, " 1 - SEARCH USING FIRST NAME  ", 0);
  const PixelRect upper = last_box;
  colours(setup.searchMode == 1 ? kChosenOption : kOtherOption, kOptionBack);
  msg_box(3, 22, 1, " 2 - SEARCH USING LAST NAME   ", 0);
  setZone(kSearchZone, upper, last_box);
  setupColours();
}

void drawListName() {
  char name[sizeof setup.mailListName + 1];
  std::memcpy(name, setup.mailListName, sizeof setup.mailListName);
  name[sizeof setup.mailListName] = '\0';
  for (char* p = name; *p; ++p)  // a damaged name still shows as one line
    if (static_cast<unsigned char>(*p) < 32) *p = '?';
  char text[32];
  const int length = std::snprintf(text, sizeof text, " MAIL LIST: %s ", name);
  msg_box(length < 75 ? 75 - length : 0, 4, 1, text, 0);
}

void drawButtons() {
  zone_table[kButtonZone] = {kButtonLeft, kButtonLeft + res::kButtonCount * res::kButtonWidth,
                             kButtonTop, kButtonTop + res::kButtonHeight - 1};
  mouse_hide();
  for (int i = 0; i < res::kButtonCount; ++i)
    plat::put_image(kButtonLeft + i * res::kButtonWidth, kButtonTop, res::button_image(i),
                    plat::COPY_PUT);
  plat::present();
  mouse_show();
}

}  // namespace

void browser_detail::drawScreen() {
  paint_desktop();
  if (browserHooks.titleLine != nullptr) browserHooks.titleLine();
  setupColours();
  drawLetterBoxes();
  drawSearchOptions();
  drawListName();
  showTagCount();
  colours(15, 4);
  msg_box(0, 7, 0, " PLEASE SELECT THE ADDRESS YOU WANT  -  F1 HELP ", 0);
  setupColours();
  drawButtons();
}

namespace {

// The record in the destination window, as the main screen shows it.
void drawDestination(Browser& b) {
  setupColours();
  const int16_t title_color = screen_style.title_color;
  screen_style.title_color = 2;
  if (b.windowShown)
    window_clear(kDestWindow);
  else
    window_open(kDestWindow);
  b.windowShown = true;
  char shown[kAddressCellLimit + 1];
  for (int row = 0; row < kRecordLines; ++row) {
    const char* line = setup.destAddress.line[row];
    const std::size_t n = strnlen(line, kAddressCellLimit);
    std::memcpy(shown, line, n);
    shown[n] = '\0';
    window_goto(kDestWindow, 0, row);
    window_puts(kDestWindow, shown);
  }
  screen_style.title_color = title_color;
}

// A box drawn as msg_box draws one, but `inside` pixels wide whatever its
// text: the boxes that take one another's place (record status, check sign)
// are all of one size, so that none leaves an edge of the one before.
PixelRect fixedBox(int column, int row, int inside, const char* text) {
  const int cw = screen_style.cell_width, lh = screen_style.line_height;
  const int x = column * cw, y = row * lh, x2 = x + inside, y2 = y + lh;
  const int m = screen_style.frame_width + screen_style.margin;
  mouse_hide();
  draw_frame(x, y, x2, y2, "");
  mouse_hide();
  plat::set_color(screen_style.text_color);
  plat::out_text_xy(x + cw / 2, y + (lh - screen_style.glyph_height) / 2, text);
  plat::present();
  mouse_show();
  return {static_cast<int16_t>(x - m), static_cast<int16_t>(y - m), static_cast<int16_t>(x2 + m),
          static_cast<int16_t>(y2 + m)};
}

// The inside of the record status box: room for a tagged record's text with
// five of the widest digit in each number, whatever the list's length.
int recordStatusInside() {
  char digit = '0';
  for (char d = '1'; d <= '9'; ++d) {
    const char a[2] = {d, '\0'}, b[2] = {digit, '\0'};
    if (plat::text_width(a) > plat::text_width(b)) digit = d;
  }
  const std::string number(5, digit);
  const std::string widest = " RECORD " + number + " OF " + number + " TAGGED ";
  return plat::text_width(widest.c_str()) + screen_style.cell_width;
}

void drawRecordStatus(uint16_t n) {
  const bool tagged = n != 0 && isTagged(n);
  char text[48];
  std::snprintf(text, sizeof text, tagged ? " RECORD %5d OF %5d TAGGED " : " RECORD %5d OF %5d ", n,
                mailList.recordCount);
  colours(15, tagged ? 4 : 2);
  fixedBox(kRecordColumn, 18, recordStatusInside(), text);
  setupColours();
}

// The first cell clear of the record status box, so that the sign beside
// it never covers the end of its text.
int signColumn() {
  const int cw = screen_style.cell_width, frame = screen_style.frame_width + screen_style.margin;
  const int right = kRecordColumn * cw + recordStatusInside() + frame;
  return (right + frame + 2 + cw - 1) / cw;  // its frame two pixels clear
}

// The check sign right of the record status: a red !! when the checks
// found something in the record, a green OK when not; both the same size.
void drawCheckSign(Browser& b) {
  b.faults = recordFaults(b.checks, setup.destAddress);
  const bool faulty = !b.faults.empty();
  const int inside = std::max(plat::text_width(" !! "), plat::text_width(" OK ")) + screen_style.cell_width;
  colours(faulty ? 14 : 15, faulty ? 4 : 2);
  b.sign = fixedBox(signColumn(), 18, inside, faulty ? " !! " : " OK ");
  setupColours();
}

// [SECTION] actions ----------------------------------------------------------------

void refuse() {
  if (browserHooks.refused != nullptr) browserHooks.refused();
}

// After the list was reopened: the record number stays inside it.
void keepInside(Browser& b) {
  if (b.current > mailList.recordCount) b.current = mailList.recordCount;
}

void toggleTag(uint16_t n) {
  if (isTagged(n)) {
    notice(18, " UN-TAGGING THIS RECORD ", 2000, setup.textColor, setup.backColor);
    toggleTagEntry(n);
    showTagCount();
    return;
  }
  if (toggleTagEntry(n) == TagChange::Full) {
    notice(10, " SORRY: MAXIMUM 300 RECORDS ARE TAGGED ", 5000, 15, 4);
    return;
  }
  showTagCount();
}

// Deletes record n through the record layer, which rewrites the file by
// BRX.TMP, reopens it and moves the tags up.
void deleteRecord(Browser& b) {
  const uint16_t n = b.current;
  if (n == 0 || mailList.recordCount == 0) {
    refuse();
    return;
  }
  const bool onlyRecord = n <= 1 && mailList.recordCount <= 1;
  char text[40];
  std::snprintf(text, sizeof text, " RECORD %d DELETED ", n);
  SavedNotice box(18, text);
  if (onlyRecord) box.close();
  const ListResult result = deleteListRecord(n);
  if (result != ListResult::Ok) {
    box.close();
    presentListResult(result);
    if (!mailListOpen()) b.leave = true;  // changed under us or unreadable: nothing safe to show
    return;
  }
  if (!mailListOpen()) {  // the rewritten list could not be opened again (told already)
    b.leave = true;
    return;
  }
  keepInside(b);
  if (onlyRecord) {
    b.current = 0;
    return;
  }
  drawLetterBoxes();
  drawSearchOptions();
  plat::delay_ms(2000);
  box.close();
  showTagCount();
}

// F2: the record shown through the safe rewrite; the rewritten list is
// opened again (same records, same places in it).
void standardizeShown(Browser& b) {
  if (b.current == 0) {
    refuse();
    return;
  }
  // Record n must still be the record shown.
  if (!mailListUnchanged()) {
    presentListResult(ListResult::Changed);
    b.leave = true;
    return;
  }
  closeMailList();
  standardizeListRecord(b.current);
  openMailList();
  if (!mailListOpen()) {
    b.leave = true;
    return;
  }
  keepInside(b);
  drawLetterBoxes();
}

void setSearchMode(Browser& b, uint8_t mode) {
  setup.searchMode = mode;
  openMailList();  // recount: the key letters depend on the mode
  if (!mailListOpen()) {
    b.leave = true;
    return;
  }
  keepInside(b);
  drawLetterBoxes();
  drawSearchOptions();
}

void letter(Browser& b, char l) {
  const uint16_t to = letterSearch(l);
  if (to == 0)
    refuse();
  else
    b.current = to;
}

void run(Browser& b, Command c) {
  const uint16_t count = mailList.recordCount;
  switch (c) {
    case Command::None:
      break;
    case Command::Help:
      showHelp(kHelpTopic);
      break;
    case Command::Previous:
      if (b.current <= 1)
        refuse();
      else
        --b.current;
      break;
    case Command::Next:
      if (b.current >= count)
        refuse();
      else
        ++b.current;
      break;
    case Command::First:
      b.current = count > 0 ? 1 : 0;
      break;
    case Command::Last:
      b.current = count;
      resetLetterCursors();
      break;
    case Command::Delete:
      deleteRecord(b);
      break;
    case Command::Leave:
      b.leave = b.chosen = true;
      break;
    case Command::FirstName:
      setSearchMode(b, 0);
      break;
    case Command::LastName:
      setSearchMode(b, 1);
      break;
    case Command::Tag:
      if (b.current == 0)
        refuse();
      else
        toggleTag(b.current);
      break;
    case Command::UntagAll:
      if (clearAllTagsAsked()) showTagCount();
      drawRecordStatus(b.current);
      break;
    case Command::Why:
      if (b.current == 0)
        refuse();
      else
        showRecordFaults(b.current, b.faults, standardizeHint(b.checks, setup.destAddress));
      break;
    case Command::Standardize:
      standardizeShown(b);
      break;
  }
}

// [SECTION] loop ---------------------------------------------------------------------

}  // namespace

void browser_detail::handleKey(Browser& b, uint16_t code) {
  const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
  const uint8_t scan = static_cast<uint8_t>(code >> 8);
  if (ch == 0 || ch == 0xE0) {
    for (const ScanKey& k : kScanKeys)
      if (k.scan == scan) return run(b, k.command);
    return;
  }
  for (const CharKey& k : kCharKeys)
    if (static_cast<uint8_t>(k.ch) == ch) return run(b, k.command);
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) letter(b, static_cast<char>(ch));
}

namespace {

void click(Browser& b) {
  mouse_poll();
  if (right_button()) {
    b.leave = b.chosen = true;
    return;
  }
  if (mouse_x > b.sign.x1 && mouse_x < b.sign.x2 && mouse_y > b.sign.y1 && mouse_y < b.sign.y2) {
    run(b, Command::Why);
    return;
  }
  if (mouse_in_zone(kButtonZone)) {
    mouse_zone_cell(1, res::kButtonCount, kButtonZone);
    if (zone_col >= 0 && zone_col < res::kButtonCount) run(b, kButtonCommands[zone_col]);
    return;
  }
  for (int zone : {kLettersAtoMZone, kLettersNtoZZone}) {
    if (!mouse_in_zone(zone)) continue;
    mouse_zone_cell(1, kLettersPerRow, zone);
    if (zone_col >= 0 && zone_col < kLettersPerRow)
      letter(b, static_cast<char>((zone == kLettersAtoMZone ? 'A' : 'N') + zone_col));
    return;
  }
  if (mouse_in_zone(kSearchZone)) {
    mouse_zone_cell(2, 1, kSearchZone);
    if (zone_row == 0) run(b, Command::FirstName);
    if (zone_row == 1) run(b, Command::LastName);
  }
}

}  // namespace

bool browser_detail::showRecord(Browser& b) {
  keepInside(b);
  const AddressBlock shown = setup.destAddress;
  if (!readRecord(b.current)) {
    setup.destAddress = shown;
    if (mailListOpen()) {  // a read error on a file that did not change
      presentListResult(ListResult::ReadError);
      closeMailList();
    }
    return false;
  }
  drawDestination(b);
  drawRecordStatus(b.current);
  drawCheckSign(b);
  if (browserHooks.recordShown != nullptr) browserHooks.recordShown(b.current);
  return true;
}

namespace {

// The typed destination while the browser shows records in its place: put
// back however the browser ends, unless the user let a record replace it.
struct TypedDestinationKept {
  bool active = destinationIsTyped();
  AddressBlock typed = setup.destAddress;
  ~TypedDestinationKept() {
    if (active) setup.destAddress = typed;
  }
  TypedDestinationKept() = default;
  TypedDestinationKept(const TypedDestinationKept&) = delete;
  TypedDestinationKept& operator=(const TypedDestinationKept&) = delete;
};

// Left on a record other than the typed destination: the user says whether
// it takes the destination's place. The typed address stays kept on N, any
// other key or a click, and when the browser was left without a choice.
void settleTypedDestination(const Browser& b, TypedDestinationKept& kept) {
  if (!kept.active) return;
  if (!b.chosen || b.current == 0) return;
  if (sameAddress(kept.typed, setup.destAddress)) return;
  waitButtonsUp();
  if (!ask_yes(10, " REPLACE THE TYPED DESTINATION WITH THIS RECORD? (Y/N) ")) return;
  kept.active = false;
  typedDestination.held = false;
}

void leaveToMainScreen(Browser& b) {
  closeMailList();
  waitButtonsUp();
  setupColours();
  if (browserHooks.mainScreen != nullptr) {
    browserHooks.mainScreen();
    return;
  }
  paint_desktop();
  b.windowShown = false;
  drawDestination(b);
}

}  // namespace

void mailListBrowser() {
  OpenListGuard guard;
  TypedDestinationKept typed;
  Browser b;
  startRecordChecks(b.checks);
  if (openMailList() == 0) {
    // A file that is no list (or cannot be read) has been said so by the
    // opening; only a list without records is empty.
    if (mailList.status == ListResult::NoRecords) presentListResult(ListResult::NoRecords);
    closeMailList();
    if (browserHooks.mainScreen != nullptr)
      browserHooks.mainScreen();
    else
      paint_desktop();
    return;
  }
  browser_detail::drawScreen();
  while (!b.leave && browser_detail::showRecord(b)) {
    wait_left_up();
    const uint16_t code = wait_key_or_click();
    if (code == 0)
      click(b);
    else
      browser_detail::handleKey(b, code);
  }
  settleTypedDestination(b, typed);
  if (typed.active) {
    setup.destAddress = typed.typed;
    typed.active = false;
  }
  leaveToMainScreen(b);
}
