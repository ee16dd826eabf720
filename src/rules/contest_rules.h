// The contest's scoring rules, read once at start-up from its .CFG file
// (and the files it names) and read by scoring, the entry sequence, the
// call database and the "CFG" listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a QSO's multiplier comes from.
enum MultiplierField {
  kMultCall = 1,      // "pole_mnoznika=znak"
  kMultExchange = 2,  // "pole_mnoznika=wymiana"
  kMultDxcc = 3,      // "pole_mnoznika=dxcc": the <BASE>.DXC prefix table
  kMultSpecial = 4,   // "mnozniki_specjalne": the MNOZNIKI.DAT list
  kMultNone = 5,      // no multiplier
};

// The lists hold no more than these; further items are dropped.
constexpr int kMaxDistinguished = 500;
constexpr int kMaxSpecialStations = 501;
constexpr int kMaxSpecialMultipliers = 500;
constexpr int kMaxDxccEntries = 3000;

// Text capacities of the list items.
constexpr int kDistinguishedLength = 6;
constexpr int kPatternLength = 14;
constexpr int kSpecialNameLength = 6;
constexpr int kDxccPointsLength = 2;
constexpr int kDxccNameLength = 5;
constexpr int kDxccPrefixLength = 5;  // as the reader fills it
constexpr int kDxccPrefixCapacity = 6;
constexpr int kMaxMultiplierLength = 6;

// A station with points of its own.
struct SpecialStation {
  std::string pattern;  // at most 14; "*" stands for any one character
  int16_t ssb_points = 0;
  int16_t cw_points = 0;
};

// One line of MNOZNIKI.DAT: a multiplier with the points of its first QSO.
struct SpecialMultiplier {
  std::string name;  // at most 6
  int16_t cw_points = 0;
  int16_t ssb_points = 0;  // also for FM
};

// One prefix of the .DXC table; a country has one entry per prefix.
struct DxccEntry {
  std::string points;  // at most 2, digits
  std::string name;    // at most 5: the multiplier credited
  std::string prefix;  // at most 5; "*" stands for any one character
};

struct ContestRules {
  uint8_t cw_points = 0;   // an ordinary CW QSO
  uint8_t ssb_points = 0;  // an ordinary SSB or FM QSO
  // A second QSO with a station on a band is a dupe whatever its mode.
  bool dupe_across_modes = false;
  bool distinguished_on = false;
  std::vector<std::string> distinguished;  // at most 500, each at most 6
  // The "wyroznik" line names a file of them ("plik"); the "CFG" listing
  // says so instead of listing them.
  bool distinguished_from_file = false;
  bool exchange_required = true;
  MultiplierField multiplier_field = kMultNone;
  uint8_t multiplier_start = 1;   // first character, from 1
  uint8_t multiplier_length = 2;  // at most 6 characters are kept
  bool number_received_used = true;
  std::vector<SpecialStation> special_stations;        // at most 501
  std::vector<SpecialMultiplier> special_multipliers;  // at most 500
  std::vector<DxccEntry> dxcc_table;  // at most 3000, in file order
};
extern ContestRules Rules;

// The start-up defaults.
void ContestRulesReset();
