#include "rules/scoring.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "rules/multipliers.h"

CounterTable Counters;

namespace {

// What one slot added to the kept counts when it was last counted.
struct SlotCount {
  bool counted = false;
  bool multiplier = false;  // on a known band
  int8_t band = 0;
  int8_t mode = 0;
  int16_t points = 0;
};
// The slots as counted, and how many of them hold each positive number of
// points: the highest of those is the longest distance, and a maximum
// cannot be taken back by subtraction when its QSO changes.
struct KeptCountState {
  std::vector<SlotCount> slots;
  std::map<int, int> points_held;
};
KeptCountState Kept;

SlotCount CountOf(const QsoRecord& r) {
  SlotCount c;
  c.counted = true;
  c.band = static_cast<int8_t>(BandFromLabel(r.band.Get()));
  c.mode = static_cast<int8_t>(ModeFromLetter(r.mode.Get()));
  c.multiplier = !r.multiplier.Empty() && c.band != 0;
  c.points = r.points;
  return c;
}

// Adds the slot's count to the kept ones (step 1) or takes it back (-1).
void AddCount(const SlotCount& c, int step) {
  if (c.multiplier)
    Multipliers.bands[c.band].count =
        static_cast<uint16_t>(Multipliers.bands[c.band].count + step);
  if (c.mode != 0) {
    ModeCounter& m = Counters.modes[c.mode];
    m.qso_count = static_cast<uint16_t>(m.qso_count + step);
    m.points_total += step * c.points;
  }
  if (c.points > 0) {
    int& held = Kept.points_held[c.points];
    held += step;
    if (held == 0)
      Kept.points_held.erase(c.points);
  }
}

// The special stations by pattern length, in list order, while the whole
// log is scored: a pattern matches only calls of its own length.
struct StationIndex {
  bool built = false;
  std::vector<int> by_length[kPatternLength + 1];
};
StationIndex Stations;

void BuildStationIndex() {
  Stations = StationIndex{};
  for (size_t i = 0; i < Rules.special_stations.size(); ++i) {
    size_t length = Rules.special_stations[i].pattern.size();
    if (length <= kPatternLength)
      Stations.by_length[length].push_back(static_cast<int>(i));
  }
  Stations.built = true;
}

// The first special station matching the call, or null.
const SpecialStation* MatchingStation(const std::string& call) {
  const std::vector<SpecialStation>& list = Rules.special_stations;
  if (!Stations.built) {
    for (const SpecialStation& s : list) {
      if (MatchPattern(call, s.pattern))
        return &s;
    }
    return nullptr;
  }
  if (call.size() > kPatternLength)
    return nullptr;
  for (int i : Stations.by_length[call.size()]) {
    if (MatchPattern(call, list[static_cast<size_t>(i)].pattern))
      return &list[static_cast<size_t>(i)];
  }
  return nullptr;
}

// A damaged band label (band 0) is scored and compared by the HF rules.
bool IsHf(int band) {
  return band < 7;
}

// The ordinary points of the mode; FM counts as SSB, an unknown mode keeps
// what the record holds.
void OrdinaryPoints(int mode, int16_t* points) {
  if (mode == kModeCw)
    *points = Rules.cw_points;
  if (mode == kModeSsb || mode == kModeFm)
    *points = Rules.ssb_points;
}

// A QSO's points, scored before the duplicate verdict and the multiplier:
// on HF a special station's, on VHF the distance. Returns whether a special
// station matched.
bool ScorePoints(QsoRecord* r, int band, int mode) {
  if (IsHf(band))
    return SpecialStationPoints(r->call.Get(), mode, &r->points);
  std::string exchange = r->exchange.Get();
  // Without a valid own locator there is no distance to give.
  if (IsValidLocator(exchange) && Locator.own_position_valid) {
    r->points = static_cast<int16_t>(DistanceToLocator(exchange));
  } else {
    OrdinaryPoints(mode, &r->points);
  }
  return false;
}

// Scores one QSO: its points, then 0 points and no multiplier for a
// duplicate, else its multiplier.
// Returns whether the call's prefix is unknown to the DXCC table.
bool ScoreRecord(QsoRecord* r, int band, int mode, bool duplicate) {
  bool is_special = ScorePoints(r, band, mode);
  if (duplicate) {
    r->points = 0;
    r->multiplier.Set("");
    return false;
  }
  return ExtractMultiplier(r, mode, is_special);
}

// Whether an earlier QSO of the same station makes this one a dupe: on HF
// the same band and, unless any mode counts, the same mode; on VHF the same
// band in any mode.
bool DupeRuleHolds(const QsoRecord& earlier, const std::string& band_label,
                   const std::string& mode_letter, bool hf) {
  if (earlier.band.Get() != band_label)
    return false;
  if (!hf)
    return true;
  return Rules.dupe_across_modes || earlier.mode.Get() == mode_letter;
}

// The other positions' QSOs by normalised call, so the dupe check looks
// only at the same station's: QSOs added are indexed as they come, a
// replaced one or a new table indexes them all again.
struct ReceivedIndex {
  uint64_t revision = ~uint64_t{0};
  size_t indexed = 0;
  std::unordered_map<std::string, std::vector<int>> by_call;
};
ReceivedIndex ReceivedCalls;

// The indexes in Received.qsos of the station's QSOs; null for none.
const std::vector<int>* ReceivedOfStation(const std::string& key) {
  if (ReceivedCalls.revision != Received.revision ||
      ReceivedCalls.indexed > Received.qsos.size()) {
    ReceivedCalls = ReceivedIndex{};
    ReceivedCalls.revision = Received.revision;
  }
  for (; ReceivedCalls.indexed < Received.qsos.size();
       ++ReceivedCalls.indexed) {
    const QsoRecord& r = Received.qsos[ReceivedCalls.indexed].record;
    ReceivedCalls.by_call[NormalizeCall(r.call.Get())].push_back(
        static_cast<int>(ReceivedCalls.indexed));
  }
  auto found = ReceivedCalls.by_call.find(key);
  return found == ReceivedCalls.by_call.end() ? nullptr : &found->second;
}

// Whether r's call is the station `key`, a normalised call. A call without
// a "/" is its own normal form and is compared where it lies, so the dupe
// check builds no string for each logged QSO.
bool IsStation(const QsoRecord& r, const std::string& key) {
  size_t length = std::min<size_t>(r.call.length, sizeof r.call.text);
  std::string_view call(r.call.text, length);
  if (call.find('/') == std::string_view::npos)
    return call == key;
  return NormalizeCall(std::string(call)) == key;
}

}  // namespace

