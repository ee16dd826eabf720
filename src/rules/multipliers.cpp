#include "rules/multipliers.h"

#include <climits>
#include <unordered_map>
#include <vector>

#include "contest/log_table.h"
#include "rules/call_match.h"
#include "rules/contest_rules.h"
#include "rules/rules_text.h"

MultiplierLists Multipliers;

namespace {

// The prefixes of the .DXC table by length, so that re-scoring a full log
// does not walk 3000 prefixes for every candidate of every call. Built for
// one re-scoring only, since tests and callers may change the table.
struct DxccIndex {
  bool built = false;
  // Per length: the first entry of each plain prefix, and the entries with
  // a "*" in file order.
  std::unordered_map<std::string, int> plain[kDxccPrefixCapacity + 1];
  std::vector<int> wild[kDxccPrefixCapacity + 1];
};
DxccIndex Index;

// The first entry in file order matching the candidate, or -1.
int FirstMatch(const std::string& candidate) {
  const std::vector<DxccEntry>& table = Rules.dxcc_table;
  if (!Index.built) {
    for (size_t i = 0; i < table.size(); ++i) {
      if (MatchPattern(candidate, table[i].prefix))
        return static_cast<int>(i);
    }
    return -1;
  }
  size_t length = candidate.size();
  if (length > kDxccPrefixCapacity)
    return -1;
  int best = INT_MAX;
  auto plain = Index.plain[length].find(candidate);
  if (plain != Index.plain[length].end())
    best = plain->second;
  for (int i : Index.wild[length]) {
    if (i > best)
      break;
    if (MatchPattern(candidate, table[i].prefix)) {
      best = i;
      break;
    }
  }
  return best == INT_MAX ? -1 : best;
}

BandMultipliers* BandList(int band) {
  if (band < 1 || band > kBandCount)
    return nullptr;
  return &Multipliers.bands[band];
}

// The multiplier characters of a field by the rules' start and length.
std::string MultiplierPart(const std::string& text) {
  size_t start = Rules.multiplier_start >= 1 ? Rules.multiplier_start - 1 : 0;
  if (start >= text.size())
    return "";
  size_t length = Rules.multiplier_length;
  if (length > kMaxMultiplierLength)
    length = kMaxMultiplierLength;
  return text.substr(start, length);
}

bool IsSpecialMultiplierName(const std::string& part) {
  for (const SpecialMultiplier& m : Rules.special_multipliers) {
    if (m.name == part)
      return true;
  }
  return false;
}

// A distinguished string is credited every time; a full list credits none.
std::string DistinguishedMultiplier(const std::string& text,
                                    BandMultipliers* list) {
  std::string result;
  int filled = 0;
  while (filled < kMaxMultipliersPerBand && !list->entries[filled].empty())
    ++filled;
  for (const std::string& d : Rules.distinguished) {
    if (d != text || filled >= kMaxMultipliersPerBand)
      continue;
    list->entries[filled++] = text;
    result = text;
  }
  return result;
}

}  // namespace

void MultipliersReset() {
  ClearMultipliers();
  EndDxccIndex();
}

void BeginDxccIndex() {
  EndDxccIndex();
  const std::vector<DxccEntry>& table = Rules.dxcc_table;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& prefix = table[i].prefix;
    if (prefix.size() > kDxccPrefixCapacity)
      continue;  // matches nothing
    if (prefix.find('*') != std::string::npos) {
      Index.wild[prefix.size()].push_back(static_cast<int>(i));
    } else {
      Index.plain[prefix.size()].emplace(prefix, static_cast<int>(i));
    }
  }
  Index.built = true;
}

void EndDxccIndex() {
  Index = DxccIndex{};
}

void ClearMultipliers() {
  for (BandMultipliers& b : Multipliers.bands) {
    for (std::string& e : b.entries)
      e.clear();
    b.count = 0;
  }
}

int MultiplierEntryCount(int band) {
  const BandMultipliers* list = BandList(band);
  if (list == nullptr)
    return 0;
  int n = 0;
  while (n < kMaxMultipliersPerBand && !list->entries[n].empty())
    ++n;
  return n;
}

bool ExtractMultiplier(QsoRecord* r, int mode, bool is_special) {
  bool unknown_prefix = false;
  int band = BandFromLabel(r->band.Get());
  switch (Rules.multiplier_field) {
    case kMultCall:
      r->multiplier.Set(NewMultiplier(r->call.Get(), band));
      break;
    case kMultExchange:
      r->multiplier.Set(NewMultiplier(r->exchange.Get(), band));
      break;
    case kMultSpecial:
      r->multiplier.Set(NewMultiplier(r->exchange.Get(), band));
      SpecialMultiplierPoints(r->multiplier.Get(), mode, &r->points);
      break;
    case kMultDxcc: {
      DxccMatch country = LookupDxcc(*r);
      unknown_prefix = !country.matched;
      if (!is_special)
        r->points = static_cast<int16_t>(country.points);
      bool is_new = IsNewDxcc(*r, country.name, true);
      r->multiplier.Set(is_new ? country.name : "");
      break;
    }
    case kMultNone:
      break;
  }
  return unknown_prefix;
}

std::string NewMultiplier(const std::string& text, int band) {
  BandMultipliers* list = BandList(band);
  if (list == nullptr)
    return "";
  if (Rules.distinguished_on)
    return DistinguishedMultiplier(text, list);
  std::string part = MultiplierPart(text);
  if (Rules.multiplier_field == kMultSpecial && !IsSpecialMultiplierName(part))
    return "";
  // An empty part stops at the first empty entry as if equal: never new.
  for (std::string& entry : list->entries) {
    if (entry.empty()) {
      if (part.empty())
        return "";
      entry = part;
      return part;
    }
    if (entry == part)
      return "";
  }
  return "";  // a full list credits no further multiplier
}

void SpecialMultiplierPoints(const std::string& multiplier, int mode,
                             int16_t* points) {
  bool found = false;
  for (const SpecialMultiplier& m : Rules.special_multipliers) {
    if (m.name != multiplier)
      continue;
    found = true;
    if (mode == kModeCw)
      *points = m.cw_points;
    if (mode == kModeSsb || mode == kModeFm)
      *points = m.ssb_points;
  }
  if (found)
    return;
  if (mode == kModeCw)
    *points = Rules.cw_points;
  if (mode == kModeSsb || mode == kModeFm)
    *points = Rules.ssb_points;
}

DxccMatch LookupDxcc(const QsoRecord& r) {
  std::string call = r.call.Get();
  std::string candidate = call;
  // A prefix holds at most 6 characters; longer candidates match nothing.
  if (candidate.size() > kDxccPrefixCapacity)
    candidate.resize(kDxccPrefixCapacity);
  for (; !candidate.empty(); candidate.pop_back()) {
    int i = FirstMatch(candidate);
    if (i < 0)
      continue;
    const DxccEntry& e = Rules.dxcc_table[static_cast<size_t>(i)];
    DxccMatch match;
    match.matched = true;
    match.name = e.name;
    match.points = static_cast<int>(PascalNumberOrZero(e.points));
    return match;
  }
  return DxccMatch{};
}

bool IsNewDxcc(const QsoRecord& r, const std::string& name, bool record) {
  BandMultipliers* list = BandList(BandFromLabel(r.band.Get()));
  if (list == nullptr)
    return false;
  for (std::string& entry : list->entries) {
    if (entry == name)
      return false;  // an empty name meets the first gap
    if (entry.empty()) {
      if (record)
        entry = name;
      return true;
    }
  }
  return false;  // a full list credits no further multiplier
}
