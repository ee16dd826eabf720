#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_words.h"
#include "app/net_station.h"
#include "app/port_notice.h"
#include "app/rig_follow.h"
#include "app/startup.h"
#include "app/udp_broadcast.h"
#include "contest/net_settings.h"
#include "cw/keyer_timing.h"
#include "cw/tick_engine.h"
#include "platform/console_linux.h"
#include "platform/console_screen.h"
#include "platform/datagram_udp.h"
#include "platform/exit_path.h"
#include "platform/files_linux.h"
#include "platform/mqtt_mosquitto.h"
#include "platform/port_guard.h"
#include "platform/program_clock.h"
#include "platform/rig_hamlib.h"
#include "platform/sound.h"
#include "platform/sound_linux.h"

namespace {

// A standard descriptor closed at start (2>&-) would be given to the next
// file opened, the lock or the .LOG, and the error messages written into
// it: each missing one is taken by /dev/null first.
void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1)
      continue;
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0)
      _exit(1);  // nowhere to say it, and nothing done yet
    if (null_fd != fd)
      close(null_fd);  // fd itself was taken meanwhile
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The key-line guard this program starts beside itself (its own binary).
  if (argc > 1 && std::strcmp(argv[1], kPortGuardArgument) == 0)
    return RunPortGuard(argc, argv);
  OpenMissingStandardDescriptors();
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cmd;
  std::string err;
  if (ParseCommandLine(args, &cmd, &err) != kParseOk) {
    std::fprintf(stderr, "zelmont: %s\n", err.c_str());
    return 2;
  }
  if (cmd.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (cmd.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  if (cmd.list_rigs) {
    std::fputs(HamlibModelList().c_str(), stdout);
    return 0;
  }
  // The station's file first, then the options over it.
  std::vector<std::string> warnings;
  StationSettings station;
  if (LoadStationSettings(StationSettingsPath(), &station, &warnings, &err) !=
      kStationOk) {
    std::fprintf(stderr, "zelmont: plik ustawien stacji %s\n", err.c_str());
    return 2;
  }
  for (const std::string& w : warnings)
    std::fprintf(stderr, "zelmont: %s\n", w.c_str());
  for (const StationSetting& s : cmd.station.values)
    SetStationValue(&station, s.key, s.value);
  cmd.station = station;
  SetStandardTiming(StationValue(cmd.station, "standard-timing") == "on");
  SetStationSettingsFile(StationSettingsPath());
  RigConfig rig_config;
  if (!RigConfigOf(cmd.station, "", &rig_config, &err)) {
    std::fprintf(stderr, "zelmont: %s\n", err.c_str());
    return 2;
  }
  // The password file is read now, while a refusal can still be told on
  // the shell's terminal; the password itself is never shown.
  NetConfig net_config;
  if (!NetConfigOf(cmd.station, &net_config, &err)) {
    std::fprintf(stderr, "zelmont: %s\n", err.c_str());
    return 2;
  }
  HamlibRig hamlib;
  RigFollowInit(&hamlib);
  MosquittoClient mqtt;
  NetStationInit(&mqtt);
  UdpSender udp;
  UdpBroadcastInit(&udp);
  cmd.ports.guard_program = "/proc/self/exe";
  InstallSignalCleanup();
  LinuxFiles files;
  FilesInit(&files);
  // What can be refused is refused while the terminal is still the
  // shell's, so the message stays readable and nothing waits on a file.
  CheckTraceFile(cmd.ports.trace_path);
  if (cmd.has_contest)
    OpenContest(cmd.contest);
  SystemWallClock system_clock;
  ClockInit(&system_clock);
  // The sidetone stream opens at once, before the terminal is taken over:
  // a sound server may hold the first writes for a while.
  SilentSound silent;
  LinuxSound sidetone;
  Sound* sound = &silent;
  if (!cmd.no_sound) {
    sidetone.Start(STDIN_FILENO);
    sound = &sidetone;
  }
  LinuxConsole console;
  if (console.Open(&err) != 0)
    Fatal(1, "zelmont: " + err);
  ScreenInit(&console, sound);
  // Four times a second while waiting for a key: the radio's band, mode
  // and frequency followed; and twice a second an unplugged adapter stops
  // the keying with a notice and is opened again once it is back, and the
  // operating time reaches the .PAR.
  SetKeyWaitHook(KeyWaitWork, kKeyWaitMs);
  RunLogger(cmd, kThreadTicks);
}
