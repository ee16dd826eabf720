/*
 * Sorts the logged QSOs into the two LVG files in one pass over the log. The band label of each
 * record is turned into an index: 1 to 6 adds a line to .RES, 7 to 9 a line to .LXT, and any other
 * index leaves the record out of both. The texts are collected in memory, and only then is each
 * file written whole or removed.
 */
#include "export/lvg.h"

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "export/export_text.h"

namespace {

constexpr int kLxtLineLength = 88;
const char* const kHfBandNames[] = {"160", "80 ", "40 ", "20 ", "15 ", "10 "};

// The mode's name; another letter filled to three characters.
std::string LvgModeName(const std::string& letter) {
  std::string name = ModeName(ModeFromLetter(letter));
  return name.empty() ? FilledTo(letter, 3) : name;
}

// The stored DDMMYY as MM/DD/YY (the HF file) or DD.MM.YY (the VHF file).
std::string LvgDate(const std::string& stored, bool us_order) {
  std::string d = FilledTo(stored, 6);
  std::string day = d.substr(0, 2), month = d.substr(2, 2);
  std::string year = d.substr(4, 2);
  return us_order ? month + "/" + day + "/" + year
                  : day + "." + month + "." + year;
}

// The position is the QSO's place in the whole log, so the numbers in this file skip those of VHF
// and UHF QSOs.
std::string ResLine(const QsoRecord& qso, int position, int band) {
  return LvgDate(qso.date.Get(), true) + " " + FilledTo(qso.time.Get(), 4) +
         " " + RightAligned(position, 4) + " " + LvgHfBand(band) + " " +
         LvgModeName(qso.mode.Get()) + "  " +
         FilledTo(PadRight(qso.call.Get(), 14), 14) + " " +
         FilledTo(qso.rst_received.Get(), 3);
}

// A call of up to 10 characters takes 11 columns and the locator starts at index 73. A
// 14-character call moves it to 76, and the final fill still brings the line to 88.
std::string LxtLine(const QsoRecord& qso) {
  std::string line =
      LvgDate(qso.date.Get(), false) + " " + FilledTo(qso.time.Get(), 4) + " " +
      LvgFrequency(qso.mode.Get()) + " " + PadRight(qso.call.Get(), 10) + " " +
      FilledTo(qso.mode.Get(), 1) + " " + LvgReport(qso.rst_sent.Get()) + " " +
      LvgReport(qso.rst_received.Get()) + " " + std::string(26, ' ') + " " +
      FilledTo(ReceivedLocator(qso), 6);
  return FilledTo(line, kLxtLineLength);
}

}  // namespace

std::string LvgHfBand(int band) {
  if (band < 1 || band > 6)
    return "";
  return kHfBandNames[band - 1];
}

std::string LvgFrequency(std::string_view mode_letter) {
  if (mode_letter == "S")
    return "00144.250";
  if (mode_letter == "C")
    return "00144.050";
  if (mode_letter == "F")
    return "00145.300";
  return std::string(9, ' ');
}

std::string LvgReport(std::string_view report) {
  // Looks only at the third character, so "5  " becomes " 5 ".
  if (report.size() == 3 && report[2] == ' ')
    return " " + std::string(report.substr(0, 2));
  return FilledTo(report, 3);
}

void WriteLvg(const std::string& base_name) {
  ExportText res, lxt;
  // Slots count from 1 and next_qso is the first one not yet used, so an empty log skips the loop.
  for (int i = 1; i < Log.next_qso; ++i) {
    const QsoRecord& qso = Slot(i);
    int band = BandFromLabel(qso.band.Get());
    if (band >= 1 && band <= 6)
      AddLine(&res, ResLine(qso, i, band));
    else if (band >= 7 && band <= 9)
      AddLine(&lxt, LxtLine(qso));
  }
  // A file that would stay empty is not left behind, and neither is the
  // one an earlier run wrote.
  std::string res_name = base_name + ".RES", lxt_name = base_name + ".LXT";
  // The two files are decided separately. An error with .RES ends the program before .LXT is
  // touched.
  if (res.lines > 0)
    WriteExportFile(res_name, res);
  else
    RemoveExportFile(res_name);
  if (lxt.lines > 0)
    WriteExportFile(lxt_name, lxt);
  else
    RemoveExportFile(lxt_name);
}
