// The multipliers credited on each band, and how a QSO earns one: from its
// call, its exchange, the distinguished strings, the special-multiplier list
// or the DXCC prefix table.
#pragma once

#include <cstdint>
#include <string>

#include "contest/band_mode.h"

struct QsoRecord;

constexpr int kMaxMultipliersPerBand = 400;

// The multipliers of one band. `entries` fill from index 0 without gaps;
// the first empty entry ends the list. `count` is the number of the band's
// QSOs that hold a multiplier, kept by the scoring's counts as QSOs are
// logged and changed.
struct BandMultipliers {
  std::string entries[kMaxMultipliersPerBand];
  uint16_t count = 0;
};
struct MultiplierLists {
  BandMultipliers bands[kBandCount + 1];  // BandIndex 1 to 9; 0 unused
};
extern MultiplierLists Multipliers;

void MultipliersReset();
// Empties every band's list and sets every count to 0.
void ClearMultipliers();
// The number of filled entries of the band's list.
int MultiplierEntryCount(int band);

// Sets r->multiplier by the rules' multiplier field, and r->points for the
// Dxcc and SpecialMultipliers fields. The band is r's own. Returns whether
// the Dxcc field found no country for the call, which a QSO being entered
// reports with a notice.
bool ExtractMultiplier(QsoRecord* r, int mode, bool is_special);
// The multiplier the text brings on the band, or ""; a new one is recorded.
std::string NewMultiplier(const std::string& text, int band);
// *points from the special multiplier of that name (the last equal entry
// wins), else the ordinary points of the mode.
void SpecialMultiplierPoints(const std::string& multiplier, int mode,
                             int16_t* points);

struct DxccMatch {
  bool matched = false;  // some prefix matched the call
  std::string name;      // "" when no prefix matches
  int points = 0;
};
// While re-scoring: an index of Rules.dxcc_table speeds up LookupDxcc
// until EndDxccIndex. REQUIRES: the table is not changed in between.
void BeginDxccIndex();
void EndDxccIndex();
// The country of r's call by the longest matching prefix (the first in the
// file among equally long ones).
DxccMatch LookupDxcc(const QsoRecord& r);
// Whether the name is new on r's band; records it when `record`. An empty
// name is never new.
bool IsNewDxcc(const QsoRecord& r, const std::string& name, bool record);
