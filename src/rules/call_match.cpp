/*
 * Brings a call into the form compared for duplicates, by working through its slashes.
 */
#include "rules/call_match.h"

std::string NormalizeCall(const std::string& call) {
  std::string text = call.substr(0, 14);
  // Backwards, so that an erasure does not shift the positions still to be visited.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] != '/')
      continue;
    size_t p = i + 1;  // positions count from 1
    if (p >= 2 && p <= 4) {
      text.erase(i, 1);
    } else if (p >= 5) {
      text.erase(i);
    }
  }
  return text;
}
