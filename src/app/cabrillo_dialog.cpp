/*
 * Fills the Cabrillo header through a boxed form and drives the whole export. ExportCabrillo3
 * reads the stored header first; only when it is missing does it run the dialog and store the
 * answers before writing the log. The dialog walks kAskedTags once for labels and once for values,
 * choosing from a word list or taking free text as each tag's table entry says. Each answer goes
 * back into the caller's header as soon as it is given.
 */
#include "app/cabrillo_dialog.h"

#include <cctype>

#include "contest/contest_params.h"
#include "export/cabrillo3.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr int kWhite = 15, kYellow = 14, kBlue = 1;
constexpr int kLabelColumn = 3, kValueColumn = 26;
constexpr int kFreeTextLength = 32;
constexpr int kExchangeLength = 20;

// The tags the dialog asks, in its rows; band and mode come from the log.
const char* const kAskedTags[] = {
    "CONTEST",
    "CATEGORY-OPERATOR",
    "CATEGORY-ASSISTED",
    "CATEGORY-POWER",
    "CATEGORY-STATION",
    "CATEGORY-TRANSMITTER",
    "CLUB",
    "EMAIL",
    "OPERATORS",
    "SOAPBOX",
};

// Null for an unknown tag. AskCabrilloHeader dereferences the result at once, so every name in
// kAskedTags must also be in CabrilloHeaderTags().
const CabrilloTag* FindTag(const std::string& tag) {
  for (const CabrilloTag& t : CabrilloHeaderTags()) {
    if (tag == t.tag)
      return &t;
  }
  return nullptr;
}

std::string Capitals(std::string text) {
  // The cast matters: toupper is undefined for a negative char, which bytes above 0x7F can be.
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Clearing the rest of the line removes what a longer earlier word or the "<>" marker left behind.
void ShowValue(int y, const std::string& value, bool active) {
  TextColor(active ? kYellow : kWhite);
  MoveCursor(kValueColumn, y);
  WriteText(value);
  ClearToLineEnd();
}

// Space, Right or Down take the next word, Left or Up the one before, Enter
// keeps the word shown. The word offered first is `initial` when it is one
// of the list, else the first.
std::string ChooseWord(int y, const char* const* words,
                       const std::string& initial) {
  int count = 0, index = 0;
  // The list ends with a null pointer and must hold at least one word, or the modulo below would
  // divide by zero.
  for (; words[count]; ++count) {
    if (initial == words[count])
      index = count;
  }
  CursorHidden();
  while (true) {
    ShowValue(y, std::string(words[index]) + "  <>", true);
    int key = ReadKeyCode();
    if (key == kKeyEnter)
      break;
    // Both directions wrap. Adding count before the modulo keeps the index from going negative:
    // with 3 words, Left from 0 gives (0 + 3 - 1) % 3 = 2.
    if (key == ' ' || key == kKeyRight || key == kKeyDown)
      index = (index + 1) % count;
    else if (key == kKeyLeft || key == kKeyUp)
      index = (index + count - 1) % count;
  }
  CursorNormal();
  ShowValue(y, words[index], false);
  return words[index];
}

// A free-text value; the contest id is asked again until Cabrillo takes it.
std::string AskText(int y, const CabrilloTag& tag, const std::string& initial,
                    int length) {
  // A refused text is dropped and the field opens again with `initial`. Capitals come before the
  // check, so "sp-dx" is judged and kept as "SP-DX".
  while (true) {
    TextColor(kYellow);
    std::string value = InputLine(kValueColumn, y, length, initial);
    if (std::string(tag.tag) == "CONTEST")
      value = Capitals(value);
    if (HeaderValueAllowed(tag, value)) {
      ShowValue(y, value, false);
      return value;
    }
  }
}

}  // namespace

void AskCabrilloHeader(CabrilloHeader* header) {
  bool ask_exchange = Params.own_exchange.empty();
  // The box grows with the rows: 10 tags end it at screen row 19, the extra exchange row at 20.
  int rows = static_cast<int>(std::size(kAskedTags)) + (ask_exchange ? 1 : 0);
  BoxHandle box;
  TextBackground(kBlue);
  OpenBox(8, 4, 72, 9 + rows, " C A B R I L L O   3.0 ", DoubleFrame, &box);
  ClearWindow();
  TextColor(kWhite);
  MoveCursor(kLabelColumn, 1);
  WriteText("Spacja/strzalki - wybor slowa, Enter - dalej");
  int y = 3;
  for (const char* tag : kAskedTags) {
    MoveCursor(kLabelColumn, y++);
    WriteText(tag);
  }
  if (ask_exchange) {
    MoveCursor(kLabelColumn, y);
    WriteText("WYMIANA WLASNA");
  }
  // Back to the first label's row; both loops must follow the same order to stay aligned.
  y = 3;
  for (const char* name : kAskedTags) {
    const CabrilloTag& tag = *FindTag(name);
    std::string value = HeaderValue(*header, name);
    if (tag.words != nullptr)
      value = ChooseWord(y, tag.words, value);
    else
      value = AskText(y, tag, value, kFreeTextLength);
    SetHeaderValue(header, name, value);
    ++y;
  }
  if (ask_exchange) {
    TextColor(kYellow);
    std::string exchange = InputLine(kValueColumn, y, kExchangeLength, "");
    SetParamText(kParamOwnExchange, Capitals(exchange));
  }
  CloseBox(&box);
}

std::string ExportCabrillo3(const std::string& base_name) {
  CabrilloHeader header = EmptyCabrilloHeader();
  std::string err;
  int read = ReadCabrilloHeader(base_name, &header, &err);
  if (read == kHeaderBad)
    return err;
  if (read == kHeaderMissing) {
    AskCabrilloHeader(&header);
    WriteCabrilloHeader(base_name, header);
  }
  WriteCabrillo3(base_name, header);
  return "";
}