void ScoringReset() {
  Counters = CounterTable{};
  Stations = StationIndex{};
  Kept = KeptCountState{};
  ReceivedCalls = ReceivedIndex{};
}

bool SpecialStationPoints(const std::string& call, int mode, int16_t* points) {
  if (const SpecialStation* s = MatchingStation(call)) {
    if (mode == kModeCw)
      *points = s->cw_points;
    if (mode == kModeSsb)
      *points = s->ssb_points;
    return true;
  }
  // The Dxcc and SpecialMultipliers fields set the points themselves; a
  // contest without multipliers still counts the ordinary points.
  if (Rules.multiplier_field == kMultCall ||
      Rules.multiplier_field == kMultExchange ||
      Rules.multiplier_field == kMultNone) {
    if (mode == kModeCw)
      *points = Rules.cw_points;
    if (mode == kModeSsb)
      *points = Rules.ssb_points;
  }
  return false;
}

QsoScore ScoreQso(bool is_duplicate) {
  QsoRecord& r = CurrentQso();
  int mode = Current.current_mode;
  QsoScore score;
  score.unknown_prefix =
      ScoreRecord(&r, Current.current_band, mode, is_duplicate);
  r.number.Set(SlotNumberText(Log.current()));
  if (Log.current() != Log.next_qso) {
    // A correction can make a later QSO a duplicate of this one, or free
    // it; the whole log is scored again.
    score.latest_band = RescoreLog();
  }
  score.multiplier = !r.multiplier.Empty();
  return score;
}

int RescoreLog() {
  ClearMultipliers();
  if (Rules.multiplier_field == kMultDxcc)
    BeginDxccIndex();
  BuildStationIndex();
  // Earlier slots by normalised call, so each QSO is compared only with
  // the QSOs of the same station.
  std::unordered_map<std::string, std::vector<int>> by_call;
  int last_band = 0;
  for (int i = 1; i < Log.next_qso; ++i) {
    QsoRecord& r = Slot(i);
    int mode = ModeFromLetter(r.mode.Get());
    int band = BandFromLabel(r.band.Get());
    std::string band_label = r.band.Get(), mode_letter = r.mode.Get();
    std::vector<int>& earlier = by_call[NormalizeCall(r.call.Get())];
    bool duplicate = false;
    for (int j : earlier) {
      if (DupeRuleHolds(Slot(j), band_label, mode_letter, IsHf(band))) {
        duplicate = true;
        break;
      }
    }
    earlier.push_back(i);
    ScoreRecord(&r, band, mode, duplicate);
    last_band = band;
  }
  EndDxccIndex();
  Stations = StationIndex{};
  RecountLog(Log.next_qso);
  return last_band;
}

