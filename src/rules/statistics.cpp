/*
 * Paints the statistics column from a fresh recount of the log. DrawStatistics recounts first,
 * because the values come from Counters and the multiplier counts that the recount fills. It then
 * opens its own window, draws the fixed texts, sets the values beside them, highlights the current
 * mode and gives the old window back. Operating time and the database switch are read from globals
 * at the moment of drawing.
 */
#include "rules/statistics.h"

#include <cstdio>
#include <string>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "platform/text_screen.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "ui/screen_toolkit.h"

StatisticsState Statistics;

namespace {

// Null until SetDatabaseLineCount is called, and again after StatisticsReset, so the source has to
// be registered anew after a reset.
int (*DatabaseLines)() = nullptr;

// The operating time counts user ticks; the column takes 65535 of them as
// an hour and 1094 as a minute.
constexpr int32_t kTicksPerHour = 65535;
// A sixtieth of 65535 is about 1092, but with that divisor the last ticks of an hour would read 60
// minutes. With 1094 the largest remainder, 65534, gives 59.
constexpr int32_t kTicksPerMinute = 1094;

// Rows 1 to 3 of each digit's 3 x 3 glyph, in code page 437.
constexpr unsigned char kBigDigits[10][3][3] = {
    {{201, 205, 187}, {186, 32, 186}, {200, 205, 188}},
    {{32, 187, 32}, {32, 186, 32}, {32, 202, 32}},
    {{201, 205, 187}, {201, 205, 188}, {200, 205, 188}},
    {{201, 205, 187}, {32, 205, 185}, {200, 205, 188}},
    {{201, 32, 32}, {200, 205, 185}, {32, 32, 202}},
    {{201, 205, 187}, {200, 205, 187}, {200, 205, 188}},
    {{201, 205, 187}, {204, 205, 187}, {200, 205, 188}},
    {{201, 205, 187}, {32, 32, 186}, {32, 32, 202}},
    {{201, 205, 187}, {204, 205, 185}, {200, 205, 188}},
    {{201, 205, 187}, {200, 205, 185}, {200, 205, 188}},
};

// Indexed by band number, which starts at 1. The leading blank keeps two-digit bands right-aligned
// in the three large digits.
constexpr const char* kPanelLabels[kBandCount + 1] = {
    "",    "160", " 80", " 40", " 20", " 15", " 10", " 50", "144", "432"};

// The format must hold exactly one conversion for a long. Its width is a minimum: a larger number
// is not cut but pushes the text behind it to the right.
std::string Format(const char* format, long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string FormatDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%5.1f", value);
  return text;
}

void At(int x, int y, const std::string& text) {
  MoveCursor(x, y);
  WriteText(text);
}

// Must run before DrawValues, which writes into the columns these labels leave free. A band
// outside 1 to kBandCount gets no large digits.
void DrawFixedTexts(int band) {
  const std::string separator(17, '\xCD');
  for (int row : {1, 5, 11, 14, 16, 18, 21}) At(2, row, separator);
  At(2, 2, "P");
  At(2, 3, "A");
  At(2, 4, "S");
  if (band >= 1 && band <= kBandCount) DrawBigLabel(4, 2, kPanelLabels[band]);
  At(16, 3, IsVhfBand(band) ? "MHz" : "(m)");
  At(2, 6, "EMISJA  QSO  PKT");
  At(3, 7, "SSB");
  At(3, 8, "CW");
  At(3, 9, "FM");
  At(2, 10, "RAZEM");
  At(3, 12, "ODX(km)");
  At(3, 13, "QSOs/godz");
  At(3, 15, "MNOZN(" + BandLabel(band) + ")");
  At(3, 17, "Pkt/QSO");
  At(2, 19, "EFEKT. CZAS PRACY");
  At(2, 22, "BAZA DANYCH");
}

void DrawValues(int band, int qsos) {
  bool vhf = IsVhfBand(band);
  long points = 0;
  for (int mode = kModeSsb; mode <= kModeFm; ++mode) {
    const ModeCounter& c = Counters.modes[mode];
    points += c.points_total;
    // The FM row is dashed out on HF, but its points were added above and so still count in the
    // total.
    if (mode == kModeFm && !vhf) {
      At(9, 6 + mode, "---   ---");
    } else {
      At(9, 6 + mode, Format("%3ld", c.qso_count) + "  " +
                          Format("%4ld", c.points_total));
    }
  }
  // The QSO total comes from the log's length, so it includes records whose mode is unknown. The
  // points come from the mode counters and leave those records out.
  At(8, 10, Format("%4ld", qsos) + "  " + Format("%4ld", points));
  At(14, 12, vhf ? Format("%4ld", Statistics.longest_distance) : " --- ");
  // Up to one full hour the plain count stands for the rate, which avoids dividing by zero or by a
  // tiny time. After that 30 QSOs in 131070 ticks, two hours, give 15.0.
  if (WorkingTime > kTicksPerHour) {
    double hours = static_cast<double>(WorkingTime) / kTicksPerHour;
    At(13, 13, FormatDecimal(qsos / hours));
  } else {
    At(13, 13, Format("%5ld", qsos));
  }
  int multipliers = band >= 1 && band <= kBandCount
                        ? Multipliers.bands[band].count
                        : 0;
  At(14, 15, Format("%4ld", multipliers));
  At(13, 17, qsos > 0 ? FormatDecimal(static_cast<double>(points) / qsos)
                      : "  0.0");
  // One load serves hours and minutes, so both belong to the same instant even if the time is
  // advanced meanwhile.
  int32_t time = WorkingTime.load();
  if (time < 0)
    time = 0;
  At(3, 20, Format("%2ld", time / kTicksPerHour) + " GODZ " +
                Format("%2ld", (time % kTicksPerHour) / kTicksPerMinute) +
                " MIN");
  if (CallDatabaseOn) {
    At(13, 22, Format("%5ld", DatabaseLines != nullptr ? DatabaseLines() : 0));
  } else {
    At(13, 22, "  WYL");
  }
}

}  // namespace

