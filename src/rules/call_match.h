// How calls are compared: for duplicates without portable suffixes, and
// against the wildcard patterns of special stations and DXCC prefixes.
#pragma once

#include <string>
#include <string_view>

// The call as compared for duplicates (at most 14 characters): a "/" at
// position 2 to 4 is dropped, one from position 5 on cuts the call there.
// SP1ABC/P becomes SP1ABC, DL/SP1ABC becomes DLSP1ABC.
std::string NormalizeCall(const std::string& call);
// The same length and at every position "*" or the same character
// (case-sensitive); two empty texts match.
// Inline: scoring compares every QSO with hundreds of patterns.
inline bool MatchPattern(std::string_view call, std::string_view pattern) {
  if (call.size() != pattern.size())
    return false;
  for (size_t i = 0; i < call.size(); ++i) {
    if (pattern[i] != '*' && pattern[i] != call[i])
      return false;
  }
  return true;
}
