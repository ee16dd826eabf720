// What the entry line and Alt-D show of the call database: the values a
// looked-up call gave before, and the search of the file in use.
#pragma once

#include <string>

struct QsoRecord;

// Looks the call up (LookupValues) and shows every value found as
// " value " over the top of the lower area (red, columns 1-56, rows
// 20-25); on the new QSO (new_qso) the exchange becomes the last value.
// Returns whether any line matched. The window, colours and cursor are
// restored.
bool LookupCall(const std::string& call, bool vhf, QsoRecord* qso,
                bool new_qso);
// Alt-D: asks for a text and lists, numbered and 22 to a page, the lines of
// the file in use that contain it; Esc at a page's wait ends the list.
void SearchDatabase();
