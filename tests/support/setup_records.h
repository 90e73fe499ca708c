// setup_records.h - Setup records and setup files for the tests: records
// told apart by their attention lines, a store of twenty of them, and the
// record of a slot read back out of a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "model/setup.h"
#include "model/setup_file.h"

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline ::Setup recordAt(const std::string& file, int slot) {
  ::Setup r;
  std::memcpy(&r, file.data() + setupSlotOffset(slot), sizeof r);
  return r;
}

inline bool sameRecord(const ::Setup& a, const ::Setup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A default record told apart by its attention line.
inline ::Setup marked(const char* attention) {
  ::Setup r = defaultSetupRecord();
  std::snprintf(r.attentionLine, sizeof r.attentionLine, "%s", attention);
  return r;
}

// A new setup file at path whose slot n says "SLOT n" in its attention line.
inline void writeMarkedStore(const std::string& path) {
  SetupDescriptions descriptions;
  EXPECT_TRUE(createSetupFile(path, defaultSetupRecord(), descriptions));
  for (int slot = 0; slot < kSetupSlotCount; ++slot)
    EXPECT_TRUE(writeSetupSlot(path, descriptions, slot, marked(("SLOT " + std::to_string(slot)).c_str())));
}
