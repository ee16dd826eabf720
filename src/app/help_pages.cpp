/*
 * Shows a scrollable help text over the whole screen and then returns the operator to the log
 * window. The position is one number, the index of the line above the first one shown: ShowHelp
 * keeps it, DrawHelpPage paints 23 lines from it, and HelpScroll turns it and a key into the next
 * position. HelpScroll touches no screen or global state, so its limits can be checked on their
 * own. HelpCommand wraps ShowHelp and afterwards selects the log window and sets the cursor shape,
 * which ShowHelp does not do itself.
 */
#include "app/help_pages.h"

#include <string>

#include "app/log_window.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "ui/screen_toolkit.h"

// Polish without diacritics, as everywhere on the screen; the spellings
// are the program's own and stay as they are.
const char* const HelpText[kHelpLines + 1] = {
    "",
    "  K O M E N D Y :             STRONA 1           ESC,PgUp,PgDn,\x18,\x19",
    " -------------------",
    "DZWnnn,/DZW      -  podklad CW wlacz / wylacz (nnn = ton)",
    "COM1..4,LPT1..2  -  skieruj wyj. CW na COM1..4,LPT1..2",
    "SKR              -  wlacz/wylacz skroty na CW",
    "CQCQnn           -  wlacz/wylacz CQ automat; nn = opoznienie powt.",
    "RTS              -  zmiana stanu RTS (dla opto-interface)",
    "QRQnn            -  przyspieszenie CW (nn = WPM))",
    "CFG              -  lista parametrow konfiguracji",
    "PAM              -  ilosc wolnej pamieci",
    "QRB              -  QRB kalkulator",
    "FIXSP            -  staly prefiks SP WLACZ/WYL",
    "DB               -  BazaDanych WLACZ/WYLACZ",
    "CZAS (Alt-T)     -  ustawienie czasu / daty systemu",
    "DRUKUJLOG        -  wywolanie procedury drukowania logu",
    "LOG2LVG,ADIF     -  wywolanie procedur konversji (export do 4LVG),(ADIF)",
    "POMOC (Alt-H)    -  pomocnik",
    "KONIEC (Alt-X)   -  zakonczenie pracy",
    "Komenda QRQnn powoduje zwiekszenie szybkosci nadawania danego bufora.",
    "Znak  +  zwieksza szybkosc o wartosc nn podana parametrem QRQnn, znak -",
    "zmniejsza szybkosc do wartosci podstawowej.",
    "Komenda CQCQnn powoduje wlaczenie/wyl. CQ automatu z powtarzaniem nn sek",
    "Drukowanie logu odbywa sie do pliku o tej samej nazwie z rozszerzeniem",
    ".FIL",
    "  K L A W I S Z E :            STRONA 2           ESC,PgUp,PgDn,\x18,\x19",
    " -------------------",
    "PgUp,PgDn          -  zmiana strony w GORE /DOL",
    "Ctr-PgUp,Ctr-PgDn  -  szybkosc CW w GORE / DOL o 10 LPM",
    "Ctr-ArR,Ctr_ArL    -  szybkosc CW w GORE / DOL o 2 LPM",
    "Alt-F1..F3         -  zmiana emisji na SSB/CW/FM",
    "Alt-F4,Alt-F5      -  zmiana pasma w DOL / GORE",
    "Sft-F1..Sft-F10    -  definicja buforow CW  (F10 = INS)",
    "Alt-I              -  zmiena trybu zapisu( INSERT/OVERWRITE)",
    "Alt-K              -  CW z klawiatury WLACZ / WYLACZ",
    "Alt-F              -  zmiana DATY i CZASU w zapisanym QSO",
    "Alt-P              -  czesciowe sprawdzanie znaku",
    "Alt-F8             -  usuniecie biezacego zapisu",
    "Ctr-Home,Ctr-End   -  przejscie kursora na POCZATEK / KONIEC logu",
    "Home,End           -  skok kursora na POCZATEK / KONIEC pola",
    "Alt-B,Alt-E        -  skok na POCZATEK / KONIEC logu",
    "Alt-1              -  skok do #QSO",
    "SPACJA             -  skok kursora z pola CALL <-> NRR i spowrotem",
    "Ctr-F1..Ctr-F4     -  zmiena stosunku elementow na CW",
    "Tab                -  powrot do poprzedniego pola",
    "Alt-S              -  szukanie okreslonego zapisu w polu CALL i #QSO",
    "Alt-M              -  wygaszanie ekranu",
    "+                  -  zapisz QSO + F3 (na koncu linii",
    "",
    "",
};

namespace {

constexpr uint8_t kHelpBackground = 1;  // blue
constexpr int kHeadingColour = 11;      // light cyan: lines with a blank first
constexpr int kTextColour = 14;         // yellow

// Expects t from 0 to kHelpLastTop. At the limit of 26 the last row reads HelpText[26 + 23], index
// 49, which is the array's final element; a larger t would read past it. Clearing first removes
// the longer lines of the previous position, since the lines are passed on without padding.
void DrawHelpPage(int t) {
  ClearWindow();
  for (int i = 1; i <= kHelpWindowRows; ++i) {
    const char* line = HelpText[t + i];
    int fg = line[0] == ' ' ? kHeadingColour : kTextColour;
    // Background 1 in the high four bits and foreground 11 or 14 in the low ones give 0x1B or
    // 0x1E.
    WriteStringAt(6, i, line, static_cast<uint8_t>(kHelpBackground << 4 | fg));
  }
}

}  // namespace

int HelpScroll(int t, int key) {
  switch (key) {
    case kKeyUp:
      return t > 0 ? t - 1 : t;
    case kKeyDown:
      return t < kHelpLastTop ? t + 1 : t;
    case kKeyPgDn:
      // From 2 a full page still fits, 2 + 23 = 25; from 3 on the step would reach or pass 26, so
      // the last position is taken.
      return t < 3 ? t + kHelpWindowRows : kHelpLastTop;
    case kKeyPgUp:
      // 24 goes to 1, while 23 and anything below go to 0, so t never turns negative.
      return t > kHelpWindowRows ? t - kHelpWindowRows : 0;
  }
  return t;
}

void ShowHelp() {
  // The box keeps the colours in force when it opens, which are already the
  // help's own; the caller's come back from here.
  uint8_t caller_attr = TextAttr();
  CursorHidden();
  TextBackground(kHelpBackground);
  BoxHandle box;
  OpenBox(1, 1, kScreenColumns, kScreenRows, " P O M O C ", DoubleFrame, &box);
  ClearWindow();
  int t = 0;
  int key;
  do {
    DrawHelpPage(t);
    key = ReadKeyCode();
    // Esc also passes through here and leaves t as it was; the loop condition then ends the help
    // without another drawing.
    t = HelpScroll(t, key);
  } while (key != kKeyEsc);
  CloseBox(&box);
  SetTextAttr(caller_attr);
}

void HelpCommand(bool insert_mode) {
  ShowHelp();
  SelectLogWindow();
  if (insert_mode) {
    CursorBlock();
  } else {
    CursorThin();
  }
}
