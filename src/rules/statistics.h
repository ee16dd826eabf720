// The statistics column: totals, rate, multipliers and operating time.
#pragma once

void DrawStatistics(int next_qso);
