/*
 * Turns a contest's rules text into the global Rules and writes a starter text for a new one.
 * ReadRulesFile walks the lines of the .CFG file; KeyOfLine recognises the setting and ApplyKey
 * stores it, calling the loaders for tables kept in other files. Special stations are the
 * exception: their lines follow the key and are read by ReadRulesFile itself. Order in the file
 * matters, as a later setting replaces an earlier one and stations without points of their own
 * take the ordinary points read so far. A missing .DXC file is passed back through
 * DxccFileMissing, which ends the reading.
 */
#include "rules/rules_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/exit_path.h"
#include "platform/files.h"
#include "rules/contest_rules.h"
#include "rules/rules_text.h"

namespace {

constexpr char kSpecialMultiplierFile[] = "MNOZNIKI.DAT";
constexpr int kDistinguishedFileNameLength = 15;

// Set by LoadDxccTable when the .DXC file the rules ask for is missing;
// ReadRulesFile stops there.
bool DxccFileMissing = false;

// The values index kKeys, so both must list the settings in the same order; kKeyCount stays last
// as their number.
enum RuleKey {
  kKeyCwPoints,
  kKeySsbPoints,
  kKeyDupeAcrossModes,
  kKeyDistinguished,
  kKeyExchangeRequired,
  kKeyMultiplierField,
  kKeyMultiplierStart,
  kKeyMultiplierLength,
  kKeySpecialStations,
  kKeySpecialMultipliers,
  kKeyNumberReceived,
  kKeyCount,
};

// In the order they are tried; a key applies when a line begins with it.
constexpr const char* kKeys[kKeyCount] = {
    "pkt_za_qso_cw",      "pkt_za_qso_ssb",  "duplikat_rozne_emisje",
    "wyroznik",           "wymiana",         "pole_mnoznika",
    "mnoznik_index",      "mnoznik_licznik", "znaki_specjalne",
    "mnozniki_specjalne", "numer_odebrany",
};

// Empty strings are left out: one would credit every QSO whose field is
// empty.
void AddDistinguished(const std::string& text) {
  // Items from the rules line and entries from a file both pass here and share the one limit.
  if (text.empty() || Rules.distinguished.size() >= kMaxDistinguished)
    return;
  Rules.distinguished.push_back(text);
}

// A key has to start in the first column and in lower case; -1 stands for a line that sets
// nothing. What follows the key is not looked at, so a new key that begins with an existing one
// must stand before it in kKeys, or the shorter one would take its lines.
int KeyOfLine(const std::string& line) {
  for (int k = 0; k < kKeyCount; ++k) {
    if (line.starts_with(kKeys[k]))
      return k;
  }
  return -1;
}

// Everything after the first "=", blanks and all; the whole line when it
// has none.
std::string ValueOf(const std::string& line) {
  size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(eq + 1);
}

// "tak" and "nie" exactly; anything else leaves the switch.
void SetSwitch(const std::string& value, bool* field) {
  if (value == "tak")
    *field = true;
  if (value == "nie")
    *field = false;
}

// An unknown word leaves the field as it is. "dxcc" loads the table at once; the loader's result
// is dropped here because ReadRulesFile learns of a missing file through DxccFileMissing.
void SetMultiplierField(const std::string& value,
                        const std::string& base_name) {
  if (value == "znak")
    Rules.multiplier_field = kMultCall;
  if (value == "wymiana")
    Rules.multiplier_field = kMultExchange;
  if (value == "dxcc") {
    Rules.multiplier_field = kMultDxcc;
    LoadDxccTable(base_name);
  }
}

// Points after "CW=" or "SSB=": the character right after the mark and the
// digits that follow it, at most 4 characters.
int16_t StationPoints(const std::string& line, const char* mark,
                      int16_t fallback) {
  size_t at = line.find(mark);
  if (at == std::string::npos)
    return fallback;
  size_t from = at + std::string_view(mark).size();
  if (from >= line.size())
    return fallback;
  // The first character is taken whatever it is, which lets a sign through; ParsePascalNumber then
  // decides whether the text is a number. In "SP9ABD,CW=10,SSB=5," the mark "CW=" is followed by 1
  // and 0, and the comma ends the number. Four characters give at most 9999, which fits int16_t.
  std::string digits(1, line[from]);
  for (size_t i = from + 1; i < line.size() && digits.size() < 4; ++i) {
    if (line[i] < '0' || line[i] > '9')
      break;
    digits += line[i];
  }
  long value = 0;
  if (!ParsePascalNumber(digits, &value))
    return fallback;
  return static_cast<int16_t>(value);
}

// A line without a comma gets an empty pattern, which matches only an empty call, and still takes
// a place in the list. Blanks go before the cut to 14 characters, so they cost no room. Without
// "CW=" or "SSB=" the ordinary points known at this moment apply, so the pkt_za_qso lines have to
// come before the stations.
SpecialStation ParseSpecialStation(const std::string& line) {
  SpecialStation s;
  size_t comma = line.find(',');
  if (comma != std::string::npos) {
    s.pattern = WithoutBlanks(line.substr(0, comma)).substr(0, kPatternLength);
  }
  s.cw_points = StationPoints(line, "CW=", Rules.cw_points);
  s.ssb_points = StationPoints(line, "SSB=", Rules.ssb_points);
  return s;
}

// Takes the line besides its value because ParseDistinguished also searches it for "plik". Numbers
// are stored in bytes, which hold 0 to 255: 300 would become 44.
void ApplyKey(int key, const std::string& line, const std::string& base_name) {
  std::string value = ValueOf(line);
  switch (key) {
    case kKeyCwPoints:
      Rules.cw_points = static_cast<uint8_t>(PascalNumberOrZero(value));
      break;
    case kKeySsbPoints:
      Rules.ssb_points = static_cast<uint8_t>(PascalNumberOrZero(value));
      break;
    case kKeyDupeAcrossModes:
      SetSwitch(value, &Rules.dupe_across_modes);
      break;
    case kKeyDistinguished:
      ParseDistinguished(line);
      // Switched on even when the list came out empty; NewMultiplier then finds no string to
      // credit.
      Rules.distinguished_on = true;
      break;
    case kKeyExchangeRequired:
      SetSwitch(value, &Rules.exchange_required);
      break;
    case kKeyMultiplierField:
      SetMultiplierField(value, base_name);
      break;
    case kKeyMultiplierStart:
      Rules.multiplier_start = static_cast<uint8_t>(PascalNumberOrZero(value));
      break;
    case kKeyMultiplierLength:
      Rules.multiplier_length = static_cast<uint8_t>(PascalNumberOrZero(value));
      break;
    case kKeySpecialMultipliers:
      // The key alone selects the list, without a value. It sets the same field as
      // "pole_mnoznika", so the later of the two lines decides.
      Rules.multiplier_field = kMultSpecial;
      LoadSpecialMultipliers();
      break;
    case kKeyNumberReceived:
      SetSwitch(value, &Rules.number_received_used);
      break;
    // Special stations need nothing here: ReadRulesFile handles that key before calling, since its
    // data are the lines that follow.
    default:
      break;
  }
}

// A file name that stays in the contest directory; others are not found.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != "..";
}

