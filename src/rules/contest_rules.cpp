/*
 * Holds the one global rule set and restores its defaults.
 */
#include "rules/contest_rules.h"

ContestRules Rules;

void ContestRulesReset() {
  Rules = ContestRules{};
}
