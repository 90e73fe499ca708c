// print_jobs.h - the envelope print jobs.
#pragma once

// One envelope of the addresses on screen, or the full-size test sheet with
// the envelope drawn on it. False when the printer was not ready or stopped
// taking the job; the user has been told either way.
bool printEnvelopeJob(bool testSheet);
