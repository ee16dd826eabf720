/*
 * Builds the printable contest log in memory and writes it as one .FIL file. PrintLog first runs
 * AskPrintSettings, which fills the global Equipment and returns the page length, and then
 * WritePrintedLog, where AddSummary makes the opening sheet and AddQsoPages the numbered pages.
 * Both append to the same ExportText, so the order of the calls is the order of the lines. Totals
 * and score come from Counters and Multipliers and are not recounted from the QSOs.
 */
#include "export/printed_log.h"

#include <cassert>
#include <ctime>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "export/export_text.h"
#include "platform/console_screen.h"
#include "platform/program_clock.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "ui/screen_toolkit.h"

EquipmentDescription Equipment;

namespace {

// Has to stay above the two rules built from it: objects of one source file are initialized in the
// order of their definitions.
const std::string kIndent(7, ' ');
const std::string kTotalsRule = kIndent + std::string(32, '=');
const std::string kScoreRule = kIndent + std::string(27, '=');
// Code page 437's double horizontal line, as a printer of the PC prints it.
const std::string kPageRule = "  " + std::string(70, '\xCD');
constexpr int kMultipliersPerRow = 8;

void AddStation(ExportText* out, const std::string& date_stamp) {
  AddLine(out);
  AddLine(out);
  AddLine(out, kIndent + Params.contest_name + "              " + date_stamp);
  AddLine(out);
  AddLine(out);
  AddLine(out, "       Z  N  A  K       :  " + Params.own_call);
  AddLine(out, "       OPERATOR         :  " + Params.operator_name);
  AddLine(out, "       ADRES STALY      :  " + Params.permanent_address);
  AddLine(out, "       ADRES TERENOWY   :  " + Params.field_address);
  // Left for the category to be written in by hand.
  AddLine(out, "       KATEGORIA        :  ");
  AddLine(out);
  AddLine(out, "       OPIS URZADZENIA");
  AddLine(out, "       ================");
  AddLine(out, "       TX/RX    : " + Equipment.transceiver + " - " +
                   Equipment.power + " W");
  AddLine(out, "       A N T    : " + Equipment.antenna);
  AddLine(out, std::string("       PROGRAM  : ZELMONT ") + kProgramVersion);
  AddLine(out);
  AddLine(out);
}

// The totals per mode; returns the points of all modes (a 32-bit sum in
// the counters, kept wider here so a large contest cannot overflow).
long long AddTotals(ExportText* out) {
  AddLine(out, "       EMISJA       #QSO        PKT");
  AddLine(out, kTotalsRule);
  long long qsos = 0, points = 0;
  // The mode constants index Counters.modes, so a mode is counted when its value lies from
  // kModeSsb to kModeFm. ContestScore uses the same bounds; if they differed, its result would no
  // longer match the sheet.
  for (int m = kModeSsb; m <= kModeFm; ++m) {
    const ModeCounter& c = Counters.modes[m];
    // 3 and 4 are minimum widths: a count of 1000 is printed in full and moves the points one
    // column to the right.
    AddLine(out, kIndent + ModeName(m) + " :        " +
                     RightAligned(c.qso_count, 3) + "        " +
                     RightAligned(c.points_total, 4));
    qsos += c.qso_count;
    points += c.points_total;
  }
  AddLine(out, kTotalsRule);
  AddLine(out, "       RAZEM        " + RightAligned(qsos, 3) + "        " +
                   RightAligned(points, 4));
  AddLine(out, kTotalsRule);
  AddLine(out);
  return points;
}

// One band's multipliers, eight to a row, and the score so far.
void AddBandBlock(ExportText* out, int band, long long counted,
                  long long points) {
  const BandMultipliers& list = Multipliers.bands[band];
  int n = list.count;
  AddLine(out, kIndent + BandLabel(band) + " MHz  -  " + RightAligned(n, 3));
  AddLine(out, "       ----------------");
  std::string row = kIndent;
  for (int i = 0; i < n; ++i) {
    // A count above what the list can hold prints the missing ones blank.
    std::string name = i < kMaxMultipliersPerBand ? list.entries[i] : "";
    // PadRight brings a name to at least 7 characters and the blank makes 8, so names of up to 7
    // characters line up in columns: "M1" takes 2 + 5 + 1.
    row += PadRight(name, 6) + " ";
    if ((i + 1) % kMultipliersPerRow == 0) {
      AddLine(out, row);
      row = kIndent;
    }
  }
  // Written even when the row holds just the indent, as after exactly 8 multipliers; after 9 it
  // carries the ninth.
  AddLine(out, row);
  AddLine(out);
  AddLine(out, kScoreRule);
  AddLine(out, "       WYNIK KONCOWY : " + RightAligned(counted * points, 5));
  AddLine(out, kScoreRule);
  AddLine(out);
}

void AddSummary(ExportText* out, const std::string& date_stamp) {
  AddStation(out, date_stamp);
  long long points = AddTotals(out);
  AddLine(out, "       WYKAZ MNOZNIKOW");
  AddLine(out, "       ===============");
  long long counted = 0;
  for (int band = 1; band <= kBandCount; ++band) {
    // A band without multipliers gets no block, so a log with none in any band shows no score
    // line.
    if (Multipliers.bands[band].count == 0)
      continue;
    // Added before the block is written, because the score there includes its own band. With 100
    // points and 2, 3 and 4 multipliers in three bands, the blocks show 200, 500 and 900.
    counted += Multipliers.bands[band].count;
    AddBandBlock(out, band, counted, points);
  }
  AddLine(out);
  AddLine(out,
          "      Niniejszym potwierdzam(y), ze praca w zawodach odbywala sie");
  AddLine(out, "      zgodnie z regulaminem, warunkami licencji oraz zasadami");
  AddLine(out, "      ham-spirit`u. ");
  AddLine(out);
  AddLine(out);
  AddLine(out, "      DATA  " + date_stamp +
                   "                   PODPIS(y)................");
  AddLine(out, "\f");
  AddLine(out);
}

void AddPageHead(ExportText* out, int page) {
  AddLine(out, "                         STRONA : " + std::to_string(page));
  AddLine(out);
  AddLine(out);
  AddLine(out, kPageRule);
  AddLine(out,
          "   Nr  DATA    CZAS  ZNAK          PAS EM RN  RO  NRO  WYM    PKT "
          "MNOZ");
  AddLine(out, kPageRule);
}

// PadRight adds at least one blank to a text of up to the given width, FilledTo none to a text
// that is already full. The exchange therefore takes 7 characters and starts at offset 55 when the
// fields before it keep their widths. Nothing after the call is cut, so a longer number_received
// moves the rest of the line to the right.
std::string QsoLine(const QsoRecord& q) {
  return " " + FilledTo(q.number.Get(), 4) + " " + ShortDate(q.date.Get()) +
         " " + FilledTo(q.time.Get(), 4) + " " +
         FilledTo(PadRight(q.call.Get(), 14), 14) + " " +
         FilledTo(q.band.Get(), 3) + " " + FilledTo(q.mode.Get(), 1) + "  " +
         FilledTo(q.rst_sent.Get(), 3) + " " +
         FilledTo(q.rst_received.Get(), 3) + " " +
         PadRight(q.number_received.Get(), 3) + " " +
         PadRight(q.exchange.Get(), 6) + RightAligned(q.points, 2) + "  " +
         q.multiplier.Get();
}

void AddQsoPages(ExportText* out, int lines_per_page) {
  // The summary sheet counts as page 1.
  int page = 2;
  AddPageHead(out, page);
  // Logged QSOs occupy slots 1 to next_qso - 1; next_qso itself is the first free one.
  for (int i = 1; i < Log.next_qso; ++i) {
    AddLine(out, QsoLine(Slot(i)));
    // The page is closed as soon as it is full, without looking whether another QSO follows: 30
    // QSOs at 30 lines a page end page 2 and open a page 3 with a head and no QSO.
    if (i % lines_per_page == 0) {
      AddLine(out, kPageRule);
      AddLine(out, "\f");
      AddLine(out);
      AddPageHead(out, ++page);
    }
  }
  AddLine(out, kPageRule);
  AddLine(out, std::string("                                         "
                           "ZawodyZelmont ver ") +
                   kProgramVersion);
}

}  // namespace

