// The sidetone seam: a tone generator that can be switched on and off.
#pragma once

#include <vector>

struct Sound {
  virtual ~Sound() = default;
  // Starts a continuous tone; hz of 18 or less gives no sound.
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
};

// No sound at all: --no-sound, or no device.
struct SilentSound : Sound {
  void StartTone(int) override {}
  void StopTone() override {}
};

// Records every call, for tests: a positive entry is a StartTone's
// frequency, 0 a StopTone.
struct RecordingSound : Sound {
  std::vector<int> calls;
  void StartTone(int hz) override { calls.push_back(hz); }
  void StopTone() override { calls.push_back(0); }
};
