// mail_list_menu.cpp - the mail list menu (menu 11) and its two dialogues,
// change list and create list.
//
// Every list lives in the program directory, whether or not the program was
// started with USER: the record layer opens lists and BRX.TMP there, so the
// selector and the raw view look there too, and all of them always agree.
#include "menus/mail_list_menu.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "maillist/mail_list_internal.h"
#include "menus/address_check_screen.h"
#include "menus/browser.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "postal/list_standardize.h"
#include "ui/file_selector.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"
#include "ui/windows.h"
#include "viewers/text_viewer.h"

MailListMenuScreens mailListMenuScreens = {nullptr, nullptr};

namespace {

constexpr int kMailListMenu = 11;
constexpr int kNameWindow = 13;
constexpr int kTypedNameChars = 8;
// mailListName holds 13 bytes; a chosen name keeps its NUL.
constexpr std::size_t kListNameChars = sizeof setup.mailListName - 1;

void redrawMainScreen() {
  if (mailListMenuScreens.redrawMainScreen) mailListMenuScreens.redrawMainScreen();
}
void redrawStatusPanel() {
  if (mailListMenuScreens.redrawStatusPanel) mailListMenuScreens.redrawStatusPanel();
}

std::string currentName() {
  return std::string(setup.mailListName, strnlen(setup.mailListName, sizeof setup.mailListName));
}

void notice(const char* text, unsigned ms) {
  if (mailListHooks.notice) mailListHooks.notice(text, ms);
}

void restoreColours() {
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

// [SECTION] actions -------------------------------------------------------------

void addAddress() { addAddressToList(); }

void rawView() {
  const std::string name = currentName();
  if (!listNameUsable(name.c_str())) {
    presentListResult(ListResult::BadListName);
    return;
  }
  viewTextFile(programPath(name.c_str()));
  redrawMainScreen();
}

void changeList() { chooseMailList(); }

void byDate() {
  setup.insertOrder = 0;
  redrawStatusPanel();
}

void alphabetically() {
  setup.insertOrder = 1;
  redrawStatusPanel();
}

void untagAll() { clearAllTagsAsked(); }

// The current list's records, read without a word.
uint16_t recordCount() {
  const uint16_t n = openMailListQuietly();
  closeMailList();
  return n;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The list as it was before it was standardized, from its .BAK, after a
// question; the two change places, so the standardized list is kept too.
void putBackStandardized() {
  const std::string path = maillist_detail::currentListPath();
  if (path.empty()) {
    presentListResult(ListResult::BadListName);
    return;
  }
  const std::string backup = postal::backupPath(path);
  const std::string list = upper(currentName()), bak = upper(backup.substr(backup.rfind('/') + 1));
  struct stat st {};
  if (::stat(backup.c_str(), &st) != 0) {
    notice((" " + list + " HAS NO BACKUP: IT WAS NEVER STANDARDIZED HERE ").c_str(), 3000);
    return;
  }
  const std::string question = " PUT BACK " + list + " FROM " + bak + "? THE TWO CHANGE PLACES (Y/N) ";
  if (!ask_yes(10, question.c_str())) return;
  const uint16_t before = recordCount();
  std::string error;
  if (!postal::putBackFromBackup(path, error)) {
    notice((" NOT PUT BACK: " + upper(error) + " ").c_str(), 4000);
    return;
  }
  // Tags are record numbers: they hold while the records are the same in
  // number (standardizing never adds or drops one), not after a delete.
  const bool untagged = tagList.count > 0 && recordCount() != before;
  if (untagged) clearTags();
  notice((" " + list + " PUT BACK - THE STANDARDIZED LIST IS NOW " + bak + (untagged ? " - TAGS CLEARED " : " "))
             .c_str(),
         3000);
}

using MenuAction = void (*)();
// Choice 1-11 in item order.
static constexpr MenuAction kMenuActions[] = {
    addAddress,       // 1 add the address on screen by the insert order
    mailListBrowser,  // 2 view, get, tag, delete
    rawView,          // 3 the list file in the text viewer
    changeList,       // 4 another list
    createMailList,   // 5 a new list
    byDate,           // 6 new addresses at the end
    alphabetically,   // 7 new addresses in alphabetical order
    importAddresses,  // 8 addresses from a CSV or vCard file
    checkMailListAddresses,  // 9 (C) check the addresses, offer to standardize them
    untagAll,                // 10 (U) every tag cleared, after a question
    putBackStandardized,     // 11 (B) the list from before standardizing, after a question
};
constexpr int kMenuItems = sizeof kMenuActions / sizeof kMenuActions[0];

// Puts files_only back however the selection ends.
struct FilesOnly {
  int16_t saved = files_only;
  FilesOnly() { files_only = 1; }
  ~FilesOnly() { files_only = saved; }
};

}  // namespace

void mailListMenu(int item) {
  save_under(kMailListMenu, 1);
  const int choice = menu_choose(kMailListMenu, item);
  restore_under(kMailListMenu, 1);
  if (choice < 1 || choice > kMenuItems) return;
  const std::string before = currentName();
  kMenuActions[choice - 1]();
  // Adding, checking, untagging and putting back never change which list is current.
  if (choice == 1 || choice >= 8) return;
  if (strcasecmp(before.c_str(), currentName().c_str()) != 0) clearTags();
}

bool chooseMailList() {
  const std::string mask = programDir() + "*.ML";
  const char* chosen = nullptr;
  {
    FilesOnly only;
    chosen = select_file(" SELECT NEW MAIL LIST ", mask.c_str(), 0);
  }
  if (chosen == nullptr) return false;
  // A Linux file name may be longer than the setup's field, or be no name
  // the record layer would open: refuse it rather than cut it.
  if (std::strlen(chosen) > kListNameChars || !listNameUsable(chosen)) {
    notice(" THAT FILE NAME IS TOO LONG FOR A MAIL LIST (12 CHARACTERS AT MOST) ", 3000);
    return false;
  }
  std::memset(setup.mailListName, 0, sizeof setup.mailListName);
  std::memcpy(setup.mailListName, chosen, std::strlen(chosen));
  redrawStatusPanel();
  return true;
}

void createMailList() {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, 13, 0, " ENTER VALID FILENAMES ONLY: EG: SOUTHERN ", 1);
  msg_box(0, 15, 0, " I WILL ADD THE '.ML' FILE EXTENSION ", 1);
  screen_style.back_color = 1;
  char typed[kTypedNameChars + 1] = {};
  int length = -1;
  try {
    length = prompt_line(kNameWindow, " ENTER FIRST 8 CHARS OF NEW MAIL LIST FILE NAME ", typed,
                         kTypedNameChars, 1);
  } catch (...) {
    msg_box_close();
    msg_box_close();
    restoreColours();
    throw;
  }
  msg_box_close();
  msg_box_close();
  restoreColours();
  if (length <= 0) return;
  const ListResult result = createListFile(typed);
  presentListResult(result);
  if (result == ListResult::Created) redrawStatusPanel();
}
