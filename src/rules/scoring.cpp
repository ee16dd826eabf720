#include "rules/scoring.h"

#include "contest/band_mode.h"
#include "contest/log_table.h"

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
  // TODO: every QSO is scored again once the rules exist; until then the
  // stored points and multipliers stand, so nothing in the file changes.
  Counters = CounterTable{};
}

// TODO: the partial search window comes with the rules.
void PartialSearch(const std::string&) {}
