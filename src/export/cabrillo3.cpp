/*
 * Builds the Cabrillo 3.0 log as a list of lines, which WriteCabrillo3 then writes out.
 * Cabrillo3Lines takes header values first, fills missing band and mode categories from the logged
 * QSOs, and leaves the QSO part to AddQsoLines. That function sorts the slots by time, turns each
 * into a row of fields and pads the rows to common widths. SentExchange and
 * ReceivedNumberAndExchange hold the exchange rules and also serve the ADIF export.
 */
#include "export/cabrillo3.h"

#include <algorithm>
#include <numeric>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "export/cabrillo.h"
#include "export/export_text.h"
#include "export/printed_log.h"
#include "rules/locator.h"

namespace {

// The CATEGORY-BAND word of each band, 1 to 9.
const char* const kBandWords[] = {"",    "160M", "80M", "40M", "20M",
                                  "15M", "10M",  "6M",  "2M",  "432"};

// The widths of the QSO line's fields as the Cabrillo template shows them;
// a longer value widens its column for every line.
enum QsoColumn {
  // The order here is the order on the line. kTemplateWidths and the list returned by QsoFields
  // follow it by position, so a new column must go into the same place in all three.
  kFreq,
  kMode,
  kDate,
  kTime,
  kSentCall,
  kSentRst,
  kSentNumber,
  kSentExchange,
  kCall,
  kRst,
  kNumber,
  kExchange,
  kColumnCount
};
const size_t kTemplateWidths[kColumnCount] = {5, 2, 10, 4, 13, 3,
                                              4, 6, 13, 3, 4,  6};

// A field of the QSO line never empty, so that a reader splitting at blanks
// finds every later field in its place.
std::string Field(std::string text) {
  // Inner blanks are removed as well, since one of them would split the field in two for the
  // reader.
  text = WithoutBlanks(text);
  return text.empty() ? "-" : text;
}

// Sort key of a stored date and time: yyyymmddhhmm.
std::string TimeKey(const QsoRecord& q) {
  std::string date = IsoDate(q.date.Get());
  // The pieces at 0, 5 and 8 leave out the dashes: 2024-03-04 at 1402 gives 202403041402. Keys of
  // equal length sort as text in time order, and the four-digit year puts 1999 before 2000.
  return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) +
         FilledTo(q.time.Get(), 4);
}

// Cabrillo takes kilohertz below 30 MHz only; above, the band designator.
constexpr int64_t kHighestKilohertzHz = 30000000;

// The radio's frequency where rig control recorded one, else the band's.
std::string QsoFrequencyField(int slot, const std::string& band) {
  int64_t hz = QsoFrequency(slot);
  // The recorded frequency counts only when both it and the logged band are HF; a radio on 28 MHz
  // with 144 in the log gives the band's designator. The division cuts off the rest, so 14025900
  // Hz becomes 14025.
  if (hz > 0 && hz < kHighestKilohertzHz && !IsVhfBand(BandFromLabel(band)))
    return std::to_string(hz / 1000);
  return WithoutBlanks(CabrilloFrequency(band));
}

std::vector<std::string> QsoFields(int slot) {
  const QsoRecord& q = Slot(slot);
  std::string number, exchange;
  ReceivedNumberAndExchange(q, &number, &exchange);
  std::string band = q.band.Get();
  // The fields stand in the order of QsoColumn, because AddQsoLines picks them by that index.
  return {QsoFrequencyField(slot, band),
          Field(CabrilloMode(WithoutBlanks(q.mode.Get()))),
          IsoDate(q.date.Get()),
          FilledTo(q.time.Get(), 4),
          Field(Params.own_call),
          Field(q.rst_sent.Get()),
          Field(SentSerial(q.number.Get())),
          Field(SentExchange(band)),
          Field(q.call.Get()),
          Field(q.rst_received.Get()),
          Field(number),
          Field(exchange)};
}