LogCounts CountLog(int next_qso) {
  LogCounts counts;
  for (int i = 1; i < next_qso; ++i) {
    const QsoRecord& r = Slot(i);
    int band = BandFromLabel(r.band.Get());
    if (!r.multiplier.Empty() && band != 0)
      ++counts.band_multipliers[band];
    int mode = ModeFromLetter(r.mode.Get());
    if (mode != 0) {
      ++counts.modes[mode].qso_count;
      counts.modes[mode].points_total += r.points;
    }
    if (r.points > counts.highest_points)
      counts.highest_points = r.points;
  }
  return counts;
}

LogCounts KeptCounts() {
  LogCounts counts;
  for (int m = 0; m < 4; ++m)
    counts.modes[m] = Counters.modes[m];
  for (int b = 1; b <= kBandCount; ++b)
    counts.band_multipliers[b] = Multipliers.bands[b].count;
  if (!Kept.points_held.empty())
    counts.highest_points = Kept.points_held.rbegin()->first;
  return counts;
}

int RecountLog(int next_qso) {
  LogCounts counts = CountLog(next_qso);
  for (int m = 0; m < 4; ++m)
    Counters.modes[m] = counts.modes[m];
  for (int b = 1; b <= kBandCount; ++b)
    Multipliers.bands[b].count = counts.band_multipliers[b];
  Kept.slots.assign(static_cast<size_t>(next_qso > 0 ? next_qso : 0),
                    SlotCount{});
  Kept.points_held.clear();
  for (int i = 1; i < next_qso; ++i) {
    SlotCount c = CountOf(Slot(i));
    Kept.slots[static_cast<size_t>(i)] = c;
    if (c.points > 0)
      ++Kept.points_held[c.points];
  }
  return counts.highest_points;
}

void RecountSlot(int slot) {
  size_t i = static_cast<size_t>(slot);
  if (Kept.slots.size() <= i)
    Kept.slots.resize(i + 1);
  if (Kept.slots[i].counted)
    AddCount(Kept.slots[i], -1);
  Kept.slots[i] = CountOf(Slot(slot));
  AddCount(Kept.slots[i], 1);
}

DupeCheck FindDuplicates(const std::string& call, const std::string& band_label,
                         const std::string& mode_letter) {
  DupeCheck check;
  check.hf = IsHf(Current.current_band);
  std::string key = NormalizeCall(call);
  // Each QSO of the same station (on VHF of the same band) is listed;
  // *found is set when it makes a dupe.
  auto consider = [&](const QsoRecord& r, EarlierQso earlier, bool* found) {
    if (!IsStation(r, key))
      return;
    if (!check.hf && r.band.Get() != band_label)
      return;
    earlier.duplicate = DupeRuleHolds(r, band_label, mode_letter, check.hf);
    *found = *found || earlier.duplicate;
    check.earlier.push_back(earlier);
  };
  if (const std::vector<int>* received = ReceivedOfStation(key)) {
    for (int i : *received) {
      consider(Received.qsos[static_cast<size_t>(i)].record, EarlierQso{0, i},
               &check.received_duplicate);
    }
  }
  for (int i = 1; i < Log.current(); ++i)
    consider(Slot(i), EarlierQso{i, -1}, &check.duplicate);
  return check;
}

std::vector<int> PartialMatches(const std::string& fragment) {
  std::vector<int> slots;
  if (fragment.empty())
    return slots;
  for (int i = 1; i < Log.next_qso; ++i) {
    if (Slot(i).call.Get().find(fragment) != std::string::npos)
      slots.push_back(i);
  }
  return slots;
}

std::vector<int> ReceivedPartialMatches(const std::string& fragment) {
  std::vector<int> found;
  if (fragment.empty())
    return found;
  for (size_t i = 0; i < Received.qsos.size(); ++i) {
    if (Received.qsos[i].record.call.Get().find(fragment) != std::string::npos)
      found.push_back(static_cast<int>(i));
  }
  return found;
}
