// Duplicates, QSO points, the per-mode totals and the worked-before window.
#pragma once

#include <cstdint>
#include <string>

#include "rules/call_match.h"

struct QsoRecord;

// The lower area below the log window that the worked-before window, the
// partial search, the database lookup and the command listings share.
constexpr int kWorkedX1 = 1, kWorkedY1 = 20, kWorkedX2 = 61, kWorkedY2 = 25;

// One row per ModeIndex.
struct ModeCounter {
  uint16_t qso_count = 0;    // logged QSOs of the mode
  int32_t points_total = 0;  // the sum of their points
};
struct CounterTable {
  ModeCounter modes[4];  // 1 SSB, 2 CW, 3 FM; 0 unused
};
extern CounterTable Counters;

void ScoringReset();

// What is done when a dupe is found: the app stops the keyer and queues the
// dupe message. None by default.
void SetDupeReaction(void (*reaction)());

// Whether the call was worked before on the band (and mode) among slots 1
// to current - 1; redraws the worked-before window and runs the dupe
// reaction for each duplicate.
bool IsDuplicate(const std::string& call, const std::string& band_label,
                 const std::string& mode_letter);
// Sets *points from the first special station matching the call; with no
// match, under the Call, Exchange and None fields, to the ordinary points.
// FM keeps *points either way. Returns whether a special station matched.
bool SpecialStationPoints(const std::string& call, int mode, int16_t* points);
// Scores slot `current` in the current band and mode: points, multiplier,
// number and totals; a correction (current < next_qso) re-scores the log.
void ScoreQso(bool is_duplicate);
// Scores every logged QSO again in order, rebuilds the multiplier lists and
// the points totals. Returns the band of the last QSO (0 for none or an
// unknown label), which the caller makes the current band.
int RescoreLog();
// Recounts slots 1 to next_qso - 1: each mode's QSOs and points, and each
// band's multiplier count as the QSOs of the band with a multiplier.
// Returns the highest points of any QSO (the longest distance on VHF).
int RecountLog(int next_qso);
// Alt-P: lists the logged QSOs whose call contains the fragment.
void PartialSearch(const std::string& fragment);
