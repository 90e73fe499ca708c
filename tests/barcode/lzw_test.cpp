// lzw_test.cpp - the LZW codec: the stored barcode font block, round trips,
// the widening and flush codes, hand-built streams and damaged ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "barcode_font_builder.h"
#include "barcode/lzw.h"
#include "resources/barcode_font_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Reader {
  const Bytes* bytes;
  std::size_t pos = 0;
};
int readByte(void* context) {
  auto* r = static_cast<Reader*>(context);
  return r->pos < r->bytes->size() ? (*r->bytes)[r->pos++] : -1;
}
void writeByte(void* context, int byte) {
  ASSERT_GE(byte, 0);
  ASSERT_LE(byte, 255);
  static_cast<Bytes*>(context)->push_back(static_cast<uint8_t>(byte));
}

struct Expanded {
  int status;
  Bytes out;
  std::size_t consumed;
};

Expanded expand(const Bytes& codes) {
  LzwSession session;
  EXPECT_TRUE(session.ok());
  Reader r{&codes};
  Expanded e{0, {}, 0};
  e.status = lzwExpand(readByte, &r, writeByte, &e.out);
  e.consumed = r.pos;
  return e;
}

Bytes compress(const Bytes& input) {
  LzwSession session;
  EXPECT_TRUE(session.ok());
  Reader r{&input};
  Bytes out;
  EXPECT_EQ(lzwCompress(readByte, &r, writeByte, &out), kLzwDone);
  EXPECT_EQ(r.pos, input.size());
  return out;
}

Bytes storedCodes() { return Bytes(barcodeFontBlock + 2, barcodeFontBlock + barcodeFontBlockSize); }

// Deterministic bytes that compress poorly, so the dictionary fills fast
// with short strings.
Bytes noise(std::size_t size, uint32_t seed) {
  Bytes b(size);
  for (auto& v : b) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  return b;
}

// Packs (code, width) pairs most significant bit first, the last byte
// padded with zero bits.
Bytes pack(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  int acc = 0, bits = 0;
  for (auto [code, width] : codes) {
    for (int i = width - 1; i >= 0; --i) {
      acc = (acc << 1) | ((code >> i) & 1);
      if (++bits == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = bits = 0;
      }
    }
  }
  if (bits) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return out;
}

// Reads a compressed stream code by code, following its width changes:
// the number of data codes before each control code tells when the
// compressor widened and flushed.
struct StreamShape {
  std::vector<std::size_t> widenAfter;  // data codes since the last flush
  std::vector<std::size_t> flushAfter;
  std::vector<int> widthAtFlush;
  std::vector<int> firstCodeAfterFlush;
  int finalWidth = 0;
  bool ended = false;
};
StreamShape shapeOf(const Bytes& stream) {
  StreamShape s;
  std::size_t bitPos = 0, dataCodes = 0;
  int width = 9;
  bool afterFlush = false;
  while ((bitPos + width) <= stream.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bitPos)
      code = (code << 1) | ((stream[bitPos / 8] >> (7 - bitPos % 8)) & 1);
    if (afterFlush) {
      s.firstCodeAfterFlush.push_back(code);
      afterFlush = false;
    }
    if (code == 256) {
      s.ended = true;
      break;
    }
    if (code == 257) {
      s.widenAfter.push_back(dataCodes);
      ++width;
    } else if (code == 258) {
      s.flushAfter.push_back(dataCodes);
      s.widthAtFlush.push_back(width);
      dataCodes = 0;
      width = 9;
      afterFlush = true;
    } else {
      ++dataCodes;
    }
  }
  s.finalWidth = width;
  return s;
}

// Data codes written up to the one that assigns `code`: the first code
// written goes with the assignment of 259.
constexpr std::size_t codesThatAssign(int code) { return static_cast<std::size_t>(code - 259 + 1); }

TEST(LzwStoredBlock, ExpandsToTheBarcodeFontAndStopsAtTheEndCode) {
  const Bytes font = buildBarcodeFont();
  ASSERT_EQ(font.size(), kBarcodeFontBytes);
  EXPECT_EQ(barcodeFontBlock[0] | (barcodeFontBlock[1] << 8), static_cast<int>(font.size()));

  const Bytes codes = storedCodes();
  const Expanded e = expand(codes);
  EXPECT_EQ(e.status, kLzwDone);
  EXPECT_EQ(e.out, font);
  EXPECT_EQ(std::string(e.out.begin(), e.out.begin() + 6), "\x1b)s96W");
  // The last byte only carries the padding of the final flush.
  EXPECT_EQ(e.consumed, codes.size() - 1);
}

