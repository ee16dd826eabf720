// The terminal key decoder on any byte stream, cut at any points: it never
// reads outside its input, its pending part stays short, and every key it
// gives is a character or an extended key.
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte chooses where the stream is cut into reads.
  size_t step = 1 + data[0] % 16;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  KeyDecoder decoder;
  DecoderReset(&decoder);
  std::vector<int> keys;
  for (size_t i = 0; i < bytes.size(); i += step) {
    DecodeBytes(&decoder, bytes.substr(i, step), &keys);
    if (decoder.pending.size() > 64)
      __builtin_trap();
    if (data[0] & 0x80 && DecoderWaiting(&decoder))
      DecoderTimeout(&decoder, &keys);
  }
  DecoderTimeout(&decoder, &keys);
  if (DecoderWaiting(&decoder))
    __builtin_trap();
  for (int key : keys) {
    if (key <= 0 || (key > 255 && (key & 0xFF) != 0) || key > 0xFF00)
      __builtin_trap();
  }
  return 0;
}