void AppendDxccEntries(const std::string& line) {
  size_t comma = line.find(',');
  if (comma == std::string::npos || comma + 1 >= line.size())
    return;
  DxccEntry entry;
  entry.points = WithoutBlanks(line.substr(0, kDxccPointsLength));
  entry.name = line.substr(0, 2 + kDxccNameLength)
                   .substr(std::min<size_t>(line.size(), 2));
  std::string prefix;
  for (size_t i = comma + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == ',') {
      if (Rules.dxcc_table.size() >= kMaxDxccEntries)
        return;
      // An entry is stored when its comma is reached, so the last prefix needs one behind it too.
      // An empty prefix between two commas makes an entry that LookupDxcc does not match, as its
      // candidates are never empty.
      entry.prefix = prefix;
      Rules.dxcc_table.push_back(entry);
      prefix.clear();
    } else if (c != ' ' && prefix.size() < kDxccPrefixLength) {
      prefix += c;
    }
  }
}

}  // namespace

// Returns false only when a .DXC file the rules ask for is missing; Rules then keep what was read
// up to that line. Settings the file does not mention mostly keep their previous values, so
// ContestRulesReset has to come first where the defaults are wanted.
bool ReadRulesFile(const std::string& base_name) {
  // LoadDxccTable only sets the flag. Left over from an earlier call, it would end this one at the
  // first line that is neither empty, a comment nor the special stations key.
  DxccFileMissing = false;
  std::string name = base_name + ".CFG";
  std::vector<std::string> lines = ReadTextFileOrStop(name);
  Rules.special_stations.clear();
  Rules.multiplier_field = kMultNone;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (line.empty() || line[0] == ';')
      continue;
    int key = KeyOfLine(line);
    if (key != kKeySpecialStations) {
      if (key >= 0)
        ApplyKey(key, line, base_name);
      if (DxccFileMissing)
        return false;
      continue;
    }
    // Every following line is a station, comments and empty lines too,
    // until the list is full; the lines after it are read as rules again.
    while (i < lines.size() &&
           Rules.special_stations.size() < kMaxSpecialStations) {
      Rules.special_stations.push_back(ParseSpecialStation(lines[i++]));
    }
  }
  return true;
}

