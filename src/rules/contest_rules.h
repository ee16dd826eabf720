// The contest's scoring rules, read from its .CFG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum MultiplierField {
  kMultCall = 1,
  kMultExchange = 2,
  kMultDxcc = 3,
  kMultSpecial = 4,
  kMultNone = 5,
};

struct SpecialStation {
  std::string pattern;  // "*" stands for any one character
  int16_t ssb_points = 0;
  int16_t cw_points = 0;
};

struct SpecialMultiplier {
  std::string name;
  int16_t cw_points = 0;
  int16_t ssb_points = 0;
};

struct DxccEntry {
  std::string points, name, prefix;
};

struct ContestRules {
  uint8_t cw_points = 0;
  uint8_t ssb_points = 0;
  bool dupe_across_modes = false;
  bool distinguished_on = false;
  std::vector<std::string> distinguished;
  bool exchange_required = true;
  int multiplier_field = kMultNone;
  uint8_t multiplier_start = 1;
  uint8_t multiplier_length = 2;
  bool number_received_used = true;
  std::vector<SpecialStation> special_stations;
  std::vector<SpecialMultiplier> special_multipliers;
  std::vector<DxccEntry> dxcc_table;
};
extern ContestRules Rules;

void ContestRulesReset();
