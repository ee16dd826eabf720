#include "rules/call_match.h"

std::string NormalizeCall(const std::string& call) {
  std::string text = call.substr(0, 14);
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] != '/') continue;
    size_t p = i + 1;  // positions count from 1
    if (p >= 2 && p <= 4) {
      text.erase(i, 1);
    } else if (p >= 5) {
      text.erase(i);
    }
  }
  return text;
}

bool MatchPattern(const std::string& call, const std::string& pattern) {
  if (call.size() != pattern.size()) return false;
  for (size_t i = 0; i < call.size(); ++i) {
    if (pattern[i] != '*' && pattern[i] != call[i]) return false;
  }
  return true;
}
