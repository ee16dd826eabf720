// Turns the bytes a terminal sends into keys in the PC form (a character
// code 1-255, or a scan code times 256): xterm, VTE, tmux, rxvt and the
// Linux console forms of the function, cursor and Alt keys, and UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key.
constexpr int kEscTimeoutMs = 50;

struct KeyDecoder {
  std::string pending;  // the start of a sequence not yet complete
  // Set when the terminal reports Alt keys as sequences of their own
  // (xterm's modifyOtherKeys, the kitty keyboard protocol): then ESC and a
  // key are always Esc and that key, however quickly they follow.
  bool unambiguous = false;
};

// Empties the decoder and puts it back in the classic encoding.
void DecoderReset(KeyDecoder* decoder);

// Decodes the bytes read from the terminal, after any pending ones, and
// appends the keys to *keys. The start of an incomplete sequence stays
// pending. Well-formed sequences without a PC key are swallowed.
void DecodeBytes(KeyDecoder* decoder, std::string_view bytes,
                 std::vector<int>* keys);

// True while a lone ESC or part of a sequence waits for more bytes.
bool DecoderWaiting(const KeyDecoder* decoder);

// Called when no byte came for kEscTimeoutMs while DecoderWaiting: a lone
// ESC becomes Esc, ESC [ and ESC O become Alt-[ and Alt-O, and the rest of
// an unfinished sequence is dropped.
void DecoderTimeout(KeyDecoder* decoder, std::vector<int>* keys);