// An item is stored when its comma is reached: "wyroznik=AU,AG,ZBA," gives three, while
// "wyroznik=plik AAABBB.CCC" has no comma and so adds no item of its own. Blanks count as
// characters of an item.
void ParseDistinguished(const std::string& line) {
  Rules.distinguished.clear();
  size_t eq = line.find('=');
  if (eq != std::string::npos) {
    std::string item;
    for (size_t i = eq + 1; i < line.size(); ++i) {
      if (line[i] == ',') {
        AddDistinguished(item);
        item.clear();
      } else if (item.size() < kDistinguishedLength) {
        item += line[i];
      }
    }
  }
  size_t plik = line.find("plik");
  Rules.distinguished_from_file = plik != std::string::npos;
  if (plik == std::string::npos)
    return;
  // Skips "plik" and the one character after it: in "wyroznik=plik AAABBB.CCC" the word starts at
  // index 9 and the name at 14. When the line ends with "plik", index 14 lies beyond its 13
  // characters and substr would throw, hence the test.
  std::string file = plik + 5 <= line.size() ? line.substr(plik + 5) : "";
  file = WithoutBlanks(file).substr(0, kDistinguishedFileNameLength);
  if (file.empty()) {
    RuntimeError(kErrFileNotFound, "wyroznik=plik", "no file name follows");
  }
  // The name is checked first, so one with a path is refused without a look at the disk and
  // reported like a missing file.
  if (!IsPlainName(file) || !FileExists(file)) {
    RuntimeError(kErrFileNotFound, file, "file not found");
  }
  for (const std::string& entry : ReadTextFileOrStop(file)) {
    AddDistinguished(entry.substr(0, kDistinguishedLength));
  }
}

bool LoadDxccTable(const std::string& base_name) {
  std::string name = base_name + ".DXC";
  // Emptied before the file is looked for, so a missing file leaves no table from an earlier load
  // and a second "dxcc" line does not double the entries. File order is kept from here on, as
  // LookupDxcc uses it to choose between equally long prefixes.
  Rules.dxcc_table.clear();
  if (!FileExists(name)) {
    DxccFileMissing = true;
    return false;
  }
  for (const std::string& line : ReadTextFileOrStop(name)) {
    if (line.empty() || line[0] == '#' || line[0] == ';')
      continue;
    AppendDxccEntries(line);
  }
  return true;
}

void LoadSpecialMultipliers() {
  Rules.special_multipliers.clear();
  // Not an error: with an empty list no name is found, and QSOs under the special field score the
  // ordinary points of their mode.
  if (!FileExists(kSpecialMultiplierFile))
    return;
  for (const std::string& line : ReadTextFileOrStop(kSpecialMultiplierFile)) {
    if (Rules.special_multipliers.size() >= kMaxSpecialMultipliers)
      break;
    if (!line.empty() && line[0] == ';')
      continue;
    SpecialMultiplier m;
    m.name = WithoutBlanks(line.substr(0, kSpecialNameLength));
    // A nameless entry (an empty line) would give its points to every QSO
    // without a multiplier, whose multiplier text is empty too.
    if (m.name.empty())
      continue;
    // In the line the SSB points stand before the CW points, the other way round than in
    // SpecialMultiplier.
    m.ssb_points = static_cast<int16_t>(
        PascalNumberOrZero(WithoutBlanks(Columns(line, 7, 2))));
    m.cw_points = static_cast<int16_t>(
        PascalNumberOrZero(WithoutBlanks(Columns(line, 9, 2))));
    Rules.special_multipliers.push_back(m);
  }
}

