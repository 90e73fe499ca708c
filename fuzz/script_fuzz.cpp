// script_fuzz.cpp - the headless script reader on arbitrary bytes: it must
// either accept the text or name a bad line, never crash or run away.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<plat::script::Event> events;
  std::string error;
  bool ok = plat::script::parse(text, events, error);
  // A refusal says which line; an acceptance has no message.
  if (ok != error.empty()) std::abort();
  if (!ok && error.compare(0, 5, "line ") != 0) std::abort();
  // No line makes more events than its bytes or its repeat allow.
  if (events.size() > size * static_cast<size_t>(plat::script::kMaxRepeat)) std::abort();
  for (const plat::script::Event& e : events)
    if (e.x < 0 || e.x > 639 || e.y < 0 || e.y > 479 || e.line < 1) std::abort();
  return 0;
}
