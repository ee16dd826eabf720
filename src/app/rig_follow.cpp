#include "app/rig_follow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_words.h"
#include "app/statistics_panel.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/keys.h"
#include "platform/rig_thread.h"
#include "ui/screen_toolkit.h"

RigFollowState RigFollow;

namespace {

constexpr int kCyan = 3, kWhite = 15;
// Below the help hint in the right column: the one place of the screen
// that shows nothing.
constexpr int kFrequencyX1 = 62, kFrequencyX2 = 80, kFrequencyY = 25;
constexpr int kFrequencyWidth = kFrequencyX2 - kFrequencyX1 + 1;
constexpr char kLostNotice[] = "RADIO NIE ODPOWIADA - PONAWIAM";
constexpr char kBackNotice[] = "RADIO ZNOW ODPOWIADA";
constexpr char kLostText[] = "RADIO NIE ODPOWIADA";

struct BandEdges {
  int band;
  int64_t low_hz, high_hz;
};
// The amateur bands of the nine, as wide as any region allocates them.
constexpr BandEdges kBandEdges[] = {
    {1, 1800000, 2000000},     {2, 3500000, 4000000},
    {3, 7000000, 7300000},     {4, 14000000, 14350000},
    {5, 21000000, 21450000},   {6, 28000000, 29700000},
    {7, 50000000, 54000000},   {8, 144000000, 148000000},
    {9, 420000000, 450000000},
};

std::string FrequencyText(const RigStatus& st) {
  if (!st.connected)
    return st.losses > 0 ? kLostText : "";
  char text[40];
  std::snprintf(text, sizeof text, " %8.1f kHz %.5s",
                static_cast<double>(st.hz) / 1000.0, st.mode);
  return text;
}

void DrawFrequency(const RigStatus& st) {
  std::string text = FrequencyText(st);
  if (text == RigFollow.shown)
    return;
  RigFollow.shown = text;
  text.resize(kFrequencyWidth, ' ');
  // Drawn from the key waits: whatever window and cursor the waiting
  // editor had stay as they were.
  WindowState editing = SaveWindowState();
  SetWindow(kFrequencyX1, kFrequencyY, kFrequencyX2, kFrequencyY);
  TextBackground(kCyan);
  TextColor(kWhite);
  WriteAtCurrent(1, 1, text);
  RestoreWindowState(editing);
}

void TellLossOrReturn(const RigStatus& st) {
  bool new_loss = st.losses != RigFollow.losses_seen;
  RigFollow.losses_seen = st.losses;
  // A radio back and lost again between two looks was never told back:
  // for the operator it is the loss already told.
  if (new_loss && !RigFollow.told_lost) {
    RigFollow.told_lost = true;
    WindowState editing = SaveWindowState();
    ShowNotice(kLostNotice);
    Beep(600, 300);
    RestoreWindowState(editing);
  } else if (RigFollow.told_lost && st.connected) {
    RigFollow.told_lost = false;
    WindowState editing = SaveWindowState();
    ShowNotice(kBackNotice);
    RestoreWindowState(editing);
  }
}

// The radio's band and mode where they changed since last taken; true when
// the current band or mode changed.
bool TakeBandAndMode(const RigStatus& st) {
  bool changed = false;
  int band = BandOfFrequency(st.hz);
  if (band != 0 && band != RigFollow.radio_band) {
    RigFollow.radio_band = band;
    if (band != Current.current_band) {
      SwitchBand(band);
      changed = true;
    }
  }
  int mode = ModeOfRigMode(st.mode);
  if (mode != 0 && mode != RigFollow.radio_mode) {
    RigFollow.radio_mode = mode;
    // As Alt-F3: FM only on the VHF and UHF bands.
    bool allowed = mode != kModeFm || IsVhfBand(Current.current_band);
    if (allowed && mode != Current.current_mode) {
      SetCurrentMode(mode);
      changed = true;
    }
  }
  return changed;
}

void Follow(bool line_starting) {
  if (!RigFollow.on)
    return;
  RigStatus st = RigStatusCopy();
  TellLossOrReturn(st);
  DrawFrequency(st);
  if (!st.connected)
    return;
  // Past the call field the QSO has been checked for dupes on its band:
  // the radio's move waits for the next line.
  bool new_qso = Log.current() == Log.next_qso;
  if (!line_starting && !RigFollow.call_field_open && new_qso)
    return;
  if (!TakeBandAndMode(st))
    return;
  ShowStatistics();  // a new band or mode; the log is as it was
  // The call field of the new QSO ends as after the band and mode keys,
  // and its line starts again on the new band; a logged QSO stays as it
  // is.
  if (!line_starting && RigFollow.call_field_open && new_qso)
    InjectKey(ExtendedKey(kScanRigMoved));
}

}  // namespace

