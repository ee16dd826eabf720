// Duplicates, QSO points, the per-mode totals, and the searches of the log
// that the worked-before window and the partial search show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "rules/call_match.h"

struct QsoRecord;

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

// An earlier QSO of the station asked about.
struct EarlierQso {
  int slot = 0;            // in the own log; 0 for another position's
  int received = -1;       // another position's: its index in Received.qsos
  bool duplicate = false;  // it makes the QSO asked about a dupe
};
// What the dupe query found among slots 1 to current - 1.
struct DupeCheck {
  bool duplicate = false;  // some earlier QSO of the own log makes it a dupe
  // Some QSO another position logged makes it a dupe. The own log is scored
  // by its own QSOs only, so that its points stay what every run gives.
  bool received_duplicate = false;
  // The current band's rules: on HF the earlier QSOs of every band, on VHF
  // only those of the band asked about.
  bool hf = true;
  // The other positions' QSOs in the order received, then the own log's
  // in log order.
  std::vector<EarlierQso> earlier;
};
// Whether the call was worked before on the band (and mode), by this
// position or another one, and the earlier QSOs of the same station;
// changes nothing.
DupeCheck FindDuplicates(const std::string& call, const std::string& band_label,
                         const std::string& mode_letter);
// Sets *points from the first special station matching the call; with no
// match, under the Call, Exchange and None fields, to the ordinary points.
// FM keeps *points either way. Returns whether a special station matched.
bool SpecialStationPoints(const std::string& call, int mode, int16_t* points);
// Scores slot `current` in the current band and mode: points, multiplier,
// number and totals; a correction (current < next_qso) re-scores the log.
struct QsoScore {
  bool multiplier = false;      // it earned one: the entry line marks it
  bool unknown_prefix = false;  // the DXCC table knows no prefix of the call
  // After a correction, the band of the log's latest QSO, on which the
  // station stays; 0 for a new QSO or an unknown label.
  int latest_band = 0;
};
QsoScore ScoreQso(bool is_duplicate);
// Scores every logged QSO again in order, rebuilds the multiplier lists and
// the points totals. Returns the band of the last QSO (0 for none or an
// unknown label), which the caller makes the current band.
int RescoreLog();
// What the logged QSOs add up to: each mode's QSOs and points (a damaged
// mode letter counts in none), each band's QSOs with a multiplier (a
// damaged band label in none), and the highest points of any QSO (the
// longest distance on VHF), never below 0.
struct LogCounts {
  ModeCounter modes[4];
  uint16_t band_multipliers[kBandCount + 1] = {};
  int highest_points = 0;
};
// Counts slots 1 to next_qso - 1 from their records; changes nothing.
LogCounts CountLog(int next_qso);
// The counts as kept: Counters, the bands' multiplier counts and the
// highest points of the slots counted so far.
LogCounts KeptCounts();
// Recounts slots 1 to next_qso - 1 into Counters and each band's multiplier
// count, and forgets every slot counted before. Returns the highest points.
int RecountLog(int next_qso);
// Counts one slot again from its record, without a look at the others: what
// it added when it was last counted is taken back and what it holds now is
// added (a slot not counted yet only adds). Call it when a QSO is logged,
// or changed without the log being re-scored; the kept counts then are what
// RecountLog gives.
void RecountSlot(int slot);
// The logged slots (1 to next_qso - 1) whose call contains the fragment, in
// log order; none for an empty fragment.
std::vector<int> PartialMatches(const std::string& fragment);
// The same among the other positions' QSOs: indexes in Received.qsos.
std::vector<int> ReceivedPartialMatches(const std::string& fragment);
