#include "platform/rig_thread.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/monotonic_clock.h"
#include "platform/quiet_thread.h"

namespace {

// Plain pthread objects with no destructor: the program may end (exit())
// while the thread still waits on them.
struct RigThreadState {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;  // guards the rest
  pthread_cond_t wake;
  bool cond_ready = false;
  bool running = false, stop = false;
  pthread_t thread{};
  RigStatus status;
  bool tune_pending = false;
  int64_t tune_hz = 0;
  int poll_ms = kRigPollMs, retry_ms = kRigRetryMs;
  // Only the step (one thread at a time) touches these.
  Rig* rig = nullptr;
  RigConfig* config = nullptr;
  bool open = false;
  int64_t next_open_ms = 0;
  int answers = 0;  // reads answered in a row since the radio was opened
};
RigThreadState State;

// The config is kept on the heap: a global std::vector would be destroyed
// at exit under a thread that may still read it.
void KeepConfig(const RigConfig& config) {
  if (State.config == nullptr)
    State.config = new RigConfig;
  *State.config = config;
}

void CopyText(char* to, size_t size, const std::string& from) {
  std::strncpy(to, from.c_str(), size - 1);
  to[size - 1] = '\0';
}

void Lost(int64_t now_ms, const std::string& why) {
  State.rig->Close();
  State.open = false;
  State.answers = 0;
  State.next_open_ms = now_ms + State.retry_ms;
  pthread_mutex_lock(&State.mutex);
  if (State.status.connected || State.status.losses == 0)
    ++State.status.losses;
  State.status.connected = false;
  State.tune_pending = false;
  CopyText(State.status.error, sizeof State.status.error, why);
  pthread_mutex_unlock(&State.mutex);
}

void* RunRig(void*) {
  pthread_mutex_lock(&State.mutex);
  while (!State.stop) {
    pthread_mutex_unlock(&State.mutex);
    int64_t now = MonotonicMillis();
    RigStep(now);
    int64_t until_ns = (now + State.poll_ms) * 1000000;
    timespec deadline{static_cast<time_t>(until_ns / 1000000000),
                      static_cast<long>(until_ns % 1000000000)};
    pthread_mutex_lock(&State.mutex);
    while (!State.stop && !State.tune_pending) {
      if (pthread_cond_timedwait(&State.wake, &State.mutex, &deadline) ==
          ETIMEDOUT)
        break;
    }
  }
  pthread_mutex_unlock(&State.mutex);
  return nullptr;
}

}  // namespace

void RigAttach(Rig* rig, const RigConfig& config) {
  State.rig = rig;
  KeepConfig(config);
  State.open = false;
  State.next_open_ms = 0;
  State.answers = 0;
  pthread_mutex_lock(&State.mutex);
  State.status = RigStatus{};
  State.status.active = rig != nullptr;
  State.tune_pending = false;
  pthread_mutex_unlock(&State.mutex);
}

void RigStep(int64_t now_ms) {
  if (State.rig == nullptr)
    return;
  std::string err;
  if (!State.open) {
    if (now_ms < State.next_open_ms)
      return;
    if (State.rig->Open(*State.config, &err) != kRigOk) {
      Lost(now_ms, err);
      return;
    }
    State.open = true;
  }
  pthread_mutex_lock(&State.mutex);
  bool tune = State.tune_pending;
  int64_t hz = State.tune_hz;
  State.tune_pending = false;
  pthread_mutex_unlock(&State.mutex);
  if (tune && State.rig->SetFrequency(hz, &err) != kRigOk) {
    Lost(now_ms, err);
    return;
  }
  RigReading reading;
  if (State.rig->Read(&reading, &err) != kRigOk) {
    Lost(now_ms, err);
    return;
  }
  ++State.answers;
  pthread_mutex_lock(&State.mutex);
  // A lost radio is back from its second answer in a row: a rigctld on its
  // way out may still take a connection and answer once, and that is still
  // the same loss.
  if (State.status.losses == 0 || State.answers >= kRigAnswersBack)
    State.status.connected = true;
  State.status.hz = reading.hz;
  CopyText(State.status.mode, sizeof State.status.mode, reading.mode);
  ++State.status.readings;
  pthread_mutex_unlock(&State.mutex);
}

int StartRigThread(Rig* rig, const RigConfig& config, int poll_ms,
                   int retry_ms) {
  if (State.running)
    return EBUSY;
  if (!State.cond_ready) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&State.wake, &attr);
    pthread_condattr_destroy(&attr);
    State.cond_ready = true;
  }
  RigAttach(rig, config);
  State.poll_ms = poll_ms;
  State.retry_ms = retry_ms;
  State.stop = false;
  int result = StartQuietThread(&State.thread, RunRig, nullptr);
  if (result != 0)
    return result;
  State.running = true;
  return 0;
}

void StopRigThread() {
  if (!State.running)
    return;
  pthread_mutex_lock(&State.mutex);
  State.stop = true;
  pthread_cond_signal(&State.wake);
  pthread_mutex_unlock(&State.mutex);
  pthread_join(State.thread, nullptr);
  State.running = false;
  if (State.rig != nullptr && State.open)
    State.rig->Close();
  State.open = false;
}

void RigThreadReset() {
  StopRigThread();
  RigAttach(nullptr, RigConfig{});
  State.poll_ms = kRigPollMs;
  State.retry_ms = kRigRetryMs;
}

RigStatus RigStatusCopy() {
  pthread_mutex_lock(&State.mutex);
  RigStatus copy = State.status;
  pthread_mutex_unlock(&State.mutex);
  return copy;
}

bool RequestRigFrequency(int64_t hz) {
  pthread_mutex_lock(&State.mutex);
  bool taken = State.status.active && State.status.connected;
  if (taken) {
    State.tune_pending = true;
    State.tune_hz = hz;
    if (State.cond_ready)
      pthread_cond_signal(&State.wake);
  }
  pthread_mutex_unlock(&State.mutex);
  return taken;
}
