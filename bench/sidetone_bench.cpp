// Sidetone latency: from StartTone (what the keyer calls at key-down) to
// the moment the tone's first sample is handed to ALSA, plus what is
// queued ahead of it then (the device's own delay, which a sound server's
// plugin reports with its buffering). Needs a working ALSA default device;
// a null sink of a sound server keeps the pace of a real card.
//
//   sidetone_bench [TONES]     (200 by default)
#include <sys/utsname.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sound_linux.h"

namespace {

void SleepMs(int ms) {
  timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  int tones = argc > 1 ? std::atoi(argv[1]) : 200;
  if (tones <= 0)
    tones = 200;
  utsname u;
  uname(&u);
  std::printf("machine: %s %s, %u cores\n", u.machine, u.release,
              std::thread::hardware_concurrency());
  LinuxSound sound;
  sound.Start(-1);
  for (int i = 0; i < 100 && sound.Output() != kSoundAlsa; ++i)
    SleepMs(50);
  if (sound.Output() != kSoundAlsa) {
    std::printf("no ALSA device answers: nothing to measure\n");
    return 0;
  }
  SleepMs(2000);  // a sound server may hold the first writes
  std::vector<double> ms;
  int64_t last = sound.LastToneLatencyNs();
  for (int i = 0; i < tones; ++i) {
    sound.StartTone(600);
    for (int wait = 0; wait < 200 && sound.LastToneLatencyNs() == last;
         ++wait) {
      SleepMs(1);
    }
    int64_t latency = sound.LastToneLatencyNs();
    if (latency != last)
      ms.push_back(latency / 1e6);
    last = latency;
    SleepMs(30);  // a dash at 32 WPM is about 110 ms; any mark will do
    sound.StopTone();
    SleepMs(20 + i % 7);  // key-downs fall anywhere in a period
  }
  sound.Stop();
  if (ms.empty()) {
    std::printf("no tone was queued\n");
    return 0;
  }
  std::printf(
      "key-down to sound, %zu tones: median %.1f ms  p99 %.1f ms  "
      "max %.1f ms\n",
      ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1));
  return 0;
}
