// unique_fd.h - a file descriptor that is closed when it goes out of scope
// (a Ctrl-Break passing through included).
#pragma once

#include <unistd.h>

namespace plat {

struct UniqueFd {
  int fd = -1;
  explicit UniqueFd(int descriptor = -1) : fd(descriptor) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace plat