// Gives the same value as the score line of the last band block, since the bands skipped there
// would add 0.
long long ContestScore() {
  long long points = 0, counted = 0;
  for (int m = kModeSsb; m <= kModeFm; ++m)
    points += Counters.modes[m].points_total;
  for (int band = 1; band <= kBandCount; ++band)
    counted += Multipliers.bands[band].count;
  return counted * points;
}

void PrintedLogReset() {
  Equipment = EquipmentDescription();
}

std::string DateStamp() {
  int64_t micros = ProgramNowMicros();
  // Division truncates toward zero, so a negative time with a remainder needs one second less to
  // round down: -1500000 gives -1 - 1 = -2.
  time_t seconds =
      static_cast<time_t>(micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0));
  tm t{};
  gmtime_r(&seconds, &t);
  return std::to_string(t.tm_mday) + "-" + std::to_string(t.tm_mon + 1) + "-" +
         std::to_string(t.tm_year + 1900);
}

void WritePrintedLog(const std::string& base_name, int lines_per_page,
                     const std::string& date_stamp) {
  // The page length is a divisor in AddQsoPages, where zero would be undefined behaviour.
  assert(lines_per_page >= 1);
  ExportText out;
  AddSummary(&out, date_stamp);
  AddQsoPages(&out, lines_per_page);
  WriteExportFile(base_name + ".FIL", out);
}

