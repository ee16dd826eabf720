#include "rules/scoring.h"

#include "contest/band_mode.h"
#include "contest/log_table.h"

CounterTable Counters;

namespace {
void (*DupeReaction)() = nullptr;
}

void ScoringReset() {
  Counters = CounterTable{};
  DupeReaction = nullptr;
}

void SetDupeReaction(void (*reaction)()) { DupeReaction = reaction; }

// TODO: the scoring rules follow.
std::string NormalizeCall(const std::string& call) { return call; }
bool MatchPattern(const std::string& call, const std::string& pattern) {
  return call == pattern;
}
bool IsDuplicate(const std::string&, const std::string&, const std::string&) {
  return false;
}
bool SpecialStationPoints(const std::string&, int, int16_t*) { return false; }

void ScoreQso(bool) {
  QsoRecord& q = CurrentQso();
  q.number.Set(SlotNumberText(Log.current));
}

void RescoreLog() { Counters = CounterTable{}; }

void PartialSearch(const std::string&) {}