// The slots in time order; QSOs of the same minute keep the log's order.
std::vector<int> SlotsInTimeOrder() {
  // Slot 0 is not used, so the count is one less than next_qso. The test keeps an empty log at
  // size 0 instead of turning a negative number into a huge one.
  std::vector<int> slots(Log.next_qso > 1 ? Log.next_qso - 1 : 0);
  std::iota(slots.begin(), slots.end(), 1);
  std::stable_sort(slots.begin(), slots.end(), [](int a, int b) {
    return TimeKey(Slot(a)) < TimeKey(Slot(b));
  });
  return slots;
}

void AddQsoLines(std::vector<std::string>* out) {
  std::vector<std::vector<std::string>> rows;
  for (int slot : SlotsInTimeOrder())
    rows.push_back(QsoFields(slot));
  size_t widths[kColumnCount];
  std::copy(std::begin(kTemplateWidths), std::end(kTemplateWidths), widths);
  // The widths must be final before the first line is built, hence two passes over the rows. A
  // call of 14 characters widens its column from 13 to 14 on all lines.
  for (const auto& row : rows) {
    for (int c = 0; c < kColumnCount; ++c)
      widths[c] = std::max(widths[c], row[c].size());
  }
  for (const auto& row : rows) {
    // The frequency alone is right-aligned; the other columns are filled on the right.
    std::string line = "QSO: " + RightAlignedText(row[kFreq], widths[kFreq]);
    for (int c = kMode; c < kColumnCount; ++c)
      line += " " + FilledTo(row[c], static_cast<int>(widths[c]));
    // Removes the padding of the last column. The line starts with "QSO:", so a character that is
    // no blank is always found.
    line.erase(line.find_last_not_of(' ') + 1);
    out->push_back(line);
  }
}

void AddIfSet(std::vector<std::string>* out, const std::string& tag,
              const std::string& value) {
  if (!value.empty())
    out->push_back(tag + ": " + value);
}

std::string ValueOr(const CabrilloHeader& header, const std::string& tag,
                    const std::string& fallback) {
  std::string value = HeaderValue(header, tag);
  return value.empty() ? fallback : value;
}

}  // namespace

std::string IsoDate(const std::string& stored) {
  std::string d = FilledTo(stored, 6);
  std::string year = d.substr(4, 2);
  const char* century = year > "90" ? "19" : "20";
  return century + year + "-" + d.substr(2, 2) + "-" + d.substr(0, 2);
}

std::string SentSerial(const std::string& number) {
  std::string serial = WithoutBlanks(number);
  // "   7" becomes "007" and "1000" stays as it is. An empty number becomes "000", so this column
  // never shows the "-" of Field.
  if (serial.size() < 3)
    serial.insert(0, 3 - serial.size(), '0');
  return serial;
}

std::string SentExchange(const std::string& band_label) {
  // Without a valid own locator the exchange on these bands is empty, and the own exchange is not
  // used in its place.
  if (IsVhfBand(BandFromLabel(band_label)))
    return IsValidLocator(Params.own_locator) ? Params.own_locator : "";
  return WithoutBlanks(Params.own_exchange);
}

void ReceivedNumberAndExchange(const QsoRecord& qso, std::string* number,
                               std::string* exchange) {
  std::string received = qso.number_received.Get();
  *exchange = WithoutBlanks(qso.exchange.Get());
  std::string locator = ReceivedLocator(qso);
  // A locator that differs from the start of the exchange field came from behind the number.
  // "005KO02MD" with an empty exchange gives number 005 and exchange KO02MD. Text already in the
  // exchange, such as "KRA", is replaced by the locator. When the exchange field holds the locator
  // itself, the number is not cut and may have four digits.
  if (!locator.empty() && qso.exchange.Get().substr(0, 6) != locator) {
    // The locator typed behind the number: it is the exchange.
    *exchange = locator;
    received = received.substr(0, 3);
  }
  *number = WithoutBlanks(received);
}