TEST(LzwStoredBlock, IsWhatTheCompressorMakesOfTheFont) {
  const Bytes codes = compress(buildBarcodeFont());
  EXPECT_EQ(codes, storedCodes());
  const StreamShape shape = shapeOf(codes);
  EXPECT_TRUE(shape.ended);
  ASSERT_EQ(shape.widenAfter.size(), 1u) << "the font widens the code once";
  EXPECT_EQ(shape.widenAfter[0], codesThatAssign(511));
  EXPECT_EQ(shape.finalWidth, 10);
  EXPECT_TRUE(shape.flushAfter.empty());
}

TEST(LzwCodec, RoundTripsInputsOfEveryShape) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "TO WHOM IT MAY CONCERN, 1234 MAIN ST ";
  Bytes allValues;
  for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<uint8_t>(v));
  const struct Case {
    const char* name;
    Bytes input;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"two equal bytes", {0x00, 0x00}},
      {"a run of one byte", Bytes(3000, 0xFF)},
      {"every byte value", allValues},
      {"repetitive text", Bytes(text.begin(), text.end())},
      {"noise past one flush", noise(60000, 7)},
      {"noise past two flushes", noise(110000, 99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes codes = compress(c.input);
    const Expanded e = expand(codes);
    EXPECT_EQ(e.status, kLzwDone);
    EXPECT_EQ(e.out, c.input);
  }
}

TEST(LzwCodec, FlushesAfterCode16382AndResumesAtNineBits) {
  const Bytes input = noise(110000, 99);
  const StreamShape shape = shapeOf(compress(input));
  ASSERT_TRUE(shape.ended);
  ASSERT_GE(shape.flushAfter.size(), 2u);
  for (std::size_t i = 0; i < shape.flushAfter.size(); ++i) {
    EXPECT_EQ(shape.flushAfter[i], codesThatAssign(16382));
    EXPECT_EQ(shape.widthAtFlush[i], 14);
    // The first code after a flush is read at 9 bits and is a plain byte.
    EXPECT_LT(shape.firstCodeAfterFlush[i], 256);
  }
  // Five widenings per dictionary: 9 to 14 bits, at the same points each time.
  ASSERT_GE(shape.widenAfter.size(), 10u);
  const std::size_t expected[5] = {codesThatAssign(511), codesThatAssign(1023),
                                   codesThatAssign(2047), codesThatAssign(4095),
                                   codesThatAssign(8191)};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(shape.widenAfter[i], expected[i % 5]);
}

