#include "rules/scoring.h"

#include "core/band_mode.h"
#include "core/qso_log.h"

CounterTable Counters;

void ScoringReset() { Counters = CounterTable{}; }

// TODO: the duplicate check and the worked-before window come with the
// rules; until then no QSO is a duplicate.
bool IsDuplicate(const std::string&, const std::string&, const std::string&) {
  return false;
}

// TODO: points and multipliers come with the rules; until then a QSO
// scores 0 and earns no multiplier.
void ScoreQso(bool) {
  QsoRecord& q = CurrentQso();
  q.points = 0;
  q.multiplier.Set("");
  q.number.Set(SlotNumberText(Log.current));
}

void RescoreLog() {
  Counters = CounterTable{};
  for (int n = 1; n < Log.next_qso; ++n) {
    QsoRecord& q = Slot(n);
    q.points = 0;  // TODO: scored by the rules once they exist
    q.multiplier.Set("");
  }
  if (Log.next_qso > 1) {
    int band = BandFromLabel(Slot(Log.next_qso - 1).band.Get());
    if (band != 0) Current.current_band = band;
  }
}

// TODO: the partial search window comes with the rules.
void PartialSearch(const std::string&) {}
