// Text pieces shared by the printed log and the export files: padding,
// dates and numbers of the fixed columns, the received locator, and the
// writing of a finished file with CR LF lines.
#pragma once

#include <string>
#include <string_view>

#include "contest/log_table.h"
#include "platform/ascii_text.h"

// The text followed by blanks while its length is width or less, so a text
// of up to width characters comes out width + 1 long and a longer one is
// unchanged; the result is cut at 14 characters, the width of a call.
std::string PadRight(std::string_view text, int width);
// A stored DDMMYY date as DD-MM-YY (the digit pairs as stored).
std::string ShortDate(std::string_view date);
// The value right-aligned in at least width characters; wider values widen
// the field, nothing is cut.
std::string RightAligned(long long value, int width);
// The text right-aligned in at least width characters.
std::string RightAlignedText(std::string_view text, int width);
// The text filled with blanks on the right to at least width characters.
std::string FilledTo(std::string_view text, int width);
// The text read as a whole number, blanks around it allowed; false (and
// *value 0) for anything else.
bool ParseWholeNumber(std::string_view text, long* value);
// The other station's locator of a QSO: its exchange when that is a valid
// Maidenhead locator (the entry line keeps the locator there on VHF and
// UHF), else characters 4 to 9 of number_received when they form one, else
// "".
std::string ReceivedLocator(const QsoRecord& qso);

// The lines of an export file, each ended with CR LF.
struct ExportText {
  std::string data;
  int lines = 0;
};
void AddLine(ExportText* out, std::string_view line = {});

// Writes the whole file anew in the contest directory. A failure ends the
// program with the runtime error naming the file.
void WriteExportFile(const std::string& name, const ExportText& text);
// Removes the file when it exists. A failure ends the program with the
// runtime error naming the file.
void RemoveExportFile(const std::string& name);
