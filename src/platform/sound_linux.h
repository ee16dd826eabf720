// The sidetone on Linux: one ALSA stream on the "default" device (which
// reaches PipeWire or PulseAudio), opened at start-up and kept running with
// silence between tones; the Linux console's speaker where no sound card
// answers; silence, and a new attempt every few seconds, where neither.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "platform/sound.h"
#include "platform/sound_sidetone.h"

enum SoundOutput {
  kSoundNone = 0,     // nothing heard (yet): retried every few seconds
  kSoundAlsa = 1,     // the sound card stream
  kSoundSpeaker = 2,  // the console's speaker, a square wave without ramps
};

class LinuxSound : public Sound {
 public:
  LinuxSound() = default;
  ~LinuxSound() override;
  LinuxSound(const LinuxSound&) = delete;
  LinuxSound& operator=(const LinuxSound&) = delete;

  // Starts the generator thread, which opens the stream at once. ALSA's own
  // messages are silenced first, so none reaches the terminal. console_fd
  // is the terminal, whose speaker serves on a Linux virtual console; -1
  // for none. Registers the exit cleanup that silences the speaker.
  void Start(int console_fd);
  // Stops the thread and closes the stream.
  void Stop();

  void StartTone(int hz) override;
  void StopTone() override;
  bool Audible() override { return output_.load() != kSoundNone; }
  SoundOutput Output() const { return output_.load(); }

  // Nanoseconds from the last StartTone to the moment its first sample
  // was handed to ALSA, plus the samples queued ahead of it then; 0 until
  // a tone has been queued. For the benchmark.
  int64_t LastToneLatencyNs() const { return tone_latency_ns_.load(); }

 private:
  static void* Run(void* self);
  void Serve();
  bool OpenStream();
  void CloseStream();
  void WriteStream();
  void KeepPace(int64_t now, int frames);
  void ServeSpeaker(int64_t timeout_ns);
  void Wake();

  pthread_t thread_{};
  bool started_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> tone_hz_{0};  // 0: key up
  std::atomic<int> last_hz_{0};  // of the last StartTone
  std::atomic<int64_t> tone_start_ns_{0};
  std::atomic<int64_t> tone_latency_ns_{0};
  std::atomic<SoundOutput> output_{kSoundNone};
  int wake_fd_ = -1;  // an eventfd: the speaker's thread sleeps on it
  int console_fd_ = -1;
  bool speaker_ = false;
  // The generator thread's own.
  void* pcm_ = nullptr;
  SidetoneGenerator generator_;
  int period_ = 128;
  int rate_ = 48000;
  int64_t next_open_ns_ = 0;
  int64_t error_window_ns_ = 0;
  int errors_in_window_ = 0;
  int64_t window_start_ns_ = 0;
  int64_t window_frames_ = 0;
  int64_t queued_tone_ = 0;  // tone_start_ns_ already queued
};
