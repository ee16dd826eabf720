// The rig thread: an ordinary-priority thread that owns the radio (a Rig)
// and makes every call on it, reads frequency and mode a few times a second
// and publishes them as one value; a frequency to set reaches it through a
// one-slot mailbox. A radio that stops answering is closed and opened
// again every few seconds. Nothing else ever waits for the radio.
#pragma once

#include <cstdint>

#include "platform/rig.h"

// The published value; a copy is taken whole.
struct RigStatus {
  bool active = false;     // rig control runs (a rig is attached)
  bool connected = false;  // the radio answers (see RigStep)
  int64_t hz = 0;          // the last frequency read; kept while lost
  char mode[16] = {};      // Hamlib's name of the last mode read
  uint32_t readings = 0;   // answered reads so far
  uint32_t losses = 0;     // times the radio was found not answering
  char error[96] = {};     // why it was lost, the last time
};

constexpr int kRigPollMs = 250;
constexpr int kRigRetryMs = 3000;
// Answers in a row that make a lost radio connected again.
constexpr int kRigAnswersBack = 2;

// Attaches rig with its config for RigStep, without a thread (the tests'
// way; StartRigThread does it too). REQUIRES: no thread runs.
void RigAttach(Rig* rig, const RigConfig& config);
// One step of the rig thread at monotonic time now_ms: the radio opened
// when it is closed and its retry is due, a waiting frequency set, one
// reading published; a failure closes the radio until now_ms + the retry.
// The radio is connected from its first answer, and after a loss from the
// kRigAnswersBack-th answer in a row; each failure while connected is one
// loss more.
void RigStep(int64_t now_ms);
// Starts the thread on rig (owned by the caller, outliving the thread):
// RigStep every poll_ms, and at once when a frequency is requested.
// Returns 0 or an errno value.
int StartRigThread(Rig* rig, const RigConfig& config, int poll_ms = kRigPollMs,
                   int retry_ms = kRigRetryMs);
// Stops the thread, waiting for its current call on the radio to end, and
// closes the radio; nothing when none runs.
void StopRigThread();
// Stops the thread and forgets the rig and what was published.
void RigThreadReset();

RigStatus RigStatusCopy();
// Asks for the radio to be tuned to hz; a later request replaces one not
// yet carried out. False (and nothing asked) while the radio is not
// answering or no rig is attached.
bool RequestRigFrequency(int64_t hz);
