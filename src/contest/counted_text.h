// Counted strings of fixed capacity: a length byte and at most N
// characters, the layout of every text field of the contest files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int N>
struct CountedText {
  uint8_t length;
  char text[N];

  // The stored text; a length byte above the capacity reads as the capacity.
  std::string Get() const {
    return std::string(text, length > N ? N : length);
  }
  // Stores the text, cut at the capacity.
  void Set(std::string_view value) {
    size_t n = value.size() > static_cast<size_t>(N) ? N : value.size();
    std::memcpy(text, value.data(), n);
    length = static_cast<uint8_t>(n);
  }
  bool Empty() const { return length == 0; }
  static constexpr int kCapacity = N;
};
