// turn_test_envelope.h - a page that shows how envelopes come out of a
// printer: which edge is the stamp end and which is the flap's, so that
// the turn a print queue needs can be seen on paper.
#pragma once

#include <string>

// One envelope of the current setup's size, marked STAMP END at its top
// right, the flap's edge at its top, the return address corner, the bottom
// edge and how the destination turns it (turn, e.g. "TURNED 180 DEGREES").
// False when the printer was not ready or the job failed; the user has been
// told either way.
bool printTurnTestEnvelope(const std::string& turn);
