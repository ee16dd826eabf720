#include "app/command_line.h"

#include <cstdlib>

#include "ui/file_picker.h"

namespace {

// "N=DEVICE" with N from 1 to max.
bool ParseMapping(const std::string& value, int max, int* n,
                  std::string* device) {
  size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 >= value.size()) {
    return false;
  }
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 10);
  if (end != value.c_str() + eq || number < 1 || number > max) return false;
  *n = static_cast<int>(number);
  *device = value.substr(eq + 1);
  return true;
}

}  // namespace

std::string UsageText() {
  return "Usage: zelmont [CONTEST] [options]\n"
         "\n"
         "CONTEST is the contest's base name (at most 8 characters); the\n"
         "contest files CONTEST.PAR, .CFG and .LOG are in the current\n"
         "directory. Without it the existing contests are listed and the\n"
         "name is asked for.\n"
         "\n"
         "Options:\n"
         "  --com N=DEVICE   use DEVICE (e.g. /dev/ttyUSB0) as COM N (1-7)\n"
         "  --lpt N=DEVICE   use DEVICE (e.g. /dev/parport0) as LPT N (1-3)\n"
         "  --sim-ports      simulated COM1, COM2 and LPT1 in memory instead\n"
         "                   of the real ports\n"
         "  --key-trace FILE with --sim-ports: write every change of a port\n"
         "                   line to FILE as '<microseconds> <port> <bit> "
         "<0|1>'\n"
         "  --no-sound       no sidetone\n"
         "  --help           this text\n";
}

int ParseCommandLine(const std::vector<std::string>& args, CommandLine* out,
                     std::string* err) {
  *out = CommandLine{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *err = "option " + a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out->help = true;
    } else if (a == "--sim-ports") {
      out->ports.simulated = true;
    } else if (a == "--no-sound") {
      out->no_sound = true;
    } else if (a == "--key-trace") {
      if (!value(&out->ports.trace_path)) return kParseBad;
    } else if (a == "--com" || a == "--lpt") {
      if (!value(&v)) return kParseBad;
      bool com = a == "--com";
      int n = 0;
      std::string device;
      if (!ParseMapping(v, com ? kMaxComPorts : kMaxLptPorts, &n, &device)) {
        *err = "option " + a + " takes N=DEVICE with N from 1 to " +
               std::to_string(com ? kMaxComPorts : kMaxLptPorts) + ", not '" +
               v + "'";
        return kParseBad;
      }
      (com ? out->ports.com : out->ports.lpt)[n] = device;
    } else if (!a.empty() && a[0] == '-') {
      *err = "unknown option " + a + " (see --help)";
      return kParseBad;
    } else if (!out->has_contest) {
      // The name becomes part of file names: a longer one would be cut and
      // open another contest, other characters could leave the folder or
      // are no DOS name.
      if (!IsContestName(a)) {
        *err = "'" + a + "' is no valid contest name: " + kContestNameRule;
        return kParseBad;
      }
      std::string name;
      for (char c : a) name += (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
      out->has_contest = true;
      out->contest = name;
    } else {
      *err = "more than one contest name given: " + a;
      return kParseBad;
    }
  }
  if (!out->ports.trace_path.empty() && !out->ports.simulated) {
    *err = "--key-trace needs --sim-ports";
    return kParseBad;
  }
  return kParseOk;
}