void PrintLog(const std::string& base_name) {
  // Has to come before the writing, which reads the Equipment typed here.
  int lines_per_page = AskPrintSettings();
  WritePrintedLog(base_name, lines_per_page, DateStamp());
}

namespace {

constexpr int kWhite = 15;
constexpr int kBlue = 1;

// x and y count from the inside of the open box, not from the screen's corner.
void WriteAt(int x, int y, const std::string& text) {
  MoveCursor(x, y);
  WriteText(text);
}

// A whole number from 30 to 70, blanks around it allowed; 0 otherwise.
int PageLength(const std::string& text) {
  long value = 0;
  // The range is tested on the long, before the cast to int. Since 0 lies outside 30 to 70, it can
  // tell the caller to ask again.
  if (!ParseWholeNumber(text, &value) || value < kMinLinesPerPage ||
      value > kMaxLinesPerPage)
    return 0;
  return static_cast<int>(value);
}

}  // namespace

int AskPrintSettings() {
  BoxHandle box;
  OpenBox(15, 7, 65, 20, " W Y D R U K    L O G U    Z A W O D O W ",
          DoubleFrame, &box);
  ClearWindow();
  TextColor(kWhite);
  WriteAt(5, 2, "OPIS URZADZENIA");
  WriteAt(5, 3, "TX/RX :");
  WriteAt(5, 4, "MOC   :        W");
  WriteAt(5, 5, "A N T :");
  TextColor(kBlue);
  WriteAt(1, 7, "   Niniejszym potwierdzam(y), ze praca w  ");
  WriteAt(1, 8, "   zawodach odbywala sie zdodnie z ");
  WriteAt(1, 9, "   regulaminem zawodow, warunkami licencji");
  WriteAt(1, 10, "   oraz zasadami ham-spirit`u.");
  MoveCursor(15, 3);
  Equipment.transceiver = ReadLine(kTransceiverLength);
  MoveCursor(15, 4);
  Equipment.power = ReadLine(kPowerLength);
  MoveCursor(15, 5);
  Equipment.antenna = ReadLine(kAntennaLength);
  TextColor(kWhite);
  WriteAt(5, 11, "Linii  /  strone   :       (zakres 30 - 70)");
  int lines_per_page = 0;
  while (lines_per_page == 0) {
    // Clears the rejected answer, whose characters would otherwise stay visible beside a shorter
    // new one.
    WriteAt(23, 11, "   ");
    MoveCursor(23, 11);
    lines_per_page = PageLength(ReadLine(3));
  }
  CloseBox(&box);
  return lines_per_page;
}
