// mail_list_menu.h - the mail list menu: add the address on screen, browse,
// look at the raw file, change or create the current list, and the order in
// which new addresses go into it.
#pragma once

#include "maillist/mail_list.h"
#include "menus/browser.h"
#include "model/setup.h"

// Opens the menu on item `item` (1-11: 1-7, I, C, U, B) and carries out one choice. The tag
// list is emptied when the choice leaves another list current (names
// compared ignoring case).
void mailListMenu(int item);

// The redraws the menu asks of the main screen, which lives above this
// folder: the whole main screen after the raw view, the status panel after
// a change of list or order. The main loop points them at its own; null
// draws nothing.
struct MailListMenuScreens {
  void (*redrawMainScreen)();
  void (*redrawStatusPanel)();
};
extern MailListMenuScreens mailListMenuScreens;

// Item 4: the file selector over the lists' directory; a chosen list
// becomes mailListName. False when the user cancelled or the name cannot
// be a list name.
bool chooseMailList();
// Item 5: asks for a new list's name and creates it, or says why not.
void createMailList();
// Item 8: a CSV or vCard file's addresses into the current list, by the
// insert order, in one rewrite; a summary of what was done, or why not.
void importAddresses();

// The destination address into the current list by the setup's insert
// order (the menu's item 1 and the print menu's A and D); failures have
// been shown. A typed destination once in the list is one of its records:
// the browser then replaces it without asking.
inline ListResult addAddressToList() {
  const ListResult result = setup.insertOrder == 1 ? insertRecordAlphabetically() : appendRecord();
  if (result == ListResult::Ok && destinationIsTyped()) typedDestination.held = false;
  return result;
}
