// Counted strings of fixed capacity: a length byte and at most N
// characters, the layout of every text field of the contest files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text of a counted string of the given capacity; a length byte above
// the capacity reads as the capacity.
inline std::string CountedGet(uint8_t length, const char* text, int capacity) {
  return std::string(text, length > capacity ? capacity : length);
}
// Stores value cut at the capacity and returns the new length byte.
inline uint8_t CountedSet(char* text, int capacity, std::string_view value) {
  size_t n = value.size() > static_cast<size_t>(capacity)
                 ? static_cast<size_t>(capacity)
                 : value.size();
  std::memcpy(text, value.data(), n);
  return static_cast<uint8_t>(n);
}

template <int N>
struct CountedText {
  uint8_t length;
  char text[N];

  // The stored text; a length byte above the capacity reads as the capacity.
  std::string Get() const { return CountedGet(length, text, N); }
  // Stores the text, cut at the capacity.
  void Set(std::string_view value) { length = CountedSet(text, N, value); }
  bool Empty() const { return length == 0; }
};
