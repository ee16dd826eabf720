// Small text helpers shared by the layers. Upper case is that of the plain
// ASCII letters, the only ones the contest files and the call signs hold;
// every other byte (the code page's letters among them) stays as it is,
// whatever the locale.
#pragma once

#include <string>
#include <string_view>

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = UpperAscii(c);
  return upper;
}

// The text with every blank left out.
inline std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ')
      out += c;
  }
  return out;
}

// Whether the text is one or more of the digits 0-9 and nothing else.
inline bool AllDigits(std::string_view text) {
  if (text.empty())
    return false;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}
