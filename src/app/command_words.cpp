/*
 * Recognises command words typed into the call field and carries them out through one table of
 * word, match kind and handler. DispatchCommandWord runs the first entry that matches with the
 * whole text, then keeps the parameters and selects the log window, so a handler may leave another
 * window and other colours current. Handlers with an argument cut it from a fixed position in the
 * text. The base name in CommandWords has to be set before an export word runs, as it names the
 * files. ShowNotice and ShowMessageLine select the log window themselves, so they also work
 * outside a dispatch.
 */
#include "app/command_words.h"

#include <cstring>

#include "app/cabrillo_dialog.h"
#include "app/clock_dialog.h"
#include "app/confirm_exit.h"
#include "app/field_editor.h"
#include "app/help_pages.h"
#include "app/log_window.h"
#include "app/params_keeper.h"
#include "app/qrb_calculator.h"
#include "app/status_panel.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "contest/station_settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "export/adif.h"
#include "export/cabrillo.h"
#include "export/cabrillo_header.h"
#include "export/lvg.h"
#include "export/printed_log.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/ports.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/multipliers.h"
#include "ui/screen_toolkit.h"

CommandWordsState CommandWords;

// Clears the base name and the station file path together. The settings that the words switch live
// elsewhere and keep their values.
void CommandWordsReset() {
  CommandWords = CommandWordsState{};
}

void SetStationSettingsFile(const std::string& path) {
  CommandWords.station_file = path;
}

void CommandWordsInit(const std::string& base_name) {
  CommandWords.base_name = base_name;
}

