// Duplicates, QSO points and the per-mode totals.
#pragma once

#include <string>

struct CounterTable {
  int qsos[4] = {};    // by ModeIndex 1-3
  long points[4] = {};
};
extern CounterTable Counters;

void ScoringReset();
// Whether the call was worked before on the band (and mode); draws the
// worked-before window below the log window.
bool IsDuplicate(const std::string& call, const std::string& band_label,
                 const std::string& mode_letter);
// Scores slot `current`: points, multiplier, number and totals.
void ScoreQso(bool is_duplicate);
// Scores every logged QSO again in order and rebuilds the totals.
void RescoreLog();
// Alt-P: lists the logged QSOs whose call contains the text.
void PartialSearch(const std::string& text);
