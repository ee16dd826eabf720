/*
 * Builds the ADIF text in memory and hands it over for writing in one piece at the end. WriteAdif
 * adds the header line, then passes the slots from 1 up to but not including Log.next_qso to
 * AddRecord, which adds the lines of one QSO and closes them with the end-of-record mark. The band
 * and mode lookups translate the log's short codes on the way, and the contest fields follow as
 * one line of their own.
 */
#include "export/adif.h"

#include <cstdio>

#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "export/export_text.h"
#include "export/printed_log.h"
#include "platform/program_clock.h"

namespace {

struct BandRow {
  const char* label;
  const char* band;
};
// Labels are compared whole, so the blank in "14 " counts and a bare "14" finds no band.
const BandRow kBands[] = {
    {"1.8", "160m"}, {"3.5", "80m"}, {"7.0", "40m"},
    {"14 ", "20m"},  {"21 ", "15m"}, {"28 ", "10m"},
    {"50 ", "6m"},   {"144", "2m"},  {"432", "70cm"},
};

// YYYYMMDD from the stored DDMMYY; years above 90 are of the last century.
std::string AdifDate(const std::string& stored) {
  std::string d = FilledTo(stored, 6);
  std::string year = d.substr(4, 2);
  // The two digits are compared as text: 150690 becomes 20900615, 150691 becomes 19910615.
  const char* century = year > "90" ? "19" : "20";
  return century + year + d.substr(2, 2) + d.substr(0, 2);
}

// MHz to the Hz, as ADIF's FREQ takes it.
std::string AdifFrequency(int64_t hz) {
  char text[32];
  // The six-digit padding keeps leading zeros: 14025000 Hz splits into 14 and 25000 and is written
  // 14.025000.
  std::snprintf(text, sizeof text, "%lld.%06lld",
                static_cast<long long>(hz / 1000000),
                static_cast<long long>(hz % 1000000));
  return text;
}

void AddRecord(ExportText* out, const QsoRecord& qso, int64_t hz,
               const std::string& contest_id) {
  std::string date = AdifDate(qso.date.Get());
  // The date field is put together by hand because AdifField has no place for the type mark "d".
  // The call is cut to 12 characters before its blanks are removed.
  std::string first =
      AdifField("call", WithoutBlanks(qso.call.Get().substr(0, 12))) +
      "<qso_date:" + std::to_string(date.size()) + ":d>" + date + " " +
      AdifField("time_on", qso.time.Get());
  std::string band = AdifBand(qso.band.Get());
  if (!band.empty())
    first += AdifField("band", band);
  // A frequency of 0 or less leaves the field out.
  if (hz > 0)
    first += AdifField("freq", AdifFrequency(hz));
  AddLine(out, first);
  AddLine(out,
          AdifField("mode", AdifMode(WithoutBlanks(qso.mode.Get()))) +
              AdifField("rst_sent", WithoutBlanks(qso.rst_sent.Get())) +
              AdifField("rst_rcvd", WithoutBlanks(qso.rst_received.Get())));
  std::string locator = ReceivedLocator(qso);
  if (!locator.empty())
    AddLine(out, AdifField("gridsquare", locator));
  AddLine(out, AdifContestFields(qso, contest_id));
  AddLine(out, "<eor>");
}

}  // namespace

std::string AdifBand(std::string_view band_label) {
  for (const BandRow& row : kBands) {
    if (band_label == row.label)
      return row.band;
  }
  return "";
}

std::string AdifMode(std::string_view mode_letter) {
  if (mode_letter == "S")
    return "SSB";
  if (mode_letter == "C")
    return "CW";
  if (mode_letter == "F")
    return "FM";
  return std::string(mode_letter);
}

void WriteAdif(const std::string& base_name, const std::string& contest_id) {
  ExportText out;
  AddLine(&out, std::string("Eksport z ZELMONT ver ") + kProgramVersion +
                    " *** " + Params.own_call + " *** " + RtcDateText() + " " +
                    AdifHeaderFields() + "<eoh>");
  for (int i = 1; i < Log.next_qso; ++i)
    AddRecord(&out, Slot(i), QsoFrequency(i), contest_id);
  WriteExportFile(base_name + ".ADI", out);
}