namespace {

constexpr int kMagenta = 5, kBrown = 6, kBlue = 1, kCyan = 3, kWhite = 15;
constexpr int kNoticeLength = 35;
constexpr int kMessageLineWidth = 76;  // columns 3 to 78
constexpr int kMaxSidetoneDigits = 3, kMaxQrqDigits = 2;
constexpr int kDefaultCqDelay = 60;  // user ticks, about 3 s
// Turns typed seconds into ticks: CQCQ3 gives 3 * 18 = 54, a little less than the default of 60
// that a bare CQCQ gives.
constexpr int kTicksPerSecond = 18;

// The lower area below the log frame, shared by the listings.
void SelectLowerArea() {
  // Six rows, 20 to 25. Nothing is cleared here, so cells that a listing does not write keep their
  // old contents.
  SetWindow(1, 20, 61, 25);
  TextBackground(kBlue);
  TextColor(kWhite);
}

// A number typed after a word: digits only, at least one.
bool ParseNumber(const std::string& text, int* value) {
  if (text.empty())
    return false;
  // The result is built aside and stored only when the whole text is digits. Callers rely on that
  // to preload a default, as QrqWord does with the current increment. They pass at most three
  // characters, which keeps the sum far inside an int.
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// An argument that is not there comes back as "", which ParseNumber then refuses: Part("DZW", 3,
// 3) is "". The size test is needed because substr throws when from lies beyond the end.
std::string Part(const std::string& text, size_t from, size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

// --- the words, in the order they are tested ---

int AdifWord(const std::string&) {
  // The contest id of the Cabrillo header, when there is one; a damaged
  // header costs only that field and is named.
  CabrilloHeader header = EmptyCabrilloHeader();
  std::string problem;
  bool bad = ReadCabrilloHeader(CommandWords.base_name, &header, &problem) ==
             kHeaderBad;
  WriteAdif(CommandWords.base_name, HeaderValue(header, "CONTEST"));
  ShowNotice("Conversion ready -> " + CommandWords.base_name + ".ADI !");
  // Comes after the notice, on row 25 instead of row 20, so both can be read at once. The window
  // ends at column 2 + 76 = 78.
  if (bad)
    ShowMessageLine(problem.substr(0, kMessageLineWidth),
                    2 + kMessageLineWidth);
  return kCommandDone;
}

int QrbWord(const std::string&) {
  // On other bands the word does nothing but still counts as done, so it is not taken as a call.
  if (IsVhfBand(Current.current_band))
    QrbCalculator();
  return kCommandDone;
}

int MultipliersWord(const std::string&) {
  SelectLowerArea();
  int band = Current.current_band;
  int count = MultiplierEntryCount(band);
  // Writes the entries in stored order with a blank after each, for the current band alone.
  for (int i = 0; i < count; ++i)
    WriteText(Multipliers.bands[band].entries[i] + " ");
  WriteText(" ");
  return kCommandDone;
}

int RulesWord(const std::string&) {
  SelectLowerArea();
  std::vector<std::string> lines = RulesListing();
  for (size_t i = 0; i < lines.size(); ++i) {
    WriteText(lines[i]);
    // No line break after the last line: with the window full it would scroll one more line out of
    // view.
    if (i + 1 < lines.size())
      WriteLine();
  }
  return kCommandDone;
}

int ClockWord(const std::string&) {
  ConfirmClock();
  // With the fixed prefix on, the call field has to show "SP" again afterwards; kCommandDone would
  // leave it empty.
  return FixedPrefixOn ? kFixedPrefixSwitched : kCommandDone;
}

int ExitWord(const std::string&) {
  ConfirmExit();
  return kCommandDone;
}

int DatabaseWord(const std::string&) {
  CallDatabaseOn = !CallDatabaseOn;
  SetWindow(62, 2, 80, 23);
  TextBackground(kCyan);
  TextColor(kWhite);
  char text[16];
  // Both texts fill five cells, so each covers the other when the word switches back and forth.
  // Position (13, 22) in this window is screen column 62 + 12 = 74, row 2 + 21 = 23.
  std::snprintf(text, sizeof text, "%5d", CallDatabaseLineCount());
  WriteAtCurrent(13, 22, CallDatabaseOn ? text : "  WYL");
  return kCommandDone;
}

// COM n and LPT n: the old key line is let go first, so a refused number
// leaves no transmitter keyed.
int PortWord(const std::string& text, bool serial) {
  ReleaseKeyLine();
  const char* kind = serial ? "COM" : "LPT";
  int count = serial ? Ports.com_count : Ports.lpt_count;
  // Only the fourth character counts, so the ports that can be chosen are 1 to 9. A bare COM or
  // LPT gives '\0', which the digit test refuses.
  char digit = text.size() > 3 ? text[3] : '\0';
  int n = digit - '0';
  if (digit < '1' || digit > '9' || n > count) {
    std::string shown = digit != '\0' ? std::string(1, digit) : "";
    ShowMessageLine(std::string("  No ") + kind + shown + "on this machine...");
    return kCommandDone;
  }
  // The bases are indexed from 1, by the number as typed. The offsets are those of the modem
  // control register of a serial port (+4) and the control register of a parallel port (+2).
  uint16_t reg = serial ? static_cast<uint16_t>(Ports.com_base[n] + 4)
                        : static_cast<uint16_t>(Ports.lpt_base[n] + 2);
  SwitchKeyLine(reg);
  SetKeyPort(reg);
  WriteStatusValue(kPanelLeftValue, 7, text);
  return kCommandDone;
}

int ComWord(const std::string& text) {
  return PortWord(text, true);
}
int LptWord(const std::string& text) {
  return PortWord(text, false);
}

int CutNumbersWord(const std::string&) {
  CutNumbers = !CutNumbers;
  WriteStatusValue(kPanelRightValue, 7, CutNumbersText(CutNumbers));
  return kCommandDone;
}

// The station keeps the choice for the next start; a file that cannot be
// written costs only that.
void KeepStationValue(const char* key, const std::string& value) {
  std::string err;
  // The path is tested first, so without a station file nothing is written and no message appears.
  if (!CommandWords.station_file.empty() &&
      SaveStationValue(CommandWords.station_file, key, value, &err) !=
          kStationOk) {
    ShowMessageLine("  Nie zapisano: " + err);
  }
}

int SidetoneWord(const std::string& text) {
  int hz = 0;
  // The word switches the tone even when it carries a pitch: DZW750 typed with the tone on turns
  // it off and sets 750 Hz for the next DZW. Digits after the third are ignored, so DZW1200 means
  // 120.
  bool has_pitch = ParseNumber(Part(text, 3, kMaxSidetoneDigits), &hz);
  SidetoneOn = !SidetoneOn;
  // A pitch of 0 Hz is no tone; the old pitch stays.
  if (has_pitch && hz > 0)
    SidetoneHz = hz;
  WriteStatusValue(kPanelRightValue, 5, SidetoneText());
  // The sidetone has no line in the .PAR: the station keeps it, so a crash
  // or the next start does not bring back the old tone.
  KeepStationValue("sidetone", SidetoneOn ? "on" : "off");
  KeepStationValue("sidetone-hz", std::to_string(SidetoneHz));
  return kCommandDone;
}

int QrqWord(const std::string& text) {
  int increment = QrqIncrement;
  // The result is ignored on purpose: without a number the increment stays at its current value
  // and is only shown again.
  ParseNumber(Part(text, 3, kMaxQrqDigits), &increment);
  int speed = CwSpeed();
  // The increment is cut so that speed plus increment just reaches the top: with a top of 60 and a
  // speed of 32, QRQ99 becomes 28.
  if (speed + increment > kMaxCwSpeed)
    increment = kMaxCwSpeed - speed;
  QrqIncrement = increment;
  // The blank at the end wipes the last letter of a two-digit value when a one-digit one follows
  // it.
  WriteStatusValue(kPanelLeftValue, 8, std::to_string(increment) + " WPM ");
  return kCommandDone;
}

// Standard (PARIS) or classic keying timing, a station setting.
int TimingWord(const std::string&) {
  bool standard = !StandardTiming();
  SetStandardTiming(standard);
  WriteStatusValue(kPanelTimingX, kPanelTimingY, TimingText(standard));
  KeepStationValue("standard-timing", standard ? "on" : "off");
  return kCommandDone;
}

int FixedPrefixWord(const std::string&) {
  FixedPrefixOn = !FixedPrefixOn;
  // Starts at the first free slot, so logged contacts below next_qso are not touched; the loop
  // includes the slot at capacity.
  for (int n = Log.next_qso; n <= Log.capacity; ++n)
    Slot(n).call.Set(FixedPrefixOn ? "SP" : "");
  return kFixedPrefixSwitched;
}

int HelpWord(const std::string&) {
  HelpCommand(Editors.insert_mode);
  return kCommandDone;
}

int PrintLogWord(const std::string&) {
  const std::string& base = CommandWords.base_name;
  PrintLog(base);
  WriteCabrillo(base);
  ShowNotice("LOG ZAWODOW OK -> " + base + ".FIL i " + base + ".CBR");
  return kCommandDone;
}

int Cabrillo3Word(const std::string&) {
  const std::string& base = CommandWords.base_name;
  // An empty string means the export succeeded; otherwise the text is the reason, cut to fit the
  // line.
  std::string problem = ExportCabrillo3(base);
  if (!problem.empty()) {
    ShowMessageLine(problem.substr(0, kMessageLineWidth),
                    2 + kMessageLineWidth);
    return kCommandDone;
  }
  ShowNotice("CABRILLO 3.0 OK -> " + base + ".CB3");
  return kCommandDone;
}

int CqRepeatWord(const std::string& text) {
  // The same delay goes to the toggle and to the panel text, also when the word switches the
  // repeat off.
  int delay = CqRepeatDelayOf(text);
  bool on = ToggleCqRepeat(delay);
  WriteStatusValue(kPanelRightValue, 8, CqRepeatText(on, delay));
  return kCommandDone;
}

int LvgWord(const std::string&) {
  WriteLvg(CommandWords.base_name);
  ShowNotice("KONVERSJA GOTOWA -> " + CommandWords.base_name + ".LXT(.RES) !");
  return kCommandDone;
}

int MemoryWord(const std::string&) {
  // Slot next_qso is itself still free, hence the + 1: with 1000 slots and next_qso at 11, 990 are
  // left.
  int free_slots = Log.capacity - Log.next_qso + 1;
  ShowMessageLine(
      "  Dostepna pamiec dla " + std::to_string(free_slots) + " QSO`s", 38);
  return kCommandDone;
}

// One row of the table. run gets the whole typed text, word included, and its result is passed on
// as the result of the dispatch.
struct CommandWord {
  const char* word;
  bool prefix;  // only the word's own characters are compared
  int (*run)(const std::string& text);
};

// The first match wins, so a new word that begins with COM, LPT, DZW, QRQ or CQCQ has to stand
// above that prefix entry.
const CommandWord kCommandWords[] = {
    {"ADIF", false, AdifWord},
    {"QRB", false, QrbWord},
    {"MNOZ", false, MultipliersWord},
    {"CFG", false, RulesWord},
    {"CZAS", false, ClockWord},
    {"KONIEC", false, ExitWord},
    {"DB", false, DatabaseWord},
    {"COM", true, ComWord},
    {"LPT", true, LptWord},
    {"SKR", false, CutNumbersWord},
    {"DZW", true, SidetoneWord},
    {"QRQ", true, QrqWord},
    {"FIXSP", false, FixedPrefixWord},
    {"POMOC", false, HelpWord},
    {"DRUKUJLOG", false, PrintLogWord},
    {"CQCQ", true, CqRepeatWord},
    {"LOG2LVG", false, LvgWord},
    {"PAM", false, MemoryWord},
    {"CABRILLO", false, Cabrillo3Word},
    {"PARIS", false, TimingWord},
};

bool Matches(const CommandWord& w, const std::string& text) {
  if (!w.prefix)
    return text == w.word;
  // A text shorter than the word compares unequal, so CQC does not match CQCQ.
  return text.compare(0, std::strlen(w.word), w.word) == 0;
}

const char* MultiplierFieldName(int field) {
  switch (field) {
    case kMultCall:
      return "znak";
    case kMultExchange:
      return "wymiana";
    case kMultDxcc:
      return "dxcc";
    case kMultSpecial:
      return "wymiana (mnozniki specjalne)";
  }
  // Other values give an empty name; RulesListing then shows the label with nothing after it.
  return "";
}

}  // namespace

int DispatchCommandWord(const std::string& text) {
  for (const CommandWord& w : kCommandWords) {
    if (!Matches(w, text))
      continue;
    int result = w.run(text);
    // A word that switched a setting of the .PAR (DB, COM, LPT, QRQ...)
    // leaves it on disk.
    KeepParams();
    SelectLogWindow();
    return result;
  }
  return kNoCommand;
}

void ShowNotice(const std::string& text) {
  std::string shown = UpperCase(text.substr(0, kNoticeLength));
  // One blank on each side of the text: a notice cut to 35 characters is 37 wide and covers
  // columns 14 to 50.
  int width = static_cast<int>(shown.size()) + 2;
  SetWindow(14, 20, 14 + width - 1, 20);
  TextBackground(kMagenta);
  TextColor(kWhite);
  ClearWindow();
  WriteAtCurrent(1, 1, " " + shown);
  SelectLogWindow();
}

void ShowMessageLine(const std::string& text, int last_column) {
  // The line is last_column - 2 columns wide: 35 by default, 36 with 38 and 76 with 78.
  SetWindow(3, 25, last_column, 25);
  TextBackground(kBrown);
  TextColor(kWhite);
  ClearWindow();
  WriteAtCurrent(1, 1, text);
  SelectLogWindow();
}

int CqRepeatDelayOf(const std::string& word) {
  int seconds = 0;
  if (!ParseNumber(Part(word, 4, 2), &seconds))
    return kDefaultCqDelay;
  // Zero seconds also falls back to the default, so the delay returned is never 0. The largest is
  // 99 * 18 = 1782.
  int delay = seconds * kTicksPerSecond;
  return delay > 0 ? delay : kDefaultCqDelay;
}

std::vector<std::string> RulesListing() {
  auto n = [](long v) { return std::to_string(v); };
  std::vector<std::string> lines;
  lines.push_back(" PUNKTY_QSO CW/SSB =  " + n(Rules.cw_points) + "/" +
                  n(Rules.ssb_points));
  lines.push_back(std::string(" POWT_EMISJE       =  ") +
                  (Rules.dupe_across_modes ? "niedozwolone" : "dozwolone"));
  // Distinguished strings take the place of the multiplier field, so the two are not listed
  // together. The listing has six lines in this case, and seven when a field brings its detail
  // line.
  if (Rules.distinguished_on) {
    std::string line = " WYROZNIK(i) = ";
    if (Rules.distinguished_from_file) {
      line += "z pliku wyroznika";
    } else {
      for (const std::string& d : Rules.distinguished)
        line += d + ",";
    }
    lines.push_back(line);
  } else {
    int field = Rules.multiplier_field;
    lines.push_back(std::string(" POLE MNOZNIKA     =  ") +
                    MultiplierFieldName(field));
    // Fields cut out of a text show their start and length, the dxcc field the size of its table.
    // Other values add no line, so the lines below move up by one.
    if (field == kMultCall || field == kMultExchange || field == kMultSpecial) {
      lines.push_back(" MNOZN.INDEX/LICZN.=  " + n(Rules.multiplier_start) +
                      "/" + n(Rules.multiplier_length));
    } else if (field == kMultDxcc) {
      lines.push_back(" PREFIX.REJESTR.   =  " +
                      n(static_cast<long>(Rules.dxcc_table.size())));
    }
  }
  lines.push_back(std::string(" NUMER ODEBRANY    =  ") +
                  (Rules.number_received_used ? "uzywany" : "nieuzywany"));
  lines.push_back(std::string(" WPIS POLE WYMIANA =  ") +
                  (Rules.exchange_required ? "konieczny" : "niekonieczny"));
  lines.push_back(" STACJE SPECJALNE  =  " +
                  n(static_cast<long>(Rules.special_stations.size())));
  return lines;
}
