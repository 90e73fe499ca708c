// tag_list.cpp - the records tagged for printing: record numbers of the
// current list in the order they were tagged, at most 300.
//
// TagList keeps its numbers as int16_t; record numbers go to 65534, so they
// are stored and compared as their unsigned 16-bit patterns.
#include <cstdio>

#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

namespace {

uint16_t entry(int i) { return static_cast<uint16_t>(tagList.record[i]); }

int findTag(uint16_t n) {
  for (int i = 0; i < tagList.count && i < kMaxTags; ++i)
    if (entry(i) == n) return i;
  return -1;
}

// Takes out entry i, moving the later ones one place forward.
void removeAt(int i) {
  for (int j = i; j + 1 < tagList.count; ++j) tagList.record[j] = tagList.record[j + 1];
  --tagList.count;
  tagList.record[tagList.count] = 0;
}

}  // namespace

bool isTagged(uint16_t n) { return findTag(n) >= 0; }

TagChange toggleTagEntry(uint16_t n) {
  const int at = findTag(n);
  if (at >= 0) {
    removeAt(at);
    return TagChange::Untagged;
  }
  if (tagList.count >= kMaxTags) return TagChange::Full;
  tagList.record[tagList.count++] = static_cast<int16_t>(n);
  return TagChange::Tagged;
}

void tagsAfterDelete(uint16_t n) {
  const int at = findTag(n);
  if (at >= 0) removeAt(at);
  for (int i = 0; i < tagList.count; ++i)
    if (entry(i) > n) tagList.record[i] = static_cast<int16_t>(entry(i) - 1);
}

void showTagCount() {
  char text[48];
  std::snprintf(text, sizeof text, " %03d RECORDS TAGGED FOR PRINTING ", tagList.count);
  screen_style.text_color = 14;
  screen_style.back_color = 0;
  msg_box(3, 4, 1, text, 0);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

bool clearAllTagsAsked() {
  if (tagList.count == 0) {
    error_until_key(10, " NO RECORDS WERE TAGGED! ");
    return false;
  }
  char text[48];
  std::snprintf(text, sizeof text, " CLEAR ALL %d TAGS? [Y]es [N]o ", tagList.count);
  if (!ask_yes(10, text)) return false;
  clearTags();
  return true;
}