void RigFollowReset() {
  RigFollow = RigFollowState{};
}

int BandOfFrequency(int64_t hz) {
  for (const BandEdges& b : kBandEdges) {
    if (hz >= b.low_hz && hz <= b.high_hz)
      return b.band;
  }
  return 0;
}

int ModeOfRigMode(const std::string& rig_mode) {
  if (rig_mode == "CW" || rig_mode == "CWR")
    return kModeCw;
  if (rig_mode == "USB" || rig_mode == "LSB")
    return kModeSsb;
  if (rig_mode == "FM")
    return kModeFm;
  return 0;
}

int64_t TypedFrequencyHz(const std::string& text) {
  int points = 0;
  size_t decimals = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return 0;
    } else if (points > 0) {
      ++decimals;
    }
  }
  if (text.empty() || points > 1 || text[0] == '.' || text.back() == '.' ||
      decimals > 3)
    return 0;
  double khz = std::strtod(text.c_str(), nullptr);
  if (khz < 1800.0 || khz > 450000.0)
    return 0;
  return static_cast<int64_t>(khz * 1000.0 + 0.5);
}

bool RigConfigOf(const StationSettings& settings, const std::string& key_device,
                 RigConfig* out, std::string* err) {
  *out = RigConfig{};
  out->model = static_cast<int>(StationNumber(settings, "rig-model"));
  out->port = StationValue(settings, "rig-port");
  out->speed = static_cast<int>(StationNumber(settings, "rig-speed"));
  if (!key_device.empty() && !out->port.empty()) {
    char* a = realpath(key_device.c_str(), nullptr);
    char* b = realpath(out->port.c_str(), nullptr);
    bool same = key_device == out->port ||
                (a != nullptr && b != nullptr && std::string(a) == b);
    std::free(a);
    std::free(b);
    if (same) {
      // Opening the device raises DTR and RTS, which key the transmitter
      // here; CAT PTT only when the operator's rig-conf asks for it.
      out->conf = {
          {"dtr_state", "OFF"}, {"rts_state", "OFF"}, {"ptt_type", "None"}};
    }
  }
  std::string conf = StationValue(settings, "rig-conf");
  size_t start = 0;
  while (start < conf.size()) {
    size_t comma = conf.find(',', start);
    if (comma == std::string::npos)
      comma = conf.size();
    std::string item = conf.substr(start, comma - start);
    start = comma + 1;
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) {
      *err = "rig-conf: '" + item + "' nie jest USTAWIENIE=WARTOSC";
      return false;
    }
    out->conf.push_back({item.substr(0, eq), item.substr(eq + 1)});
  }
  return true;
}

int StartRigControl(Rig* rig, const RigConfig& config) {
  if (config.model <= 0)
    return 0;
  RigFollow.on = true;
  return StartRigThread(rig, config);
}

void RigFollowInit(Rig* rig) {
  RigFollow.rig = rig;
}

void StartRigFromSettings(const StationSettings& settings,
                          const std::string& key_device) {
  RigConfig config;
  std::string err;
  if (!RigConfigOf(settings, key_device, &config, &err))
    Fatal(2, "zelmont: " + err);
  if (config.model <= 0 || RigFollow.rig == nullptr)
    return;
  if (int error = StartRigControl(RigFollow.rig, config)) {
    Fatal(1, std::string("zelmont: the rig thread cannot start: ") +
                 std::strerror(error));
  }
}

void FollowRig() {
  Follow(false);
}

void FollowRigAtLineStart() {
  Follow(true);
}

bool TuneToTypedFrequency(const std::string& text) {
  if (!RigFollow.on)
    return false;
  int64_t hz = TypedFrequencyHz(text);
  if (hz == 0)
    return false;
  if (!RequestRigFrequency(hz))
    ShowNotice(kLostText);
  return true;
}

int64_t QsoFrequencyNow() {
  if (!RigFollow.on)
    return 0;
  RigStatus st = RigStatusCopy();
  // A band set by hand against the radio's keeps the QSO's frequency
  // unknown rather than wrong.
  if (!st.connected || BandOfFrequency(st.hz) != Current.current_band)
    return 0;
  return st.hz;
}

void SetCallFieldOpen(bool open) {
  RigFollow.call_field_open = open;
}