// Streams built by hand, nine bits unless widened.
TEST(LzwExpand, FollowsHandBuiltStreams) {
  const struct Case {
    const char* name;
    std::vector<std::pair<int, int>> codes;
    std::string expected;
  } cases[] = {
      {"end code only", {{256, 9}}, ""},
      {"literals", {{'A', 9}, {'B', 9}, {256, 9}}, "AB"},
      {"first assigned code is 259", {{'A', 9}, {'B', 9}, {259, 9}, {256, 9}}, "ABAB"},
      {"code defined by itself", {{'A', 9}, {259, 9}, {256, 9}}, "AAA"},
      {"code defined by itself, twice", {{'A', 9}, {259, 9}, {260, 9}, {256, 9}}, "AAAAAA"},
      {"string plus its first character", {{'A', 9}, {'B', 9}, {259, 9}, {261, 9}, {256, 9}},
       "ABABABA"},
      {"flush restarts at 259", {{'A', 9}, {'B', 9}, {258, 9}, {'C', 9}, {'D', 9}, {259, 9}, {256, 9}},
       "ABCDCD"},
      {"widen then ten bits", {{'A', 9}, {257, 9}, {'B', 10}, {259, 10}, {256, 10}}, "ABAB"},
      {"flush returns to nine bits",
       {{'A', 9}, {257, 9}, {258, 10}, {'C', 9}, {'C', 9}, {256, 9}}, "ACC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expanded e = expand(pack(c.codes));
    EXPECT_EQ(e.status, kLzwDone);
    EXPECT_EQ(std::string(e.out.begin(), e.out.end()), c.expected);
  }
}

TEST(LzwExpand, StopsCleanlyOnBrokenStreams) {
  std::vector<std::pair<int, int>> widenTooFar = {{'A', 9}};
  for (int w = 9; w <= 14; ++w) widenTooFar.push_back({257, w});
  const struct Case {
    const char* name;
    Bytes stream;
    std::string sentFirst;  // what is decoded before the fault
  } cases[] = {
      {"empty source", {}, ""},
      {"no end code", pack({{'A', 9}, {'B', 9}}), "AB"},
      {"code beyond the next free one", pack({{'A', 9}, {'B', 9}, {300, 9}, {256, 9}}), "AB"},
      {"first code is not a byte", pack({{300, 9}, {256, 9}}), ""},
      {"widening past 14 bits", pack(widenTooFar), "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expanded e = expand(c.stream);
    EXPECT_EQ(e.status, kLzwBroken);
    EXPECT_EQ(std::string(e.out.begin(), e.out.end()), c.sentFirst);
  }
}

TEST(LzwExpand, TruncatedFontBlockSendsOnlyAPrefixOfTheFont) {
  const Bytes font = buildBarcodeFont();
  const Bytes codes = storedCodes();
  for (std::size_t cut = 0; cut + 1 < codes.size(); ++cut) {
    const Expanded e = expand(Bytes(codes.begin(), codes.begin() + cut));
    ASSERT_EQ(e.status, kLzwBroken) << "cut at " << cut;
    ASSERT_LE(e.out.size(), font.size());
    ASSERT_TRUE(std::equal(e.out.begin(), e.out.end(), font.begin())) << "cut at " << cut;
  }
}

TEST(LzwExpand, StringLongerThanTheStackIsABrokenStream) {
  // A run of one byte makes strings one longer per code; this one needs a
  // string of more than 4000 bytes.
  const std::size_t run = 4005u * 4006u / 2;
  const Bytes input(run, 'x');
  const Expanded e = expand(compress(input));
  EXPECT_EQ(e.status, kLzwBroken);
  EXPECT_LT(e.out.size(), run);
  EXPECT_EQ(std::string(e.out.begin(), e.out.end()), std::string(e.out.size(), 'x'));
}

TEST(LzwExpand, GarbageNeverRunsAway) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const Expanded e = expand(noise(64 + seed, seed));
    EXPECT_TRUE(e.status == kLzwDone || e.status == kLzwBroken) << "seed " << seed;
  }
}

// Allocators that run out after a given number of tables.
int allocationsLeft = 0;
int liveBlocks = 0;
void* limitedAllocate(std::size_t bytes) {
  if (allocationsLeft-- <= 0) return nullptr;
  ++liveBlocks;
  return std::malloc(bytes);
}
void countedRelease(void* block) {
  --liveBlocks;
  std::free(block);
}

TEST(LzwOpen, FailingAllocationLeavesTheCodecNotReady) {
  const Bytes codes = storedCodes();
  for (int granted = 0; granted < 3; ++granted) {
    SCOPED_TRACE(granted);
    allocationsLeft = granted;
    liveBlocks = 0;
    EXPECT_EQ(lzwOpen(limitedAllocate, countedRelease), kLzwNoMemory);
    EXPECT_EQ(liveBlocks, 0) << "the tables obtained are given back";
    Reader r{&codes};
    Bytes out;
    EXPECT_EQ(lzwExpand(readByte, &r, writeByte, &out), kLzwNotReady);
    EXPECT_EQ(lzwCompress(readByte, &r, writeByte, &out), kLzwNotReady);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(r.pos, 0u);
  }
  allocationsLeft = 3;
  ASSERT_EQ(lzwOpen(limitedAllocate, countedRelease), 0);
  EXPECT_EQ(liveBlocks, 3);
  lzwClose(countedRelease);
  EXPECT_EQ(liveBlocks, 0);
  Reader r{&codes};
  Bytes out;
  EXPECT_EQ(lzwExpand(readByte, &r, writeByte, &out), kLzwNotReady);
}

}  // namespace
