/*
 * Turns the state of the key port into messages for the operator. At start-up ShowPortNotice shows
 * the text of PortNoticeLines in a box; during the run WatchKeyLine and WatchForeignChanges put
 * short notices on the screen from the main thread's key waits. All three share KeyPortWatch,
 * which remembers what has been told, so that a lasting fault is not announced at each poll.
 * ShowPortNotice therefore has to run before the first WatchKeyLine.
 */
#include "app/port_notice.h"

#include <cerrno>

#include "app/command_words.h"
#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/port_devices.h"
#include "platform/ports.h"
#include "platform/shared_lock.h"
#include "ui/screen_toolkit.h"

PortWatch KeyPortWatch;

namespace {

struct Advice {
  std::string reason;
  std::vector<std::string> fix;
};

// Picks reason and fix by errno. An empty device means that no path was ever given for the port,
// so the advice is how to name one; with a path the same errors mean that the device went away. An
// errno not listed gets a reason without a fix.
Advice AdviceFor(int error, bool parallel, const std::string& device) {
  const std::string group = parallel ? "lp" : "dialout";
  switch (error) {
    case EACCES:
    case EPERM:
      return {"brak uprawnien do urzadzenia.",
              {"Dodaj uzytkownika do grupy " + group + ": sudo usermod -aG " +
                   group + " $USER",
               "i zaloguj sie ponownie."}};
    case EBUSY:
      return {"port zajety przez inny program.",
              {"Zamknij program, ktory go trzyma (np. ModemManager, brltty)."}};
    case ENOTTY:
      return {"to urzadzenie nie jest portem szeregowym.",
              {"Podaj wlasciwe: --com N=/dev/ttyUSB0 (lub --lpt N=...)."}};
    case ENXIO:
      if (parallel) {
        return {"port niedostepny.",
                {"Zaladuj modul ppdev (sudo modprobe ppdev); sterownik lp",
                 "nie moze trzymac portu."}};
      }
      // On a serial port ENXIO counts as a missing device; just the parallel port has the ppdev
      // advice.
      [[fallthrough]];
    case ENOENT:
    case ENODEV:
    case EIO:
      if (device.empty()) {
        return {
            "brak urzadzenia.",
            {"Wskaz je: --com N=/dev/ttyUSB0 (lub --lpt N=/dev/parport0)."}};
      }
      // The text promises that the port opens by itself: the PollPorts call in WatchKeyLine does
      // that.
      return {"urzadzenie odlaczone.",
              {"Podlacz je; port zostanie otwarty sam, gdy wroci."}};
    default:
      return {"blad urzadzenia.", {}};
  }
}

void Box(const std::vector<std::string>& lines) {
  // Three rows more than the text. Five lines give height 8 and top 8, so the frame spans rows 8
  // to 16, the text takes inner rows 1 to 5, row 6 stays blank and the prompt is on row 7.
  int height = static_cast<int>(lines.size()) + 3;
  int top = 12 - height / 2;
  BoxHandle box;
  OpenBox(1, top, 80, top + height, " PORT CW ", DoubleFrame, &box);
  ClearWindow();
  for (size_t i = 0; i < lines.size(); ++i)
    WriteStringAt(2, static_cast<int>(i) + 1, lines[i], TextAttr());
  WriteStringAt(2, height - 1, "Nacisnij dowolny klawisz...", TextAttr());
  MoveCursor(30, height - 1);
  ReadKeyCode();
  CloseBox(&box);
}

// The .PAR names a port this machine does not have: it stays named there
// until the operator chooses another, and nothing is keyed meanwhile.
std::vector<std::string> MissingPortLines(uint16_t reg) {
  std::string name = PortNameAt(reg);
  if (name.empty())
    return {};
  bool parallel = name.rfind("LPT", 0) == 0;
  // The digits after the three letters become the option's number: COM3 gives "--com
  // 3=/dev/ttyUSB0".
  std::string option = std::string(parallel ? "--lpt " : "--com ") +
                       name.substr(3) +
                       (parallel ? "=/dev/parport0" : "=/dev/ttyUSB0");
  return {
      "Port " + name + " z pliku .PAR: brak tego portu w komputerze.",
      "Wskaz jego urzadzenie (" + option + ") albo wybierz inny",
      "port slowem COMn lub LPTn; do tego czasu .PAR zachowuje " + name + ".",
      "Program dziala dalej bez klucza CW."};
}

}  // namespace