namespace {

// One source line for each line of the file, however long: a literal split
// in two would look like two lines of the file (clang warns of it too).
// clang-format off
const char* const kTemplateHead[] = {
    ";Linie komentarzy MUSZA byc poprzedzone znakiem   ;   w kolumnie 1 (!!!)",
    ";===========================================================================",
    ";(1) okresla liczbe pktow za QSO ze stacja zwykla oddzielnie CW i SSB",
    ";    UWAGA- punktacja stacji specj. na koncu pliku",
};

// The active settings repeat the defaults of ContestRules, except that the multiplier comes from
// the exchange instead of from nowhere. The special stations must stay at the end, because once
// their key is active the lines after it are read as stations.
const char* const kTemplateTail[] = {
    ";===========================================================================",
    ";(2) okresla czy QSO na roznych emisjach z ta sama stacja jest DUPLIKATEM",
    ";    mozliwe ustawienia \"tak\" lub \"nie\"",
    "duplikat_rozne_emisje=nie",
    ";===========================================================================",
    ";(3) wyroznia szczegolne ciagi znakow pola \"wymiana\" ktore zawsze",
    ";    traktowane sa jako nowy mnoznik. W wypadku zdefiniowania wyroznika",
    ";    wszystkie ponizsze ustawienia (pkt. 3a,4,5) sa ignorowane.",
    ";    Jezeli wyroznikow jest zbyt duzo aby wpisac je w jednej linii,",
    ";    nalezy utworzyc plik tekstowy zawierajacy wyrozniki(jeden w linii)",
    ";    a ponizsze polecenie zdefiniowac np.:  wyroznik=plik nazwa_pliku",
    ";    przy czym nazwa_pliku zgodna z DOS-em (niedopuszcz. \"dlugie nazwy\"",
    ";wyroznik=plik AAABBB.CCC",
    ";wyroznik=AU,AG,AX,AY,ZBA,AZ,",
    ";========================================================================="
    "================",
    ";(3a)okresla z ktorego pola pobierany jest mnoznik",
    ";    mozliwe ustawienia \"znak\"  \"wymiana\"  lub \"dxcc\"",
    ";    w wypadku identyfikatora \"dxcc\" baza danych zostanie wczytana z",
    ";    pliku     nazwa_pliku.DXC",
    "pole_mnoznika=wymiana",
    ";===========================================================================",
    ";(3b)okresla czy potrzebne jest pole numer_odebrany",
    ";    mozliwe ustawienia \"tak\" lub \"nie\"",
    "numer_odebrany=tak",
    ";===========================================================================",
    ";(3c)okresla czy konieczny jest wpis w polu wymiana",
    ";     mozliwe ustawienia \"tak\" lub \"nie\"",
    ";     W wypadku ustawienia \"tak\" niemozliwe jest zalogowanie QSO bez wpisu",
    ";     w tym polu. Jezeli \"nie\" mozna nacisnac ENTER i QSO zostanie "
    "zalogowane",
    "wymiana=tak",
    ";===========================================================================",
    ";  (4) okresla od ktorej pozycji pola_mnoznika pobierany jest mnoznik",
    ";      (w wypadku gdy   pole_mnoznika <> dxcc)",
    "mnoznik_index=1",
    ";===========================================================================",
    ";(5) okresla dlugosc mnoznika max. 6",
    ";    (w wypadku gdy   pole_mnoznika <> dxcc)",
    "mnoznik_licznik=2",
    ";============================================================================",
    ";(5a)punktacja za mnozniki specjalne - w typ wypadku lista wczytywana jest z",
    ";pliku MNOZNIKI.DAT",
    ";mnozniki_specjalne",
    ";============================================================================",
    ";(6) punktacja od stacji specjalnych - (od wersji 1.7 osobno CW i SSB)",
    ";    Ten wykaz musi byc na koncu pliku natomiast w wypadku braku stacji",
    ";    o specjalnej punktacji wpisz znak   ;   przed",
    ";    Notacja punktacji:  \"CW=xx\" oraz \"SSB=xx\" (patrz ponizej)",
    ";    Jezeli brak stacji specjalnych nalezy wpisac znak   ; przed",
    ";    identyfikatorem \"znaki_specjalne\" oraz przed znakami stacji.",
    ";    Mozna uzywac nazw blankietowych,gdzie znak \"*\" zastepuje wszystkie",
    ";    inne znaki.",
    ";    Przyklad : **2ABC zastepuje 9A2ABC,ZB2ABC,SP2ABC,OK2ABC natomiast nie",
    ";    zastepuje K2ABC,I2ABC itd. Dla tych znakow nalezy zdefiniowac *2ABC",
    ";znaki_specjalne",
    ";SP9ABD,CW=10,SSB=5,",
    ";SP1ABE,CW=6,SSB=3,",
};
// clang-format on

}  // namespace

// Builds the whole text first and hands it to ReplaceFile in one call; a failure goes to
// RuntimeError with the file's name. Points from 0 to 255 are read back unchanged by
// ReadRulesFile.
void WriteRulesTemplate(const std::string& cfg_name, int cw_points,
                        int ssb_points) {
  std::string text;
  for (const char* line : kTemplateHead)
    text += std::string(line) + "\r\n";
  // The point lines go between the two parts, under the heading that explains them and ahead of
  // the special stations, which fall back on these values.
  text += "pkt_za_qso_cw=" + std::to_string(cw_points) + "\r\n";
  text += "pkt_za_qso_ssb=" + std::to_string(ssb_points) + "\r\n";
  for (const char* line : kTemplateTail)
    text += std::string(line) + "\r\n";
  std::string err;
  int rc = ReplaceFile(cfg_name, text, &err);
  if (rc != kFileOk)
    RuntimeError(rc, cfg_name, err);
}
