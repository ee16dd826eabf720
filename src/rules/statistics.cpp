#include "rules/statistics.h"

// TODO: the statistics column comes with its own issue.
void DrawStatistics(int) {}
