// list_jobs.h - the current mail list printed as envelopes: the summary the
// user confirms, the progress window, one envelope per record, and the
// pieces the label job and the command-line jobs share.
#pragma once

#include <cstdint>
#include <string>

// The summary window (window 10) of a job of `count` records; true when the
// user answers Y (a click or the right button held cancels). listTotal is
// the list's record count for a job of tagged records, 0 for a whole list.
bool confirmListJob(uint16_t count, uint16_t listTotal = 0);
// Its lines, as the window shows them.
std::string listJobSummary(uint16_t count, uint16_t listTotal = 0);

// The print menu's E (every record) and T (only the tagged records, in file
// order whatever the order they were tagged in). ESC between envelopes
// stops the job, and so does a change of the list by another program (the
// counts told); each envelope is followed by a six-second pause. False when
// nothing was printed or the printer failed; the user has been told.
bool printMailListJob(bool taggedOnly);

// [SECTION] shared pieces ---------------------------------------------------------

// Opens the current list for a job: its record count, or 0 with the reason
// shown (help topic 30 missing, 31 not a list, 32 no records).
uint16_t openListForJob();
// True when a key is waiting and it is ESC; other keys are dropped.
bool escapePressed();
// Tells that the current list changed while a job printed it, with how
// many of the announced `what` ("ENVELOPES", "LABELS") were printed: a
// notice, and a line on standard error.
void tellListChanged(unsigned printed, unsigned announced, const char* what);
// The start of an envelope run: the reset, the page set-up and the
// downloads of the current setup.
void startEnvelopeRun();
// One envelope of setup.destAddress and its form feed.
void printEnvelopeRecord();

// Ends a list job however it ends (a Ctrl-Break passes through): the
// message box or progress window put away, the list closed and the job
// finished at the port.
struct ListJobGuard {
  bool boxOpen = false;
  bool windowSaved = false;
  bool finished = false;
  ListJobGuard() = default;
  ListJobGuard(const ListJobGuard&) = delete;
  ListJobGuard& operator=(const ListJobGuard&) = delete;
  ~ListJobGuard();
  // The normal end: true when the printer took the whole job.
  bool finish();
};
