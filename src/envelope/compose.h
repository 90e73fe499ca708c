// compose.h - one envelope as a PCL stream: page set-up, job downloads, line
// metrics and the composition itself.
#pragma once

#include <cstdint>

struct SlotMetric {
  int16_t lineHeight;  // dots, the font's cell height x the slot's spacing
  int16_t baseline;    // dots from a line's top to its baseline
};
extern SlotMetric slotMetrics[5];

// The page set-up of an envelope job; it also tells the port that the job's
// pages are envelopes (plat::printer_set_job_page).
void sendPageSetup();
void loadJobResources();
void computeSlotMetrics();
void composeEnvelope(bool testSheet);