void PortWatchReset() {
  KeyPortWatch = PortWatch{};
}

std::vector<std::string> PortNoticeLines(const std::string& name,
                                         uint16_t reg) {
  if (name.empty())
    return MissingPortLines(reg);
  std::vector<std::string> lines;
  std::string device = PortDevicePath(reg);
  std::string port =
      "Port " + name + (device.empty() ? "" : " (" + device + ")");
  bool parallel = name.rfind("LPT", 0) == 0;
  // The error and the flow control warning are looked up separately, and a port with neither
  // leaves the list empty, which means no box.
  int error = PortErrno(reg);
  if (error != 0) {
    Advice advice = AdviceFor(error, parallel, device);
    lines.push_back(port + ": " + advice.reason);
    for (const std::string& line : advice.fix)
      lines.push_back(line);
    std::string detail = PortError(reg);
    if (!detail.empty())
      lines.push_back("(" + detail + ")");
    lines.push_back("Program dziala dalej bez klucza CW.");
  }
  if (!PortWarning(reg).empty()) {
    lines.push_back(port + ": sterowanie przeplywem CRTSCTS jest wlaczone,");
    lines.push_back(
        "wiec linia RTS nalezy do sterownika i PTT na RTS nie "
        "zadziala.");
    lines.push_back("Klucz na DTR dziala. Wylacz je (stty -F " + device +
                    " -crtscts),");
    lines.push_back("jesli nie potrzebuje go inny program na tym porcie.");
  }
  // Device paths and system error texts have no fixed length, so each line is cut to fit the box.
  for (std::string& line : lines) {
    if (line.size() > 74)
      line.resize(74);
  }
  return lines;
}

void ShowPortNotice(const std::string& name, uint16_t reg) {
  std::vector<std::string> lines = PortNoticeLines(name, reg);
  // Set even when no box is shown, so that WatchKeyLine does not repeat a failure known since
  // start-up but does tell when the port comes back.
  KeyPortWatch.failed = PortErrno(reg) != 0;
  if (!lines.empty())
    Box(lines);
}

std::string ForeignChangeNotice(const std::string& name, int found) {
  // Raised lines go before HUPCL: when both were found, the notice names the lines alone.
  if (found & (kForeignDtr | kForeignRts)) {
    std::string lines = (found & kForeignDtr) && (found & kForeignRts)
                            ? "DTR+RTS"
                        : (found & kForeignDtr) ? "DTR"
                                                : "RTS";
    return name + ": INNY PROGRAM PODNIOSL " + lines;
  }
  return name + ": INNY PROGRAM WYLACZYL HUPCL";
}

void WatchForeignChanges() {
  std::string name = KeyLineName();
  if (name.rfind("COM", 0) != 0)
    return;
  bool idle = false;
  {
    // The lock covers just the reading of the engine's state and is released before the port is
    // touched or the notice drawn.
    SharedGuard guard;
    idle = EngineIdle();
  }
  if (!idle)
    return;
  int found = RestoreForeignChanges(KeyLinePort());
  // The lines are put back at each find, but the operator is told just of new kinds. With DTR told
  // before and DTR and RTS found now, fresh is RTS, and the notice, made from found, says DTR+RTS.
  int fresh = found & ~KeyPortWatch.foreign_told;
  if (fresh == 0)
    return;
  KeyPortWatch.foreign_told |= fresh;
  ShowNotice(ForeignChangeNotice(name, found));
  Beep(600, 300);
}

void WatchKeyLine() {
  // Polled before the errno is read, so a device opened again in this very call is reported at
  // once.
  PollPorts();
  std::string name = KeyLineName();
  if (name.empty())
    return;
  bool failed = PortErrno(KeyLinePort()) != 0;
  // Only a change of state goes on from here, which gives one notice for each loss and one for
  // each return.
  if (failed == KeyPortWatch.failed)
    return;
  KeyPortWatch.failed = failed;
  if (failed) {
    // Whatever was being sent is lost with the line; starting over once
    // the port is back is the operator's call.
    StopSending();
    ShowNotice(name + " ODLACZONY - CW PRZERWANE");
    Beep(600, 300);
  } else {
    ShowNotice(name + " ZNOW DZIALA");
  }
}
