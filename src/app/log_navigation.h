// The log navigation and correction keys that the call field hands over:
// the start and end of the log, a jump by number, the search, a logged
// QSO's time and date, and the mode and band of the new QSO or a logged one.
#pragma once

#include <string>

struct QsoRecord;

// Alt-B: with at least 8 logged QSOs, QSO 1 on row 1 with the slots after it.
void ShowLogStart();
// Alt-E: with at least 8 logged QSOs, the new QSO on row 9 below the log.
void ShowLogEnd();
// Alt-1: asks for a number; a logged QSO's number shows it on row 1.
// Anything else changes nothing.
void JumpToQso();
// Alt-S: asks for a text and steps back from the QSO before the current one
// to the first whose number is the text or whose call contains it, or to
// QSO 1.
void SearchLog();
// Whether a QSO matches the search text (upper case): its number without
// blanks is the text, or its call contains a non-empty text.
bool SearchMatches(const QsoRecord& q, const std::string& text);
// Alt-F on a logged QSO: edits its time and date in a box; Esc leaves what
// was not yet taken with Enter. What was taken is written to the .LOG.
void EditTimeDate();
// Alt-F1 (SSB), Alt-F2 (CW), Alt-F3 (FM; only on 50, 144 and 432 MHz): on
// the new QSO the current mode, with the statistics redrawn; on a logged
// QSO its mode and both reports, re-scored and written at once. scan is
// that of the key.
void SetMode(int scan);
// The band one up (up: Alt-F5) or down (Alt-F4) within the band's group
// (1-6 HF, 7-9 VHF/UHF), wrapping round. The new QSO steps the current band
// and redraws the statistics; a logged QSO steps its own band within its
// own group, so a correction never moves it between HF and VHF; it is
// re-scored and written at once.
void StepBand(bool up);
// After a change to a logged QSO: with `rescore` the log is scored again
// (the points and marks shown and the statistics redrawn; the current band
// stays), then the .LOG gets every record that now differs from it, the
// changed QSO's and those whose points or multiplier the re-scoring moved.
void KeepLoggedChanges(bool rescore);
// The band after one step within band's group; a band that is none of the
// nine enters fallback_band's group at its lowest (up) or highest band.
int SteppedBand(int band, bool up, int fallback_band);
