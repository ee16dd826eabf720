/*
 * Turns the program's arguments into a CommandLine and builds the help and version texts.
 * ParseCommandLine goes through the arguments once, left to right, and stops at the first one it
 * refuses, with a Polish message in *err. Station settings have no branches of their own: the
 * parser looks them up with FindStationKey and stores them in out->station, while UsageText lists
 * them from kStationKeys. Device names are kept as typed; nothing is opened here.
 */
#include "app/command_line.h"

#include <cstdlib>

#include "platform/ascii_text.h"
#include "ui/file_picker.h"

namespace {

// "N=DEVICE" with N from 1 to max.
bool ParseMapping(const std::string& value, int max, int* n,
                  std::string* device) {
  // Only the first '=' separates, so a device name may hold others. "=x" and "2=" are refused
  // because one side is empty.
  size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 >= value.size()) {
    return false;
  }
  // The number must end exactly at the '=': for "2x=/dev/a" strtol stops at the x and the mapping
  // is refused. A number too large for long comes back as the largest or smallest long and fails
  // the range check. The outputs are written only on success.
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 10);
  if (end != value.c_str() + eq || number < 1 || number > max)
    return false;
  *n = static_cast<int>(number);
  *device = value.substr(eq + 1);
  return true;
}

}  // namespace

std::string UsageText() {
  std::string station;
  // The table ends at an entry with a null key. Descriptions start at column 22, so an option of
  // 22 characters or more, such as "  --udp-broadcast HOST:PORT" with 27, puts its description on
  // the next line.
  for (const StationKey* k = kStationKeys; k->key != nullptr; ++k) {
    std::string option = "  --" + std::string(k->key) + " " + k->value_name;
    // The description in the column of the others, below a long option.
    option = option.size() < 22 ? option + std::string(22 - option.size(), ' ')
                                : option + "\n" + std::string(22, ' ');
    station += option + k->help + "\n";
  }
  return "Uzycie: zelmont [ZAWODY] [opcje]\n"
         "\n"
         "ZAWODY to nazwa zawodow (najwyzej 8 znakow); pliki zawodow\n"
         "ZAWODY.PAR, .CFG i .LOG sa w biezacym katalogu. Bez nazwy program\n"
         "pokazuje istniejace zawody i pyta o nazwe.\n"
         "\n"
         "Opcje:\n"
         "  --com N=URZADZENIE  URZADZENIE (np. /dev/ttyUSB0) jako COM N "
         "(1-7)\n"
         "  --lpt N=URZADZENIE  URZADZENIE (np. /dev/parport0) jako LPT N "
         "(1-3)\n"
         "  --sim-ports         symulowane COM1, COM2 i LPT1 w pamieci\n"
         "                      zamiast prawdziwych portow\n"
         "  --key-trace PLIK    z --sim-ports: kazda zmiana linii portu\n"
         "                      zapisana w PLIK jako\n"
         "                      '<mikrosekundy> <port> <bit> <0|1>'\n"
         "  --no-sound          bez tonu podsluchu\n" +
         station +
         "  --list-rigs         modele radiow znane bibliotece Hamlib\n"
         "  --version           wersja programu\n"
         "  --help              ten tekst\n"
         "\n"
         "Opcje --rig-..., --net, --station, --net-password-file i\n"
         "--udp-broadcast moga tez stac w pliku ustawien stacji\n"
         "$XDG_CONFIG_HOME/zelmont/station.conf (zwykle\n"
         "~/.config/zelmont/station.conf), wiersze 'rig-model = 2';\n"
         "opcja wiersza polecen ma pierwszenstwo.\n";
}

std::string VersionText() {
  return std::string("zelmont ") + kProgramVersionNumber + "\n";
}

// *out is reset first, so one object can serve several calls. After kParseBad it still holds
// whatever was taken before the refused argument; *err is written only on failure.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* out,
                     std::string* err) {
  *out = CommandLine{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. A leading '-' does not matter here: "--rig-speed -9600" reaches the value check. `a`
    // still refers to the option itself after the step.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *err = "opcja " + a + " wymaga wartosci";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad argument later still fails the call.
      out->help = true;
    } else if (a == "--version") {
      out->version = true;
    } else if (a == "--sim-ports") {
      out->ports.simulated = true;
    } else if (a == "--no-sound") {
      out->no_sound = true;
    } else if (a == "--list-rigs") {
      out->list_rigs = true;
    } else if (const StationKey* key = a.rfind("--", 0) == 0
                                           ? FindStationKey(a.substr(2))
                                           : nullptr) {
      if (!value(&v))
        return kParseBad;
      // The reason begins with the key's name, which completes the prefix: "opcja --rig-model:
      // 'dummy' nie jest liczba wieksza od 0".
      std::string why;
      if (!CheckStationValue(*key, v, &why)) {
        *err = "opcja --" + why;
        return kParseBad;
      }
      SetStationValue(&out->station, key->key, v);
    } else if (a == "--key-trace") {
      if (!value(&out->ports.trace_path))
        return kParseBad;
    } else if (a == "--com" || a == "--lpt") {
      if (!value(&v))
        return kParseBad;
      // One branch serves both port kinds; only the limit and the target differ. A port number
      // given twice keeps the last device.
      bool com = a == "--com";
      int n = 0;
      std::string device;
      if (!ParseMapping(v, com ? kMaxComPorts : kMaxLptPorts, &n, &device)) {
        *err = "opcja " + a + " przyjmuje N=URZADZENIE, N od 1 do " +
               std::to_string(com ? kMaxComPorts : kMaxLptPorts) + ", a nie '" +
               v + "'";
        return kParseBad;
      }
      (com ? out->ports.com : out->ports.lpt)[n] = device;
    } else if (!a.empty() && a[0] == '-') {
      *err = "nieznana opcja " + a + " (zobacz --help)";
      return kParseBad;
    } else if (!out->has_contest) {
      // The name becomes part of file names: a longer one would be cut and
      // open another contest, other characters could leave the folder or
      // are no DOS name.
      if (!IsContestName(a)) {
        *err = "'" + a +
               "' nie jest poprawna nazwa zawodow: " + kContestNameRulePolish;
        return kParseBad;
      }
      // From now on another bare argument falls to the last branch and is refused.
      out->has_contest = true;
      out->contest = UpperCase(a);
    } else {
      *err = "podano wiecej niz jedna nazwe zawodow: " + a;
      return kParseBad;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (!out->ports.trace_path.empty() && !out->ports.simulated) {
    *err = "--key-trace wymaga --sim-ports";
    return kParseBad;
  }
  return kParseOk;
}
