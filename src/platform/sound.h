// The sidetone seam: a tone generator that can be switched on and off.
#pragma once

#include <vector>

struct Sound {
  virtual ~Sound() = default;
  // Starts a continuous tone; hz of 18 or less gives no sound. Both are
  // called from the tick: they never wait and make no blocking call.
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  // Whether a tone can be heard at all (a sound card or a speaker); a
  // warning beep rings the terminal's bell instead where not.
  virtual bool Audible() { return true; }
};

// No sound at all: --no-sound, or no device.
struct SilentSound : Sound {
  void StartTone(int) override {}
  void StopTone() override {}
  bool Audible() override { return false; }
};

// Records every call, for tests: a positive entry is a StartTone's
// frequency, 0 a StopTone.
struct RecordingSound : Sound {
  std::vector<int> calls;
  void StartTone(int hz) override { calls.push_back(hz); }
  void StopTone() override { calls.push_back(0); }
};
