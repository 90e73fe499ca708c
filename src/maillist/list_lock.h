// list_lock.h - one writer of a mail list at a time. Every change of a list
// (a rewrite through a temporary file, or an append) holds the list's lock
// from reading it to the rename or the last byte; a second writer waits a
// little and then gives up with a message instead of writing over the first.
// Also the checks that a list may be replaced at all.
#pragma once

#include <string>

namespace maillist_detail {

// flock on the list file itself (re-checked after the wait, since a rename
// by the previous holder puts a new file under the name), or on its
// directory while the list does not exist yet. Released when it goes out
// of scope.
struct ListLock {
  int fd = -1;
  bool creating = false;  // the list did not exist: the directory is locked
  ListLock() = default;
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  ~ListLock();
  void release();
};

enum class LockOutcome { Locked, Busy, Failed };

// Takes the lock of the list at path, waiting up to listLockWaitMs for
// another writer to finish. Busy: another writer still holds it; Failed:
// the list or its directory cannot be opened (why says so).
LockOutcome lockList(const std::string& path, ListLock& lock, std::string& why);
extern unsigned listLockWaitMs;  // 5 s; tests shorten it

// Whether an existing list may be changed: not when it is read-only (no
// write permission, or no write bit at all, which counts for root too); and
// not replaced when it has more names than one (hard links, which a rename
// would leave holding the old list). why says which.
enum class Replaceable { Yes, ReadOnly, Linked };
Replaceable replaceable(const std::string& path, std::string& why);

}  // namespace maillist_detail
