// compose.h - one envelope as a PCL stream: page set-up, job downloads, line
// metrics and the composition itself.
#pragma once

#include <cstdint>

struct SlotMetric {
  int16_t lineHeight;  // dots, the font's cell height x the slot's spacing
  int16_t baseline;    // dots from a line's top to its baseline
};
extern SlotMetric slotMetrics[5];

void sendPageSetup();
void loadJobResources();
void computeSlotMetrics();
void composeEnvelope(bool testSheet);
