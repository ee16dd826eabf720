#include "rules/statistics.h"

StatisticsState Statistics;

namespace {
int (*DatabaseLines)() = nullptr;
}

void StatisticsReset() {
  Statistics = StatisticsState{};
  DatabaseLines = nullptr;
}

void SetDatabaseLineCount(int (*line_count)()) { DatabaseLines = line_count; }

// TODO: the column is drawn once the scoring lands.
void DrawStatistics(int) {}
void DrawBigLabel(int, int, const std::string&) {}
