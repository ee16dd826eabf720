#include "app/contest_form.h"

#include <string>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr char kVersion[] = "2.52";
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kWhite = 15;
constexpr int kFieldX = 26;

// The steps of the form, in order; each returns the step that follows.
enum FormStep {
  kFormCall,
  kFormOperator,
  kFormPermanent,
  kFormAddress,
  kFormCwPoints,
  kFormSsbPoints,
  kFormNotes,
  kFormLocator,
  kFormPort,
  kFormName,
  kFormDone,
};

void DrawForm() {
  TextBackground(kBlack);
  FullScreenWindow();
  ClearWindow();
  DrawDoubleFrame(1, 1, 79, 21, kBlue);
  uint8_t frame = TextAttr();
  WriteCharsAt(1, 3, '\xCC', 1, frame);
  WriteCharsAt(2, 3, '\xCD', 77, frame);
  WriteCharsAt(79, 3, '\xB9', 1, frame);
  TextColor(kWhite);
  WriteAtCurrent(
      16, 2, std::string("-  Z A W O D Y   Z E L M O N T  ver. ") + kVersion);
  WriteAtCurrent(5, 5, "Z  N  A  K      :");
  WriteAtCurrent(5, 7, "OPERATOR        :");
  WriteAtCurrent(5, 9, "ADRES STALY     :");
  WriteAtCurrent(5, 11, "ADRES TERENOWY  :");
  WriteAtCurrent(5, 13, "PUNKTY-QSO (KF) :  CW=      / SSB=");
  WriteAtCurrent(5, 15, "L O K A T O R   :");
  WriteAtCurrent(5, 17, "NAZWA ZAWODOW   :");
}

int Edit(int x, int y, int width, std::string* text) {
  int code = SimpleLineEditor(x, y, width, text);
  if (code == kEditEsc)
    ExitProgram(0);
  return code;
}

// Edits one text parameter in place and keeps what the editor left.
int EditParam(int x, int y, int width, ParamText field) {
  std::string text = ParamTextOf(field);
  int code = SimpleLineEditor(x, y, width, &text);
  SetParamText(field, text);
  if (code == kEditEsc)
    ExitProgram(0);
  return code;
}

int EditOwnCall() {
  int code = EditParam(kFieldX, 5, 14, kParamOwnCall);
  bool forward = code == kEditEnter || code == kEditTab || code == kEditDown;
  return forward && !Params.own_call.empty() ? kFormOperator : kFormCall;
}

// Operator and permanent address: Tab stays.
int EditAddressLine(int y, ParamText field, int self, int back) {
  int code = EditParam(kFieldX, y, 53, field);
  if (code == kEditUp)
    return back;
  return code == kEditTab ? self : self + 1;
}

// Digits after optional blanks, 0 to 255, as the points are bytes.
bool ParsePoints(const std::string& text, uint8_t* points) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos)
    return false;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
    if (value > 255)
      return false;
  }
  *points = static_cast<uint8_t>(value);
  return true;
}

// Tab and Down pass a points field only after an Enter in either field read
// a number; an Enter with anything else clears the field and asks again.
int EditPoints(int x, bool cw, bool* last_enter_ok, int self, int back) {
  std::string text;
  int code = Edit(x, 13, 3, &text);
  if (code == kEditUp)
    return back;
  if (code == kEditEnter) {
    uint8_t points = cw ? Params.cw_points : Params.ssb_points;
    *last_enter_ok = ParsePoints(text, &points);
    SetQsoPoints(cw ? points : Params.cw_points,
                 cw ? Params.ssb_points : points);
  }
  return *last_enter_ok ? self + 1 : self;
}

void WriteNotes() {
  WriteAtCurrent(4, 22,
                 "Jesli pracujesz na KF to zignoruj lokator <ENTER> i wtedy");
  MoveCursor(4, 23);
  WriteText("CW=" + std::to_string(Params.cw_points) +
            " pkt/qso , SSB=" + std::to_string(Params.ssb_points) + " pkt/qso");
  ClearToLineEnd();  // a shorter number after "od nowa" leaves no rest
  WriteAtCurrent(4, 24,
                 "Jezeli lokator jest poprawny to praca na UKF(1 pkt / km)");
}

int EditLocator() {
  SetParamText(kParamOwnLocator, "");
  int code = EditParam(kFieldX, 15, kLocatorLength, kParamOwnLocator);
  if (code == kEditUp)
    return kFormCwPoints;
  if (code != kEditTab)
    TakeOwnLocator();
  return kFormPort;
}

