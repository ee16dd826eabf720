#include "rules/multipliers.h"

#include "contest/log_table.h"

MultiplierLists Multipliers;

void MultipliersReset() { ClearMultipliers(); }

void ClearMultipliers() {
  for (BandMultipliers& b : Multipliers.bands) {
    for (std::string& e : b.entries) e.clear();
    b.count = 0;
  }
}

int MultiplierEntryCount(int band) {
  if (band < 1 || band > kBandCount) return 0;
  const BandMultipliers& b = Multipliers.bands[band];
  int n = 0;
  while (n < kMaxMultipliersPerBand && !b.entries[n].empty()) ++n;
  return n;
}

// TODO: the multiplier rules follow; until then no QSO earns one.
void ExtractMultiplier(QsoRecord*, int, bool, bool) {}
std::string NewMultiplier(const std::string&, int) { return ""; }
void SpecialMultiplierPoints(const std::string&, int, int16_t*) {}
DxccMatch LookupDxcc(const QsoRecord&, bool) { return DxccMatch{}; }
bool IsNewDxcc(const QsoRecord&, const std::string&, bool) { return false; }
