// The lower area's lists of logged QSOs: the worked-before window the dupe
// check leaves open, and Alt-P's partial search.
#pragma once

#include <string>

struct DupeCheck;

// The lower area below the log window that the worked-before window, the
// partial search, the database lookup and the command listings share.
constexpr int kWorkedX1 = 1, kWorkedY1 = 20, kWorkedX2 = 61, kWorkedY2 = 25;

// Clears the worked-before window to its band rows (HF) or mode rows (VHF)
// and writes each earlier QSO on the row of its band or mode, white until
// the first that makes a dupe and red from there on; on a dupe the call is
// shown in red on the entry line. Another position's QSO is shown with its
// name before it. Keeps the window and cursor.
void DrawWorkedBefore(const DupeCheck& check, const std::string& call);
// The dupe check of the entry line: the query, its window, and on a dupe
// (of this position's log or another's) StopKeyerForDupe. Returns whether
// the call is a dupe in this position's log, which its scoring takes.
bool CheckDuplicate(const std::string& call, const std::string& band_label,
                    const std::string& mode_letter);
// The reaction to a dupe found while the keyer has something to send: the
// keyer stops and sends two blanks and the F9 message instead.
void StopKeyerForDupe();
// Alt-P: lists the logged QSOs whose call contains the fragment, then the
// other positions' ones with their names, five to a page; a key turns the page,
// Esc ends the list.
void PartialSearch(const std::string& fragment);