int EditContestName() {
  int code = EditParam(kFieldX, 17, kContestNameLength, kParamContestName);
  return code == kEditUp ? kFormCwPoints : kFormDone;
}

int RunFormStep(int step, bool* points_ok) {
  switch (step) {
    case kFormCall:
      return EditOwnCall();
    case kFormOperator:
      return EditAddressLine(7, kParamOperatorName, step, kFormCall);
    case kFormPermanent:
      return EditAddressLine(9, kParamPermanentAddress, step, kFormOperator);
    case kFormAddress: {
      int code = EditParam(kFieldX, 11, 53, kParamFieldAddress);
      return code == kEditUp ? kFormPermanent : kFormCwPoints;
    }
    case kFormCwPoints:
      return EditPoints(29, true, points_ok, step, kFormAddress);
    case kFormSsbPoints:
      return EditPoints(41, false, points_ok, step, kFormCwPoints);
    case kFormNotes:
      WriteNotes();
      return kFormLocator;
    case kFormLocator:
      return EditLocator();
    case kFormPort:
      PortMenu();
      return kFormName;
    case kFormName:
      return EditContestName();
  }
  return kFormDone;
}

// The final question: true accepts, false starts the form again.
bool ConfirmForm() {
  const std::string question = "<ENTER> = akceptuj, \x19\x18 = od nowa...";
  WriteAtCurrent(40, 25, question);
  // The key is awaited here, not in the last field: a letter typed to fix
  // the name would otherwise accept the form unseen.
  MoveCursor(40 + static_cast<int>(question.size()), 25);
  int key = ReadKeyCode();
  if (key == kKeyEsc) {
    ClearWindow();
    ExitProgram(0);
  }
  return key != kKeyUp && key != kKeyDown;
}

void SetDefaultMessages() {
  const std::string call = Params.own_call;
  SetMessage(1, ("CQ TEST  " + call + "  " + call).substr(0, kMessageLength));
  SetMessage(3, ("TU  " + call).substr(0, kMessageLength));
  SetMessage(4, call.substr(0, kMessageLength));
  SetMessage(6, ("QRZ ? " + call).substr(0, kMessageLength));
  SetMessage(7, "RST?");
  SetMessage(8, "?");
  SetMessage(9, "SRI QSO B4 ");
}

}  // namespace

void PortMenu() {
  int count = Ports.com_count + Ports.lpt_count;
  if (count == 0) {
    SetKeyPort(0);
    return;
  }
  OpenFramedWindow(57, 10, 73, 11 + count, " CW PORT ", 14, 15);
  std::string hot_keys;
  for (int row = 1; row <= count; ++row) {
    bool serial = row <= Ports.com_count;
    int number = serial ? row : row - Ports.com_count;
    WriteAtCurrent(2, row,
                   std::to_string(row) + (serial ? ". COM" : ". LPT") +
                       std::to_string(number));
    hot_keys += static_cast<char>('0' + row % 10);
  }
  // The second line is the usual choice; a single port has only the first.
  int row = ChooseRow(2, 1, 21, count, count > 1 ? 1 : 0, 32, hot_keys);
  if (row < Ports.com_count) {
    SetKeyPort(static_cast<uint16_t>(Ports.com_base[row + 1] + 4));
  } else {
    int n = row - Ports.com_count + 1;
    SetKeyPort(static_cast<uint16_t>(Ports.lpt_base[n] + 2));
  }
  // TODO: install the PTT operations of the chosen port's kind once the
  // key-line module offers them; until then SelectKeyLine at start-up
  // installs the whole set from key_port.
  CloseFramedWindow();
}

void ContestForm() {
  bool points_ok = false;
  DrawForm();
  do {
    int step = kFormCall;
    while (step != kFormDone)
      step = RunFormStep(step, &points_ok);
  } while (!ConfirmForm());
  TextBackground(kBlack);
  SetDefaultMessages();
  WriteParams();
}

bool TakeOwnLocator() {
  if (!SetOwnLocator(Params.own_locator)) {
    SwitchBand(kBand35);
    return false;
  }
  SwitchBand(kBand144);
  return true;
}

void ApplyContestParams() {
  Rules.cw_points = Params.cw_points;
  Rules.ssb_points = Params.ssb_points;
  if (TakeOwnLocator())
    Rules.multiplier_field = kMultNone;
}
