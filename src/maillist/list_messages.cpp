// list_messages.cpp - what the user is told about mail list results, and the
// hooks through which it is shown.
#include <cstdio>
#include <cstring>

#include "maillist/mail_list.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

namespace {

struct ResultRow {
  ListResult result;
  const char* text;  // %s is the current list's name; null: nothing to say
  unsigned ms;
  int helpTopic;     // shown instead of the text when the help viewer is there
};

static constexpr ResultRow kResultTable[] = {
    {ListResult::Ok, nullptr, 0, 0},                                              // done
    {ListResult::Missing, " DATABASE FILE %s IS MISSING ", 2000, 0},              // cannot open
    {ListResult::NotAList, " %s IS NOT A MAIL LIST FILE ", 3000, 31},             // bad first byte
    {ListResult::NoRecords, " MAIL LIST FILE IS EMPTY - ADD A NAME ", 4000, 0},   // separators only
    {ListResult::BadListName, " %s IS NOT A MAIL LIST FILE NAME ", 3000, 0},      // damaged setup
    {ListResult::Changed, " MAIL LIST %s WAS CHANGED BY ANOTHER PROGRAM - OPEN IT AGAIN ", 4000,
     0},                                                                          // edited outside
    {ListResult::ReadError, " CANNOT READ MAIL LIST %s ", 3000, 0},               // I/O error
    {ListResult::CannotWrite, " CANNOT CREATE DATABASE FILE! DISK FULL? ", 2000, 0},  // rewrite
    {ListResult::Busy, " MAIL LIST %s IS BEING CHANGED BY ANOTHER PROGRAM - TRY AGAIN ", 4000,
     0},                                                                          // locked
    {ListResult::ReadOnly, " MAIL LIST %s IS READ-ONLY - NOT CHANGED ", 3000, 0},  // no write permission
    {ListResult::Linked, " MAIL LIST %s HAS OTHER NAMES (HARD LINKS) - NOT CHANGED ", 4000,
     0},                                                                          // nlink > 1
    {ListResult::NothingToAdd, nullptr, 0, 0},                                    // empty address
    {ListResult::BadNewName, " USE 1-8 LETTERS, DIGITS OR ! # $ %% & ' ( ) - @ ^ _ ` { } ~ ", 3000,
     0},                                                                          // new list name
    {ListResult::Exists, " THAT FILE ALREADY EXISTS! - NO PROBLEM ", 3000, 0},    // name in use
    {ListResult::CreateFailed, " UNABLE TO CREATE THIS FILE -- DISK FULL? ", 3000, 0},  // new list
    {ListResult::Created, " NEW MAIL LIST FILE: %s WAS CREATED ", 2000, 0},       // new list made
};

void boxNotice(const char* text, unsigned ms) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, 10, 0, text, 1);
  plat::delay_ms(ms);
  msg_box_close();
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

void boxBusy(const char* text) {
  msg_box(0, 10, 0, text, 1);
  plat::delay_ms(300);
}

void boxBusyDone() { msg_box_close(); }

}  // namespace

MailListHooks defaultMailListHooks() { return {boxNotice, nullptr, boxBusy, boxBusyDone}; }

MailListHooks mailListHooks = defaultMailListHooks();

ListMessage listResultMessage(ListResult result) {
  ListMessage m;
  for (const ResultRow& row : kResultTable) {
    if (row.result != result) continue;
    m.ms = row.ms;
    m.helpTopic = row.helpTopic;
    if (row.text != nullptr) {
      char name[sizeof setup.mailListName + 1];
      std::memcpy(name, setup.mailListName, sizeof setup.mailListName);
      name[sizeof setup.mailListName] = '\0';
      for (char* p = name; *p; ++p)  // a damaged name still prints as one line
        if (static_cast<unsigned char>(*p) < 32) *p = '?';
      char text[128];
      std::snprintf(text, sizeof text, row.text, name);
      m.text = text;
    }
  }
  return m;
}

void presentListResult(ListResult result) {
  const ListMessage m = listResultMessage(result);
  if (m.helpTopic != 0 && mailListHooks.help != nullptr) {
    mailListHooks.help(m.helpTopic);
    return;
  }
  if (!m.text.empty() && mailListHooks.notice != nullptr) mailListHooks.notice(m.text.c_str(), m.ms);
}
