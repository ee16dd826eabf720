/*
 * Shapes values into fixed-column text and puts finished export files on disk. Callers join the
 * fields into lines, collect these with AddLine in an ExportText and pass the whole text to
 * WriteExportFile, so nothing reaches the disk while lines are still being built. A file error is
 * not returned to the caller but goes to RuntimeError with its code and the file's name.
 */
#include "export/export_text.h"

#include <cerrno>
#include <cstdlib>

#include "platform/exit_path.h"
#include "platform/files.h"
#include "rules/locator.h"

namespace {

constexpr size_t kMaxPadded = 14;

}  // namespace

std::string PadRight(std::string_view text, int width) {
  std::string out(text);
  // "001" with width 3 becomes "001 ", so the column gap is already included. With width 14 the
  // second condition stops at 14 instead of 15.
  while (static_cast<int>(out.size()) <= width && out.size() < kMaxPadded)
    out += ' ';
  if (out.size() > kMaxPadded)
    out.resize(kMaxPadded);
  return out;
}

std::string ShortDate(std::string_view date) {
  // Filled first because substr throws when its start lies past the end of a short date.
  std::string d = FilledTo(date, 6);
  return d.substr(0, 2) + "-" + d.substr(2, 2) + "-" + d.substr(4);
}

std::string RightAligned(long long value, int width) {
  return RightAlignedText(std::to_string(value), width);
}

std::string RightAlignedText(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width)
    out.insert(0, width - out.size(), ' ');
  return out;
}

std::string FilledTo(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width)
    out.append(width - out.size(), ' ');
  return out;
}

bool ParseWholeNumber(std::string_view text, long* value) {
  *value = 0;
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return false;
  std::string digits(
      text.substr(first, text.find_last_not_of(' ') - first + 1));
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  long parsed = std::strtol(digits.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE)
    return false;
  *value = parsed;
  return true;
}

std::string ReceivedLocator(const QsoRecord& qso) {
  std::string exchange = qso.exchange.Get();
  if (exchange.size() >= 6 && IsValidLocator(exchange))
    return exchange.substr(0, 6);
  std::string number = qso.number_received.Get();
  // "001JO91AB" gives "JO91AB". The length test comes first so that substr has six characters to
  // take.
  if (number.size() >= 9 && IsValidLocator(number.substr(3, 6)))
    return number.substr(3, 6);
  return "";
}

void AddLine(ExportText* out, std::string_view line) {
  out->data.append(line);
  out->data += "\r\n";
  ++out->lines;
}

void WriteExportFile(const std::string& name, const ExportText& text) {
  std::string err;
  if (int code = ReplaceFile(name, text.data, &err))
    RuntimeError(code, name, err);
}

void RemoveExportFile(const std::string& name) {
  if (!FileExists(name))
    return;
  std::string err;
  if (int code = RemoveFile(name, &err))
    RuntimeError(code, name, err);
}
