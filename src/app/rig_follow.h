// Rig control as the operator sees it: the band and mode of the new QSO
// follow the radio as the band and mode keys would set them, the radio's
// frequency stands in the bottom right corner, a frequency typed into the
// call field tunes the radio, and a radio that stops answering is told
// once.
#pragma once

#include <cstdint>
#include <string>

#include "contest/station_settings.h"
#include "platform/rig.h"

struct RigFollowState {
  bool on = false;               // rig control was started
  int radio_band = 0;            // the band and mode last taken from the
  int radio_mode = 0;            // radio (0: none yet)
  bool call_field_open = false;  // the new QSO's call field is editing
  uint32_t losses_seen = 0;      // the thread's losses when last looked at
  bool told_lost = false;        // the last notice said it was lost; no
                                 // new loss is told until it said back
  std::string shown;             // the frequency text on screen
  Rig* rig = nullptr;            // RigFollowInit's
};
extern RigFollowState RigFollow;

void RigFollowReset();

// The band (1-9) of a frequency in Hz, 0 when it lies in none of them.
int BandOfFrequency(int64_t hz);
// The mode (kModeCw, kModeSsb, kModeFm) for Hamlib's name of a mode: CW
// and CWR are CW, USB and LSB SSB, FM FM; 0 for any other.
int ModeOfRigMode(const std::string& rig_mode);
// A frequency typed in kHz ("14025", "7012.5"; digits and one point, from
// 1800 to 450000 kHz) in Hz; 0 for any other text.
int64_t TypedFrequencyHz(const std::string& text);

// The rig options of the station settings (rig-model, rig-port,
// rig-speed, rig-conf) for Hamlib. On the key line's device (key_device,
// "" for none) DTR and RTS are set off and Hamlib's PTT to none before the
// operator's rig-conf, so opening the port does not key the transmitter.
// Returns false with the reason in *err for a rig-conf that is no
// "key=value[,key=value]".
bool RigConfigOf(const StationSettings& settings, const std::string& key_device,
                 RigConfig* out, std::string* err);

// Starts rig control on rig with config (model 0: nothing happens).
// Returns 0 or the errno value of the thread's start.
int StartRigControl(Rig* rig, const RigConfig& config);
// The radio that StartRigFromSettings starts rig control on (the program's
// HamlibRig). REQUIRES: rig outlives the run.
void RigFollowInit(Rig* rig);
// At start-up, once the key line is chosen: rig control from the station
// settings on the radio of RigFollowInit, the key line's device being
// key_device. A rig-conf that is no list of settings ends the program.
void StartRigFromSettings(const StationSettings& settings,
                          const std::string& key_device);

// For the key waits and each start of an entry line: a move of the radio
// to another band or mode is applied as the keys would apply it (on the new
// QSO's call field the line starts again), the frequency on screen is
// brought up to date, and a lost or regained radio is told once.
void FollowRig();
// The same when an entry line starts: the move is taken whatever the line.
void FollowRigAtLineStart();
// Whether text in the call field is a frequency the radio was asked to
// tune to. Without rig control a frequency is no word and is taken as
// before; with a radio that is not answering the operator is told so.
bool TuneToTypedFrequency(const std::string& text);
// The radio's frequency for a QSO being logged now, 0 when not known.
int64_t QsoFrequencyNow();
// The entry loop opens and closes the call field of a QSO.
void SetCallFieldOpen(bool open);
