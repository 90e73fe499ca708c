// safe_file.h - the safe ways to write and open the program's files: a
// temporary file of its own for every rewrite (created exclusively, never
// through a link, every write checked, synced before the rename), the sweep
// of temporary files a killed run left behind, and opening a data file
// without ever blocking on a FIFO or device.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

// The directory part of a path, ending in '/' ("" for a bare name).
std::string directory_of(const std::string& path);

// A temporary file beside its target, named TARGET.brx~PID~XXXXXX so that a
// later run can tell the leftovers of a dead process. Closed and removed when
// it goes out of scope unless it was committed.
struct TempFile {
  int fd = -1;
  std::string path;    // the temporary file
  std::string target;  // the file it will replace
  bool committed = false;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
  void discard();  // close and remove now
};

// Creates the temporary file for target (O_EXCL | O_NOFOLLOW, mode 0644 less
// the umask, or the target's own mode when it exists). False with why set.
bool temp_open(const std::string& target, TempFile& out, std::string& why);

// Writes every byte (EINTR and short writes retried). False on any error,
// errno kept (ENOSPC: the disk is full).
bool write_all(int fd, const void* data, size_t size);

// fsync, a checked close, the old target's owner, group and mode kept, rename
// over the target, and the directory synced. Any failure removes the
// temporary file, leaves the target as it was and sets why.
bool temp_commit(TempFile& temp, std::string& why);

// The whole of data as the new content of target, through temp_open,
// write_all and temp_commit.
bool write_file_atomic(const std::string& target, const std::string& data, std::string& why);

// A write-only stdio stream over fd, for writers that take a FILE*: every
// write goes through write_all, and the first failure's errno is kept for
// close_stream. Closing the stream leaves fd open. Null when out of memory.
std::FILE* write_stream(int fd);

// write_stream over the temporary file: finish it with close_stream before
// temp_commit. Null with why set.
std::FILE* temp_stream(TempFile& temp, std::string& why);

// fflush, the stream's error flag and fclose, each checked: false with errno
// set to the first failed write's (ENOSPC: the disk is full). The stream is
// closed either way.
bool close_stream(std::FILE* stream);

// An unnamed scratch file for reading and writing, in $TMPDIR (else /tmp),
// that nothing of survives the process (O_TMPFILE, or a name unlinked at
// once). -1 with why set.
int scratch_open(std::string& why);

// Removes, in dir, the temporary files (TARGET.brx~PID~XXXXXX) of processes
// that no longer run, and of any process when older than a day; also earlier
// versions' leftovers: BRX.OVL.new.PID and BRX.IMB.new.PID of dead
// processes, and FILE.pdf.XXXXXX holding a PDF untouched for an hour.
// Returns how many it removed.
int sweep_stale_temps(const std::string& dir);

// Opens an existing data file for reading without blocking (O_NONBLOCK, then
// cleared) and refuses anything but a regular file: -1 with why naming the
// file ("NAME is not a regular file", "cannot open NAME: ...").
int open_data_file(const std::string& path, std::string& why);

// The whole of a data file, opened as open_data_file does. False with why
// naming the file when it cannot be opened or read, is not a regular file
// or is empty ("NAME is empty").
bool read_data_file(const std::string& path, std::string& content, std::string& why);

// open_data_file as a stdio stream for reading; null with why set.
std::FILE* open_data_stream(const std::string& path, std::string& why);

// A message for errno of a failed write: "the disk is full" for ENOSPC and
// EDQUOT, strerror otherwise.
std::string write_error_text(int error);

}  // namespace plat