std::string LogCategoryBand() {
  // -1 means that no QSO has been seen yet. An empty log keeps it and ends as "ALL", because only
  // numbers above 0 pick a word from the table.
  int band = -1;
  for (int i = 1; i < Log.next_qso; ++i) {
    int b = BandFromLabel(Slot(i).band.Get());
    if (band >= 0 && b != band)
      return "ALL";
    band = b;
  }
  return band > 0 ? kBandWords[band] : "ALL";
}

std::string LogCategoryMode() {
  std::string mode;
  for (int i = 1; i < Log.next_qso; ++i) {
    std::string m = Slot(i).mode.Get();
    // An empty text stands for no QSO yet. One shared letter outside C, S and F also ends as
    // "MIXED" below.
    if (!mode.empty() && m != mode)
      return "MIXED";
    mode = m;
  }
  if (mode == "C")
    return "CW";
  if (mode == "S")
    return "SSB";
  if (mode == "F")
    return "FM";
  return "MIXED";
}

std::vector<std::string> Cabrillo3Lines(const CabrilloHeader& header) {
  std::vector<std::string> out = {
      "START-OF-LOG: 3.0", "CALLSIGN: " + WithoutBlanks(Params.own_call)};
  AddIfSet(&out, "CONTEST", HeaderValue(header, "CONTEST"));
  AddIfSet(&out, "CATEGORY-OPERATOR", HeaderValue(header, "CATEGORY-OPERATOR"));
  AddIfSet(&out, "CATEGORY-ASSISTED", HeaderValue(header, "CATEGORY-ASSISTED"));
  // Band and mode are written in any case, with the log's own word where the header gives none;
  // tags added through AddIfSet disappear when empty.
  out.push_back("CATEGORY-BAND: " +
                ValueOr(header, "CATEGORY-BAND", LogCategoryBand()));
  out.push_back("CATEGORY-MODE: " +
                ValueOr(header, "CATEGORY-MODE", LogCategoryMode()));
  for (const char* tag :
       {"CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TRANSMITTER"})
    AddIfSet(&out, tag, HeaderValue(header, tag));
  out.push_back("CLAIMED-SCORE: " + std::to_string(ContestScore()));
  AddIfSet(&out, "CLUB", HeaderValue(header, "CLUB"));
  AddIfSet(&out, "LOCATION", HeaderValue(header, "LOCATION"));
  if (IsValidLocator(Params.own_locator))
    out.push_back("GRID-LOCATOR: " + Params.own_locator);
  AddIfSet(&out, "NAME", Params.operator_name);
  AddIfSet(&out, "ADDRESS", Params.permanent_address);
  AddIfSet(&out, "ADDRESS", Params.field_address);
  AddIfSet(&out, "EMAIL", HeaderValue(header, "EMAIL"));
  AddIfSet(&out, "OPERATORS", HeaderValue(header, "OPERATORS"));
  std::string soapbox = HeaderValue(header, "SOAPBOX");
  // Gives each line of the text its own SOAPBOX tag, leaving out empty ones. For "FT-1000MP 100
  // W\nDIPOL" the first piece ends at 15 and the next starts at 16. The last piece has no line
  // break, so its end is the size, 21, and the start of 22 ends the loop.
  for (size_t start = 0; !soapbox.empty() && start <= soapbox.size();) {
    size_t end = std::min(soapbox.find('\n', start), soapbox.size());
    AddIfSet(&out, "SOAPBOX", soapbox.substr(start, end - start));
    start = end + 1;
  }
  out.push_back(std::string("CREATED-BY: zelmont ") + kProgramVersion);
  AddQsoLines(&out);
  out.push_back("END-OF-LOG:");
  return out;
}

void WriteCabrillo3(const std::string& base_name,
                    const CabrilloHeader& header) {
  ExportText out;
  for (const std::string& line : Cabrillo3Lines(header))
    AddLine(&out, line);
  WriteExportFile(base_name + ".CB3", out);
}
