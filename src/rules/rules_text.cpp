/*
 * Turns the text of rules files into numbers, column fields and lines, giving 0 or an empty string
 * for bad fields but ending the program when a file cannot be read.
 */
#include "rules/rules_text.h"

#include "platform/exit_path.h"
#include "platform/files.h"

namespace {
constexpr size_t kMaxLineLength = 255;
constexpr long kNumberLimit = 2147483647L;
}  // namespace

bool ParsePascalNumber(const std::string& text, long* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Empty text, blanks alone or a sign without digits is no number.
  if (i >= text.size())
    return false;
  long n = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + (c - '0');
    // Checked before the sign is applied, so 2147483648 is refused with a minus as well.
    if (n > kNumberLimit)
      return false;
  }
  *value = negative ? -n : n;
  return true;
}

long PascalNumberOrZero(const std::string& text) {
  long value = 0;
  return ParsePascalNumber(text, &value) ? value : 0;
}

std::string Columns(const std::string& text, int first, int count) {
  // Columns count from 1, so `first` must be at least 1.
  size_t from = static_cast<size_t>(first - 1);
  if (from >= text.size())
    return "";
  return text.substr(from, static_cast<size_t>(count));
}

std::vector<std::string> ReadTextFileOrStop(const std::string& name) {
  std::string err;
  std::vector<std::string> lines;
  int rc = ReadTextLines(name, SIZE_MAX, kMaxLineLength, &lines, &err);
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  return lines;
}
