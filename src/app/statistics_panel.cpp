/*
 * Paints the statistics column in its own 19 by 22 character window, so the positions below are
 * window coordinates, not screen ones. A redraw clears the window, lays down the fixed labels,
 * then writes the numbers beside them and inverts the row of the current mode. The numbers arrive
 * in a StatisticsRecord collected from the log, and nothing drawn here changes them. A caller that
 * has altered the log has to recount first, because collecting alone reuses the last count.
 */
#include "app/statistics_panel.h"

#include <cstdio>
#include <string>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "rules/statistics.h"
#include "ui/screen_toolkit.h"

namespace {

// The operating time counts user ticks; the column takes 65535 of them as
// an hour and 1094 as a minute.
constexpr int32_t kTicksPerHour = 65535;
// Slightly more than a sixtieth of the hour, so the minutes stay below 60: the largest remainder,
// 65534, gives 59, whereas 1092 would give 60.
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

// Indexed by band number, so entry 0 is only a filler. The leading blank keeps two-digit labels
// aligned to the right.
constexpr const char* kPanelLabels[kBandCount + 1] = {
    "", "160", " 80", " 40", " 20", " 15", " 10", " 50", "144", "432"};

// The format must hold exactly one long conversion. Its width is a minimum, so a larger number
// takes more columns.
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

void DrawFixedTexts(int band) {
  const std::string separator(17, '\xCD');
  for (int row : {1, 5, 11, 14, 16, 18, 21})
    At(2, row, separator);
  At(2, 2, "P");
  At(2, 3, "A");
  At(2, 4, "S");
  // A band outside the table gets no large label, which also keeps the index in range.
  if (band >= 1 && band <= kBandCount)
    DrawBigLabel(4, 2, kPanelLabels[band]);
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

void DrawValues(const StatisticsRecord& s) {
  bool vhf = IsVhfBand(s.band);
  for (int mode = kModeSsb; mode <= kModeFm; ++mode) {
    const ModeCounter& c = s.modes[mode];
    if (mode == kModeFm && !vhf) {
      At(9, 6 + mode, "---   ---");
    } else {
      At(9, 6 + mode,
         Format("%3ld", c.qso_count) + "  " + Format("%4ld", c.points_total));
    }
  }
  At(8, 10, Format("%4ld", s.qsos) + "  " + Format("%4ld", s.points));
  At(14, 12, vhf ? Format("%4ld", s.longest_distance) : " --- ");
  // Up to and including one hour the plain QSO count stands as the rate, which also avoids
  // dividing by a zero time. Beyond that, 30 QSOs in 131070 ticks give 15.0.
  if (s.working_time > kTicksPerHour) {
    double hours = static_cast<double>(s.working_time) / kTicksPerHour;
    At(13, 13, FormatDecimal(s.qsos / hours));
  } else {
    At(13, 13, Format("%5ld", s.qsos));
  }
  At(14, 15, Format("%4ld", s.multipliers));
  At(13, 17,
     s.qsos > 0 ? FormatDecimal(static_cast<double>(s.points) / s.qsos)
                : "  0.0");
  // For example, 100000 ticks are 1 hour with 34465 left over, and those make 31 minutes.
  At(3, 20,
     Format("%2ld", s.working_time / kTicksPerHour) + " GODZ " +
         Format("%2ld", (s.working_time % kTicksPerHour) / kTicksPerMinute) +
         " MIN");
  if (s.database_on) {
    At(13, 22, Format("%5ld", s.database_lines));
  } else {
    At(13, 22, "  WYL");
  }
}

}  // namespace

void DrawStatistics(const StatisticsRecord& s) {
  WindowState saved = SaveWindowState();
  SetWindow(62, 2, 80, 23);
  TextBackground(3);
  TextColor(15);
  ClearWindow();
  DrawFixedTexts(s.band);
  DrawValues(s);
  // The bar covers 17 cells from window column 2, leaving the outer columns alone. A mode outside
  // the three rows gets no bar.
  if (s.mode >= kModeSsb && s.mode <= kModeFm)
    InvertCells(2, 6 + s.mode, 17, 80);
  RestoreWindowState(saved);
  TextBackground(2);
  TextColor(15);
}

void ShowRecountedStatistics() {
  RecountStatistics(Log.next_qso);
  ShowStatistics();
}

void ShowStatistics() {
  DrawStatistics(CollectStatistics(Log.next_qso));
}

void DrawBigLabel(int x, int y, const std::string& label) {
  for (size_t i = 0; i < label.size() && i < 3; ++i) {
    char c = label[i];
    // This test also keeps the glyph index within 0 to 9. Each position advances by four columns,
    // three for the glyph and one for a gap that is never written.
    if (c < '0' || c > '9')
      continue;  // a blank leaves its cell as it is
    for (int row = 0; row < 3; ++row) {
      MoveCursor(x + 4 * static_cast<int>(i), y + row);
      for (int col = 0; col < 3; ++col)
        WriteChar(static_cast<char>(kBigDigits[c - '0'][row][col]));
    }
  }
}
