// sample_list.cpp - the installed sample list, known by its bytes.
#include "model/sample_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/safe_file.h"

namespace sample_list {
extern const unsigned char kBytes[];
extern const std::size_t kSize;
}  // namespace sample_list

bool isUntouchedSampleList(const std::string& path) {
  // Up to one byte more than the sample, so that a longer file is told.
  std::string refused;
  const int fd = plat::open_data_file(path, refused);
  if (fd < 0) return false;
  std::string bytes(sample_list::kSize + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == sample_list::kSize && std::memcmp(bytes.data(), sample_list::kBytes, sample_list::kSize) == 0;
}
