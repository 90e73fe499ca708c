// address_standard_fuzz.cpp - the standard form and the checks of a record
// on arbitrary lines: no more lines come back than went in, no digit of the
// record is lost (house, unit, box and ZIP numbers), standardizing again
// changes nothing, and the checks run on anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/program_dir.h"
#include "platform/platform.h"
#include "postal/address_check.h"
#include "postal/address_standard.h"

namespace {

const postal::Tables& tables() {
  static const postal::Tables* t = [] {
    setProgramDir(plat::executable_directory());  // the build tree holds the tables
    std::string error;
    const postal::Tables* loaded = postal::programTables(error);
    if (loaded == nullptr) std::abort();
    return loaded;
  }();
  return *t;
}

long digits(const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size && lines.size() <= 6; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else if (lines.back().size() < 81)
      lines.back() += static_cast<char>(data[i]);
  }
  if (lines.size() > 6) lines.resize(6);
  const postal::Tables& t = tables();
  const postal::RecordShape shape = postal::shapeOf(t, lines);
  const std::vector<std::string> once = postal::standardRecord(t, lines, shape);
  // A unit may join the delivery line and a domestic country line may go:
  // never more lines, and the record keeps every digit it had.
  if (once.size() > lines.size()) std::abort();
  long before = 0, after = 0;
  for (const std::string& l : lines) before += digits(l);
  for (const std::string& l : once) after += digits(l);
  if (after != before) std::abort();
  if (postal::standardRecord(t, once, postal::shapeOf(t, once)) != once) std::abort();
  postal::CheckState state;
  state.tables = &t;
  std::vector<postal::Finding> found;
  postal::checkRecord(state, 1, lines, found);
  return 0;
}
