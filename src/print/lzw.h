// lzw.h - the variable-width LZW codec of the built-in barcode font.
#pragma once

// A byte source returns the next byte 0-255, or -1 at the end.
using ByteSource = int (*)(void* context);
using ByteSink = void (*)(void* context, int byte);

// Both return 1 on success (end code read / written and flushed) and -4 when
// the codec is not ready.
int lzwExpand(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext);
int lzwCompress(ByteSource source, void* sourceContext, ByteSink sink, void* sinkContext);
