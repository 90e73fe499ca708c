// lzw.cpp - the variable-width LZW codec of the built-in barcode font.
//
// The expander runs while the font is downloaded and sends every byte
// straight on; the compressor exists for the generator that builds the
// stored block. Both share one dictionary with a hashed code table.
#include "barcode/lzw.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kTableSize = 18041;      // a prime; the hash probes step through it
constexpr uint16_t kUnused = 0xFFFF;
constexpr int kEndCode = 256;
constexpr int kWidenCode = 257;
constexpr int kFlushCode = 258;
constexpr int kFirstFreeCode = 259;
constexpr int kLastCode = 16382;       // the compressor flushes once it is used
constexpr int kMaxWidth = 14;
constexpr int kStackChars = 4000;      // table characters of one string

struct LzwCodec {
  uint16_t* code = nullptr;    // compressor: code held by a hash slot
  uint16_t* parent = nullptr;  // prefix code, by code (expand) or slot (compress)
  uint8_t* chars = nullptr;    // last character, indexed like parent
  bool ready = false;

  int nextCode = kFirstFreeCode;
  int width = 9;
  int threshold = 511;

  // Bit reader: the byte being read and how many of its bits are left; set
  // once a code needed a byte the source no longer had.
  int inByte = 0;
  int inBits = 0;
  bool pastEnd = false;
  // Bit writer: the byte being filled and how many bits it holds.
  int outByte = 0;
  int outBits = 0;

  uint8_t stack[kStackChars + 1];
};

LzwCodec codec;

void resetDictionary() {
  for (int i = 0; i < kTableSize; ++i) codec.code[i] = kUnused;
  codec.nextCode = kFirstFreeCode;
  codec.width = 9;
  codec.threshold = 511;
}

// Most significant bit first; a source at its end reads as 0xFF bytes. A
// well-formed stream never needs them, so the code they end up in marks the
// stream as broken.
int readCode(ByteSource source, void* context) {
  int value = 0;
  for (int i = 0; i < codec.width; ++i) {
    if (codec.inBits == 0) {
      int b = source(context);
      if (b < 0) {
        codec.pastEnd = true;
        b = 0xFF;
      }
      codec.inByte = b & 0xFF;
      codec.inBits = 8;
    }
    --codec.inBits;
    value = (value << 1) | ((codec.inByte >> codec.inBits) & 1);
  }
  return value;
}

void writeCode(int value, ByteSink sink, void* context) {
  for (int i = codec.width - 1; i >= 0; --i) {
    codec.outByte = (codec.outByte << 1) | ((value >> i) & 1);
    if (++codec.outBits == 8) {
      sink(context, codec.outByte);
      codec.outByte = 0;
      codec.outBits = 0;
    }
  }
}

// The slot of (prefix, c): either free or the one already holding the pair.
int findSlot(int prefix, int c) {
  int slot = (c << 6) ^ prefix;
  const int step = slot == 0 ? 1 : kTableSize - slot;
  for (;;) {
    if (codec.code[slot] == kUnused ||
        (codec.parent[slot] == prefix && codec.chars[slot] == c))
      return slot;
    slot -= step;
    if (slot < 0) slot += kTableSize;
  }
}

// Pushes the string of code onto the stack after the `depth` bytes already
// there, last character first. False when it does not fit.
bool pushString(int code, int& depth) {
  while (code > 255) {
    if (depth >= kStackChars) return false;
    codec.stack[depth++] = codec.chars[code];
    code = codec.parent[code];
  }
  codec.stack[depth++] = static_cast<uint8_t>(code);
  return true;
}

}  // namespace

int lzwOpen(LzwAllocate allocate, LzwRelease release) {
  lzwClose(release);
  codec.code = static_cast<uint16_t*>(allocate(kTableSize * sizeof(uint16_t)));
  codec.parent = static_cast<uint16_t*>(allocate(kTableSize * sizeof(uint16_t)));
  codec.chars = static_cast<uint8_t*>(allocate(kTableSize));
  if (codec.code == nullptr || codec.parent == nullptr || codec.chars == nullptr) {
    lzwClose(release);
    return kLzwNoMemory;
  }
  codec.ready = true;
  return 0;
}

