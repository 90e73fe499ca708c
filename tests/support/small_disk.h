// small_disk.h - a full disk for tests: a 64 KB tmpfs mounted on a scratch
// directory, filled up on request and unmounted when the test ends. Mounting
// needs root (the CI runs the tests as root); elsewhere available() is
// false and the test skips with a message.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

class SmallDisk {
 public:
  SmallDisk() {
    if (geteuid() == 0 && !dir_.path().empty())
      mounted_ = mount("brevix-test", dir_.path().c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool available() const { return mounted_; }
  static const char* skipReason() { return "a full disk needs a tmpfs mount, which needs root: skipped"; }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Takes every free byte with a file of its own.
  void fill() const {
    const int fd = open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    while (fd >= 0 && write(fd, block, sizeof block) > 0) {
    }
    while (fd >= 0 && write(fd, block, 1) > 0) {
    }
    if (fd >= 0) close(fd);
  }

  // The names in the directory other than those given: what a failed write left.
  std::string leftovers(std::initializer_list<std::string> expected) const {
    std::string extra;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      bool known = name == "filler";
      for (const std::string& x : expected) known = known || name == x;
      if (!known) extra += name + " ";
    }
    return extra;
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
};
