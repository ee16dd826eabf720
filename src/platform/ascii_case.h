// Upper case of the plain ASCII letters, the only ones the contest files and
// the call signs hold; every other byte (the code page's letters among them)
// stays as it is, whatever the locale.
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