void lzwClose(LzwRelease release) {
  if (codec.code != nullptr) release(codec.code);
  if (codec.parent != nullptr) release(codec.parent);
  if (codec.chars != nullptr) release(codec.chars);
  codec.code = nullptr;
  codec.parent = nullptr;
  codec.chars = nullptr;
  codec.ready = false;
}

LzwSession::LzwSession() : status(lzwOpen(std::malloc, std::free)) {}
LzwSession::~LzwSession() { lzwClose(std::free); }

int lzwExpand(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext) {
  if (!codec.ready) return kLzwNotReady;
  codec.inBits = 0;
  codec.pastEnd = false;

  for (;;) {
    // A fresh dictionary: the first code stands for itself.
    resetDictionary();
    int old = readCode(source, sourceContext);
    if (codec.pastEnd) return kLzwBroken;
    if (old == kEndCode) return kLzwDone;
    if (old > 255) return kLzwBroken;
    sink(sinkContext, old);
    int character = old;

    for (;;) {
      const int code = readCode(source, sourceContext);
      if (codec.pastEnd) return kLzwBroken;
      if (code == kEndCode) return kLzwDone;
      if (code == kFlushCode) break;
      if (code == kWidenCode) {
        if (codec.width >= kMaxWidth) return kLzwBroken;
        ++codec.width;
        continue;
      }
      if (code > codec.nextCode) return kLzwBroken;

      int depth = 0;
      if (code < codec.nextCode) {
        if (!pushString(code, depth)) return kLzwBroken;
      } else {
        // The code being defined right now: the string of old plus its own
        // first character, which is old's first character.
        codec.stack[depth++] = static_cast<uint8_t>(character);
        if (!pushString(old, depth)) return kLzwBroken;
      }
      character = codec.stack[depth - 1];
      while (depth > 0) sink(sinkContext, codec.stack[--depth]);

      if (codec.nextCode > kLastCode) return kLzwBroken;
      codec.parent[codec.nextCode] = static_cast<uint16_t>(old);
      codec.chars[codec.nextCode] = static_cast<uint8_t>(character);
      ++codec.nextCode;
      old = code;
    }
  }
}

int lzwCompress(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext) {
  if (!codec.ready) return kLzwNotReady;
  codec.outByte = 0;
  codec.outBits = 0;

  resetDictionary();
  int prefix = source(sourceContext);
  if (prefix < 0) prefix = kEndCode;  // empty input: the end code twice

  if (prefix != kEndCode) {
    for (int c = source(sourceContext); c >= 0; c = source(sourceContext)) {
      const int slot = findSlot(prefix, c);
      if (codec.code[slot] != kUnused) {
        prefix = codec.code[slot];
        continue;
      }
      codec.code[slot] = static_cast<uint16_t>(codec.nextCode++);
      codec.parent[slot] = static_cast<uint16_t>(prefix);
      codec.chars[slot] = static_cast<uint8_t>(c);
      writeCode(prefix, sink, sinkContext);
      prefix = c;
      if (codec.nextCode > kLastCode) {
        writeCode(kFlushCode, sink, sinkContext);
        resetDictionary();
      } else if (codec.nextCode > codec.threshold) {
        writeCode(kWidenCode, sink, sinkContext);
        ++codec.width;
        codec.threshold = codec.threshold * 2 + 1;
      }
    }
  }
  writeCode(prefix, sink, sinkContext);
  writeCode(kEndCode, sink, sinkContext);
  // A zero code pushes out the last partial byte; what it leaves in the
  // writer is never needed.
  writeCode(0, sink, sinkContext);
  codec.outByte = 0;
  codec.outBits = 0;
  return kLzwDone;
}
