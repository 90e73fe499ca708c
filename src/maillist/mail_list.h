// mail_list.h - the mail list file: its format, the one open list, reading
// records into the destination address, the key letter index, the tag list,
// and the operations that add to, delete from, rewrite and create lists.
//
// A list is a text file whose first byte is its separator character. Lines
// that begin with it are separator lines; runs of up to six other lines are
// the records. Reading a record copies it into setup.destAddress.
//
// Sections: [SECTION] format, results, open list, key letters, tags, writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] format -------------------------------------------------------------

constexpr int kSeparatorCount = 30;
constexpr uint16_t kMaxRecords = 65534;  // counting stops here
constexpr int kRecordLines = 6;          // a seventh line begins the next record
constexpr int kLineChars = 39;           // an address line keeps this many
constexpr int kReadPiece = 81;           // lines are read in pieces of this many
constexpr int kInsertPiece = 84;         // ... and of this many when inserting
constexpr char kNewListSeparator = '*';  // what the program writes into new lists

// The first byte of every list is one of these.
bool isSeparatorChar(int c);
// A mailListName that names a file beside the program: not empty, no '/',
// no control character, not "." or "..".
bool listNameUsable(const char* name);

// [SECTION] results --------------------------------------------------------------
// Operations report by these codes; presentListResult shows them to the user
// as the program does (a timed white-on-red notice or a help topic).

enum class ListResult {
  Ok,
  Missing,       // the list file cannot be opened
  NotAList,      // empty, or its first byte is not a separator character
  NoRecords,     // only separator lines
  BadListName,   // mailListName is not a bare file name
  Changed,       // another program changed the file while it was open
  ReadError,     // the file could not be read
  CannotWrite,   // the new list could not be written; list unchanged
  Busy,          // another program is changing the list; list unchanged
  ReadOnly,      // the list has no write permission; list unchanged
  Linked,        // the list has other names (hard links); list unchanged
  NothingToAdd,  // the destination address is empty
  BadNewName,    // a new list's name is not a DOS file name
  Exists,        // a new list's file exists and is not empty
  CreateFailed,  // a new list's file could not be created
  Created,       // a new list was made (the one result that is good news)
};

// What the program shows for a result (a notice or a help topic); tests and
// the screens replace these.
struct MailListHooks {
  void (*notice)(const char* text, unsigned ms);  // centred on row 10, white on red
  void (*help)(int topic);                        // help viewer; null shows a notice
  void (*busy)(const char* text);                 // " WAIT - READING ... " box, opened
  void (*busyDone)();                             // ... and closed
};
extern MailListHooks mailListHooks;
// The hooks that draw message boxes (the start values of mailListHooks).
MailListHooks defaultMailListHooks();

// The text of a result's notice (with the list name where it has one), its
// duration, or its help topic; text empty when it has none.
struct ListMessage {
  std::string text;
  unsigned ms = 0;
  int helpTopic = 0;
};
ListMessage listResultMessage(ListResult result);
void presentListResult(ListResult result);

// [SECTION] open list ------------------------------------------------------------

struct MailList {
  int fd = -1;                  // the open list, -1 when none
  char separator = '*';         // the list's first byte when it was last opened
  uint16_t recordCount = 0;
  uint32_t firstSeparatorLine = 0;  // set by readRecord: the run in front of it
  uint32_t lastRecordLine = 0;      // set by readRecord: its last line
  ListResult status = ListResult::Ok;  // why the last open or read failed
};
extern MailList mailList;
// For each letter A-Z: the first record whose key letter it is (0 = none),
// and the record at which the next search for it goes on (0 = none).
extern uint16_t LetterIndex[26];
extern uint16_t LetterCursor[26];

// Opens the current list afresh, checks it, counts it and builds the
// LetterIndex; failures are presented. The record count, 0 when there is
// none to show.
uint16_t openMailList();
// The same without showing anything; mailList.status tells why the count
// is 0 (NoRecords for a list of separator lines only).
uint16_t openMailListQuietly();
void closeMailList();
bool mailListOpen();
// The next record from the current position into setup.destAddress: 1, or
// 0 at the end (or when the list is closed or was changed meanwhile).
int readNextRecord();
// Record n (from 1) into setup.destAddress: 1, or 0 when the list has fewer
// records. Record 0 gives 1 and an empty address. Needs no rescan: the
// records' places are remembered while counting.
int readRecord(uint16_t n);
// False (and the list closed, status Changed) when the open file is no
// longer the one that was counted; the reads above tell the user.
bool mailListUnchanged();

// [SECTION] key letters ------------------------------------------------------------

// Index into line 1 of setup.destAddress of its key character, by
// setup.searchMode (0 first name, 1 last name).
int keyPosition();
// The key letter of setup.destAddress (A-Z), or 0 when it has none.
char keyLetter();
// One press of a letter in the browser: the new current record, or 0 when
// no record has that key letter (the current record stays).
uint16_t letterSearch(char letter);
void resetLetterCursors();

// [SECTION] tags ------------------------------------------------------------------

constexpr int kMaxTags = 300;
enum class TagChange { Tagged, Untagged, Full };

bool isTagged(uint16_t n);
// Tags n, or untags it when it is tagged; the 301st tag is refused.
TagChange toggleTagEntry(uint16_t n);
// Record n was deleted: it leaves the list and later records move up one.
void tagsAfterDelete(uint16_t n);
// " %03d RECORDS TAGGED FOR PRINTING " at cell column 3, row 4, yellow on
// black, not saved; the setup's colours afterwards.
void showTagCount();
// Asks " CLEAR ALL n TAGS? [Y]es [N]o " (white on red, row 10) and clears
// every tag on Y; with no tag says so. True when the tags were cleared.
bool clearAllTagsAsked();

// [SECTION] writing -----------------------------------------------------------------
// Every rewrite writes a temporary file of its own beside the list, syncs it
// and renames it over the list, so the list is always either the old file or
// the new one, whole; every change holds the list's lock (list_lock.h).

// Deletes record n of the open list (the browser's Delete), rewriting the
// file, reopening and recounting it and moving the tags. The list must be
// open and unchanged since it was counted.
ListResult deleteListRecord(uint16_t n);
// Adds setup.destAddress at the end of the current list (creating the file
// when it does not exist); failures are presented.
ListResult appendRecord();
// Adds setup.destAddress in front of the first record whose first line
// sorts after its own; at the end when there is none; failures presented.
ListResult insertRecordAlphabetically();
// A new list's name as typed: 1 to 8 characters valid in a DOS file name.
bool newListNameValid(const char* name);
// Creates name + ".ML" beside the program holding two separator lines and
// makes it the current list. Refuses an existing non-empty file. Nothing
// is presented.
ListResult createListFile(const char* typedName);

// Lets tests stop a rewrite part way: called before each write to the new list
// with the bytes written so far, and at the steps after the last write.
enum class RewriteStep { Write, Sync, Rename, Renamed };
using RewriteProbe = void (*)(RewriteStep step, uint64_t bytesWritten);
extern RewriteProbe rewriteProbe;
extern std::size_t rewriteChunkBytes;  // at most this many bytes per write
