// sample_list.cpp - the installed sample list, known by its bytes.
#include "model/sample_list.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace sample_list {
extern const unsigned char kBytes[];
extern const std::size_t kSize;
}  // namespace sample_list

bool isUntouchedSampleList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  bytes.resize(sample_list::kSize + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<std::size_t>(in.gcount()) == sample_list::kSize &&
         std::memcmp(bytes.data(), sample_list::kBytes, sample_list::kSize) == 0;
}
