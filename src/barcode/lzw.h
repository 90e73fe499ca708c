// lzw.h - the variable-width LZW codec of the built-in barcode font.
//
// Codes are 9 to 14 bits wide, written most significant bit first. 256 ends
// the stream, 257 widens the code by one bit, 258 flushes the dictionary;
// 259 is the first code assigned after a reset. The codec has one set of
// tables, taken by lzwOpen and given back by lzwClose.
#pragma once

#include <cstddef>

// A byte source returns the next byte 0-255, or -1 at the end.
using ByteSource = int (*)(void* context);
using ByteSink = void (*)(void* context, int byte);

using LzwAllocate = void* (*)(std::size_t bytes);
using LzwRelease = void (*)(void* block);

constexpr int kLzwDone = 1;          // end code read / written and flushed
constexpr int kLzwNoMemory = -2;     // lzwOpen: a table could not be had
constexpr int kLzwBroken = -3;       // lzwExpand: the stream is damaged
constexpr int kLzwNotReady = -4;     // lzwOpen has not succeeded

// Takes the three tables (90205 bytes). Returns 0, or kLzwNoMemory with
// whatever was obtained already released again (by allocate's partner
// free, so pass matching pairs to lzwOpen and lzwClose).
int lzwOpen(LzwAllocate allocate, LzwRelease release);
void lzwClose(LzwRelease release);

// Both return kLzwDone on success and kLzwNotReady without lzwOpen.
// lzwExpand returns kLzwBroken, having sent what it decoded so far, on a code
// that is not yet defined, a string too long for its stack, a widening past
// 14 bits, a dictionary past its last code or a stream that runs out before
// its end code.
int lzwExpand(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext);
int lzwCompress(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext);

// Opens the codec with malloc and free and closes it when it goes out of
// scope; ok() tells whether the tables were had.
struct LzwSession {
  LzwSession();
  ~LzwSession();
  LzwSession(const LzwSession&) = delete;
  LzwSession& operator=(const LzwSession&) = delete;
  bool ok() const { return status == 0; }
  int status;
};
