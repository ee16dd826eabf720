// The state the tick thread shares with the main program, in one place: the
// send buffer and the keyer's step state and element lengths, the speed
// settings, the CQ repeat, the current mode and messages as the keyer uses
// them, what the macros read from the current QSO and the calls of the QSOs
// queued messages name, and the key line.
// Every field is guarded by SharedLock. The tick holds it for its whole
// step; the main program changes the state only through the functions of
// the cw modules, each of which takes the lock for one whole change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "platform/shared_lock.h"

constexpr int kSendBufferCapacity = 255;
// Marks the end of a repeating CQ in the send buffer; never typed.
constexpr char kRepeatMarker = '\xFF';
// In the send buffer, followed by two bytes naming a log slot: that QSO's
// call, read when the engine reaches it (the "%1" of a queued message).
constexpr char kBoundCall = '\x01';
// What the key-up count starts from and stops at: longer than any gap.
constexpr int kLongQuiet = 1 << 20;
// Standard timing: no key-line change is scheduled.
constexpr int64_t kNoChange = -1;
// Standard timing: a time long before any tick, for a key never let up.
constexpr int64_t kLongAgo = INT64_MIN / 4;

// The Morse sender: SendBuffer, the step within its first character and the
// lengths of the steps in engine ticks.
struct CwKeyer {
  std::string send_buffer;  // SendBuffer, at most 255 characters
  int step = 0;
  int element_ticks = 0;
  int dot_ticks = 9;
  int dash_ticks = 28;
  int gap_ticks = 6;
  int letter_gap_ticks = 28;
  bool key_down = false;  // the key (and the sidetone) is down
  // Engine steps since the key last went up (kLongQuiet at most), and how
  // many the next mark waits for: a word gap owed after sending was cut
  // short or between two texts that would run together; 0 when the
  // character table's own gaps decide.
  int quiet_ticks = kLongQuiet;
  int quiet_needed = 0;
  // An engine step has found the buffer empty (and let PTT go in CW) since
  // it last held text or the mode changed: further steps change nothing.
  bool at_rest = false;
  // The speed the lengths are for (cw_speed, or raised by "+").
  int speed = 32;
  // Standard timing, in nanoseconds of the tick grid (tick n is at
  // TickDeadline(0, n)): whether it is the timing in force (the setting is
  // taken up between two characters), when the sender's next change is
  // due (kNoChange: it waits for an engine step to start it), when the key
  // last went up, and how long the next mark must wait (a word gap owed).
  bool standard = false;
  int64_t next_change_ns = kNoChange;
  int64_t last_up_ns = kLongAgo;
  int64_t quiet_until_ns = kLongAgo;
  // The last timer tick run.
  int64_t tick = 0;
};
extern CwKeyer Keyer GUARDED_BY(SharedLock);

// The speed and the weighting the element lengths are computed from.
struct KeyerTiming {
  int cw_speed = 32;      // 20 to 60 WPM
  int dash_factor = 900;  // 600 to 1500 in steps of 50; dash/dot = f / 300
  // The gap factor in tenths (6 to 15): whole steps of 0.1 never drift, so
  // four presses from 1.0 land on 0.6 exactly and a fifth changes nothing.
  int gap_tenths = 10;
  // Standard timing (PARIS words per minute, each key-line change at its
  // own moment) rather than the classic whole engine steps: a station
  // setting, kept by the start-up defaults.
  bool standard = false;
};
extern KeyerTiming Timing GUARDED_BY(SharedLock);

// The automatic CQ: message 1 again once `counter` user ticks (about 1/18.21
// s each) have passed since the last one ended.
struct CqRepeatState {
  bool on = false;      // CqRepeatOn
  bool paused = false;  // CqPaused
  int32_t counter = 0;  // CqRepeatCounter, user ticks
  int32_t delay = 0;    // CqRepeatDelay, user ticks
};
extern CqRepeatState CqRepeat GUARDED_BY(SharedLock);

// The call of a QSO that a queued message names (kBoundCall), kept up to
// date while the QSO's call field is edited.
struct BoundCall {
  int slot = 0;
  std::string call;
};

// What the tick reads of the main program's state, handed over whole: the
// current mode (PTT by Caps Lock in SSB, by the sender in CW), the ten
// messages (message 1 for the CQ repeat), the current QSO's fields that the
// macros send, the calls of the QSOs queued messages were started on,
// TypedAfterSend, and whether operating time is counted.
struct KeyerInputs {
  int mode = 1;  // ModeIndex: 1 SSB, 2 CW, 3 FM
  std::string messages[kMessageCount + 1];
  int slot = 0;                        // the current QSO's slot
  std::string call;                    // %1, as stored
  std::string rst_sent;                // %2
  std::string number;                  // %3, right-aligned in 4
  std::vector<BoundCall> bound_calls;  // those the send buffer names
  std::string typed_after_send;        // TypedAfterSend, at most 4 characters
  bool collecting = false;             // typing goes into typed_after_send
  int typed_slot = 0;                  // the QSO it was collected for
  bool working_time_counting = true;   // off while the screen saver runs
};
extern KeyerInputs Inputs GUARDED_BY(SharedLock);

enum KeyLineKind { kKeyLineNone = 0, kKeyLineCom = 1, kKeyLineLpt = 2 };

struct KeyLineOps;  // the operation set of one port kind (key_line.cpp)

// The port whose lines key the transmitter and switch PTT.
struct KeyLine {
  uint16_t key_port = 0;  // serial: base + 4; parallel: base + 2
  int kind = kKeyLineNone;
  std::string name;  // "COM2", "LPT1" or ""
  const KeyLineOps* ops = nullptr;
};
extern KeyLine Key GUARDED_BY(SharedLock);

// The start-up values of all of the above.
void KeyerStateReset();

// Ends an idle sleep of the tick thread, so that new work starts on the
// next tick of its grid: called after each change that gives the tick work
// (text queued, the CQ repeat running, the mode changed). `wake` is set by
// whoever starts the ticks; nothing happens before.
void WakeTicks();
void SetTickWake(void (*wake)());
// Before a change that alters what the tick counts (the CQ repeat switched
// on or resumed, the operating time's counting switched): the ticks an idle
// tick thread has slept through are counted first, with the state they had.
// `catch_up` is set by whoever starts the ticks.
void CatchUpTicks() REQUIRES(SharedLock);
void SetTickCatchUp(void (*catch_up)());
