/*
 * Writes the Cabrillo 2.0 log with fixed column widths. WriteCabrillo adds the header lines, then
 * one QsoLine per slot in the order of the log, then the end mark, and writes the collected text
 * in one go. The field functions outside the namespace do the conversions and can be used by other
 * exports: the Cabrillo 3.0 writer takes its band frequency and mode from them.
 */
#include "export/cabrillo.h"

#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "export/export_text.h"
#include "export/printed_log.h"

namespace {

// Kilohertz on HF; from 50 MHz on the band designators of the format,
// right-aligned like the kilohertz (Cabrillo readers take kilohertz only
// below 30 MHz, so 50000 is refused, and "144.0" is no designator at all).
struct FrequencyRow {
  // Both label forms are listed because callers may pass either; "3.5" and "80 " find the same
  // row. No label stands for two different bands, so the order of the rows does not matter.
  const char* label;
  const char* panel_label;
  const char* frequency;
};
const FrequencyRow kFrequencies[] = {
    {"1.8", "160", " 1800"}, {"3.5", "80 ", " 3500"}, {"7.0", "40 ", " 7000"},
    {"14 ", "20 ", "14000"}, {"21 ", "15 ", "21000"}, {"28 ", "10 ", "28000"},
    {"50 ", "50 ", "   50"}, {"144", "144", "  144"}, {"432", "432", "  432"},
};

// 20YY-MM-DD from the stored DDMMYY.
std::string CabrilloDate(const std::string& stored) {
  std::string d = FilledTo(stored, 6);
  return "20" + d.substr(4, 2) + "-" + d.substr(2, 2) + "-" + d.substr(0, 2);
}

// Expects own_call already filled to 13 characters, as WriteCabrillo passes it; otherwise the
// columns behind it would shift. The sent and received numbers are right-aligned, while calls,
// times and reports are filled on the right.
std::string QsoLine(const QsoRecord& qso, const std::string& own_call) {
  std::string received = qso.number_received.Get().substr(0, 4);
  return "QSO: " + CabrilloFrequency(qso.band.Get()) + " " +
         CabrilloMode(qso.mode.Get()) + " " + CabrilloDate(qso.date.Get()) +
         " " + FilledTo(qso.time.Get(), 4) + " " + own_call + " " +
         FilledTo(qso.rst_sent.Get(), 3) + " " +
         NumberField4(qso.number.Get()) + " " + CallField13(qso.call.Get()) +
         " " + FilledTo(qso.rst_received.Get(), 3) + " " +
         NumberField4(received) + " 0";
}

}  // namespace

std::string CabrilloFrequency(std::string_view band_label) {
  for (const FrequencyRow& row : kFrequencies) {
    // The comparison takes in the blanks, so "14 " matches and "14" falls through to the text as
    // stored.
    if (band_label == row.label || band_label == row.panel_label)
      return row.frequency;
  }
  return RightAlignedText(band_label, 5);
}

std::string CabrilloMode(std::string_view mode_letter) {
  if (mode_letter == "S")
    return "PH";
  if (mode_letter == "C")
    return "CW";
  if (mode_letter == "F")
    return "FM";
  return FilledTo(mode_letter, 2);
}

std::string CallField13(std::string_view call) {
  // Blanks go first, so they do not use up any of the 13 places. "DL/SP9ABCD/QRP" has 14
  // characters and loses its last one.
  std::string out = WithoutBlanks(call);
  if (out.size() > 13)
    out.resize(13);
  return FilledTo(out, 13);
}

std::string NumberField4(std::string_view number) {
  return RightAlignedText(WithoutBlanks(number), 4);
}

void WriteCabrillo(const std::string& base_name) {
  ExportText out;
  AddLine(&out, "START-OF-LOG: 2.0");
  AddLine(&out, "CALLSIGN: " + Params.own_call);
  AddLine(&out, "CATEGORY: ");
  AddLine(&out, "CATEGORY-OVERLAY: ");
  AddLine(&out, "CLUB: ");
  AddLine(&out, "CONTEST: " + Params.contest_name);
  AddLine(&out, "NAME: " + Params.operator_name);
  AddLine(&out, "ADDRESS: " + Params.permanent_address);
  AddLine(&out, "ADDRESS: ");
  AddLine(&out, "OPERATORS: ");
  AddLine(&out, "SOAPBOX: RIG:" + Equipment.transceiver);
  long watts = 0;  // a power text that is no number gives 0
  ParseWholeNumber(Equipment.power, &watts);
  AddLine(&out, "SOAPBOX: PWR:" + std::to_string(watts));
  AddLine(&out, "SOAPBOX: ANT:" + Equipment.antenna);
  AddLine(&out, std::string("SOAPBOX: SW:ZELMONT LOG ver ") + kProgramVersion);
  // The own call is the same on each line, so it is formatted once before the loop.
  std::string own_call = CallField13(Params.own_call);
  for (int i = 1; i < Log.next_qso; ++i)
    AddLine(&out, QsoLine(Slot(i), own_call));
  AddLine(&out, "END-OF-LOG:");
  WriteExportFile(base_name + ".CBR", out);
}
