// help_file_fuzz.cpp - the help topic reader on arbitrary bytes: the first
// two input bytes pick the topic, the rest is the help file, read through a
// real stream as the viewer reads it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "viewers/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int topic = (data[0] | (data[1] << 8)) % 64;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "rb");
  if (!f) return 0;
  static HelpTopic t;
  readHelpTopic(f, topic, t);
  std::fclose(f);
  if (t.count < 0 || t.count > kHelpMaxLines) std::abort();
  if (!t.found && t.count != 0) std::abort();
  for (int i = 0; i < t.count; ++i) {
    const std::size_t n = strnlen(t.lines[i], sizeof t.lines[i]);
    if (n > kHelpLineChars) std::abort();
    if (std::memchr(t.lines[i], '\n', n)) std::abort();
  }
  return 0;
}
