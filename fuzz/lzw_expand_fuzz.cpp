// lzw_expand_fuzz.cpp - the LZW expander on arbitrary code streams, and a
// round trip of arbitrary bytes through the compressor and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "barcode/lzw.h"

namespace {

struct Reader {
  const uint8_t* data;
  std::size_t size, pos;
};
int readByte(void* context) {
  auto* r = static_cast<Reader*>(context);
  return r->pos < r->size ? r->data[r->pos++] : -1;
}
void countByte(void* context, int byte) {
  if (byte < 0 || byte > 255) std::abort();
  ++*static_cast<std::size_t*>(context);
}
void keepByte(void* context, int byte) {
  static_cast<std::vector<uint8_t>*>(context)->push_back(static_cast<uint8_t>(byte));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static LzwSession session;
  if (!session.ok()) std::abort();

  // Whatever the stream, the expander ends with one of its two answers.
  Reader stream{data, size, 0};
  std::size_t sent = 0;
  const int status = lzwExpand(readByte, &stream, countByte, &sent);
  if (status != kLzwDone && status != kLzwBroken) std::abort();
  if (stream.pos > size) std::abort();

  // Short inputs cannot make strings longer than the expander's stack, so
  // they must come back unchanged.
  Reader plain{data, size, 0};
  std::vector<uint8_t> codes;
  if (lzwCompress(readByte, &plain, keepByte, &codes) != kLzwDone) std::abort();
  Reader packed{codes.data(), codes.size(), 0};
  std::vector<uint8_t> back;
  if (lzwExpand(readByte, &packed, keepByte, &back) != kLzwDone) std::abort();
  if (back.size() != size || (size > 0 && std::memcmp(back.data(), data, size) != 0)) std::abort();
  return 0;
}