void StatisticsReset() {
  Statistics = StatisticsState{};
  DatabaseLines = nullptr;
}

void SetDatabaseLineCount(int (*line_count)()) { DatabaseLines = line_count; }

void DrawStatistics(int next_qso) {
  // Has to precede the drawing, as it brings the counters up to date. An empty log or nothing but
  // negative points must not wrap around in the unsigned field, hence the lower limit of 0.
  int highest = RecountLog(next_qso);
  Statistics.longest_distance =
      static_cast<uint16_t>(highest > 0 ? highest : 0);
  WindowState saved = SaveWindowState();
  SetWindow(62, 2, 80, 23);
  TextBackground(3);
  TextColor(15);
  ClearWindow();
  int band = Current.current_band;
  DrawFixedTexts(band);
  DrawValues(band, next_qso - 1);
  int mode = Current.current_mode;
  // The mode's number gives its row, 7 to 9. The 17 cells leave the outer columns of the panel as
  // they are, and an unknown mode highlights nothing.
  if (mode >= kModeSsb && mode <= kModeFm) InvertCells(2, 6 + mode, 17, 80);
  RestoreWindowState(saved);
  // Set after the window is restored, so that later output in the log window is white on green.
  TextBackground(2);
  TextColor(15);
}

void DrawBigLabel(int x, int y, const std::string& label) {
  for (size_t i = 0; i < label.size() && i < 3; ++i) {
    char c = label[i];
    if (c < '0' || c > '9') continue;  // a blank leaves its cell as it is
    for (int row = 0; row < 3; ++row) {
      // Writing moves the cursor along the row, so each row of the glyph needs a new start. The
      // step of 4 leaves one free column between digits.
      MoveCursor(x + 4 * static_cast<int>(i), y + row);
      for (int col = 0; col < 3; ++col)
        WriteChar(static_cast<char>(kBigDigits[c - '0'][row][col]));
    }
  }
}
