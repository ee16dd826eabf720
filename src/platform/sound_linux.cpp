#include "platform/sound_linux.h"

#include <alsa/asoundlib.h>
#include <linux/kd.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>

#include "platform/exit_path.h"
#include "platform/monotonic_clock.h"

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// No device: try again this often. A lost device is one that fails this
// many times within the window (a dead sound server makes every write
// fail while the recovery keeps "succeeding").
constexpr int64_t kRetryNs = 5 * kNsPerSecond;
constexpr int64_t kErrorWindowNs = 2 * kNsPerSecond;
constexpr int kErrorsForLost = 8;
// A device that does not pace the writes: at most this much sound ahead.
constexpr int64_t kMaxAheadNs = 50 * 1000000;
// 128 frames a period, 3 periods: about 8 ms of buffer at 48 kHz.
constexpr snd_pcm_uframes_t kPeriodFrames = 128;
constexpr snd_pcm_uframes_t kBufferFrames = 3 * kPeriodFrames;
constexpr int kSpeakerClock = 1193182;
// Below the tick's real-time priority: the key line comes first.
constexpr int kSoundPriority = 5;

// The speaker's descriptor for the exit cleanup, which must stop a tone
// the kernel would otherwise keep sounding after the program ended.
std::atomic<int> speaker_fd{-1};

void SilenceSpeaker() {
  int fd = speaker_fd.load();
  if (fd >= 0)
    ioctl(fd, KIOCSOUND, 0);
}

// alsa-lib prints its errors to standard error, which is the terminal.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

int64_t NowNs() {
  return MonotonicNanos();
}

snd_pcm_t* Pcm(void* p) {
  return static_cast<snd_pcm_t*>(p);
}

}  // namespace

LinuxSound::~LinuxSound() {
  Stop();
}

void LinuxSound::Start(int console_fd) {
  if (started_)
    return;
  snd_lib_error_set_handler(IgnoreAlsaError);
  char kb_type;
  console_fd_ = console_fd;
  // A Linux virtual console has a speaker (KIOCSOUND); a pseudo-terminal
  // answers ENOTTY.
  speaker_ = console_fd >= 0 && ioctl(console_fd, KDGKBTYPE, &kb_type) == 0 &&
             ioctl(console_fd, KIOCSOUND, 0) == 0;
  if (speaker_) {
    speaker_fd = console_fd;
    AddExitCleanup(SilenceSpeaker);
  }
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  stop_ = false;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  started_ = pthread_create(&thread_, nullptr, Run, this) == 0;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void LinuxSound::Stop() {
  if (!started_)
    return;
  stop_ = true;
  Wake();
  pthread_join(thread_, nullptr);
  started_ = false;
  CloseStream();
  SilenceSpeaker();
  speaker_fd = -1;
  if (wake_fd_ >= 0)
    close(wake_fd_);
  wake_fd_ = -1;
  output_ = kSoundNone;
}

void LinuxSound::StartTone(int hz) {
  if (hz <= 18) {
    StopTone();
    return;
  }
  // The keyer calls this on every tick of a mark: only a change counts.
  last_hz_.store(hz, std::memory_order_relaxed);
  int was = tone_hz_.exchange(hz);
  if (was == 0)
    tone_start_ns_.store(NowNs(), std::memory_order_relaxed);
  if (was != hz)
    Wake();
}

void LinuxSound::StopTone() {
  if (tone_hz_.exchange(0) != 0)
    Wake();
}

// Only the speaker's thread sleeps on the eventfd and needs waking; the
// stream's thread reads the tone once a period, and with no sound at all
// nothing listens. A write to an eventfd never blocks.
void LinuxSound::Wake() {
  if (wake_fd_ >= 0 && (output_.load() == kSoundSpeaker || stop_.load())) {
    uint64_t one = 1;
    ssize_t ignored = write(wake_fd_, &one, sizeof one);
    (void)ignored;
  }
}

void* LinuxSound::Run(void* self) {
  static_cast<LinuxSound*>(self)->Serve();
  return nullptr;
}

void LinuxSound::Serve() {
  // Under load a normal thread can miss its period and the sidetone lags
  // the key; real-time scheduling is asked for as for the tick, below it,
  // and quietly done without. Asked before the stream is opened, so that
  // the threads a sound server's plugin starts inherit it.
  sched_param param{};
  param.sched_priority = kSoundPriority;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  while (!stop_) {
    int64_t now = NowNs();
    if (pcm_ == nullptr && now >= next_open_ns_) {
      if (!OpenStream())
        next_open_ns_ = now + kRetryNs;
    }
    if (pcm_ != nullptr) {
      output_ = kSoundAlsa;
      WriteStream();
      continue;
    }
    output_ = speaker_ ? kSoundSpeaker : kSoundNone;
    ServeSpeaker(next_open_ns_ - now);
  }
}

bool LinuxSound::OpenStream() {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
    return false;
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  unsigned rate = kSidetoneRate;
  snd_pcm_uframes_t period = kPeriodFrames, buffer = kBufferFrames;
  int dir = 0;
  bool ok =
      snd_pcm_hw_params_any(pcm, hw) >= 0 &&
      snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >=
          0 &&
      snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
      snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
      snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, &dir) >= 0 &&
      snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir) >= 0 &&
      snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer) >= 0 &&
      snd_pcm_hw_params(pcm, hw) >= 0;
  if (ok) {
    // Start playing with the first period, not when the buffer is full.
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    ok = snd_pcm_sw_params_current(pcm, sw) >= 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, sw, period) >= 0 &&
         snd_pcm_sw_params(pcm, sw) >= 0;
  }
  if (!ok || period == 0 || period > 4096 || rate < 8000) {
    snd_pcm_close(pcm);
    return false;
  }
  pcm_ = pcm;
  period_ = static_cast<int>(period);
  rate_ = static_cast<int>(rate);
  errors_in_window_ = 0;
  return true;
}

void LinuxSound::CloseStream() {
  if (pcm_ != nullptr)
    snd_pcm_close(Pcm(pcm_));
  pcm_ = nullptr;
}

// One period: the tone or silence, written with a blocking call that
// paces the thread to the device.
void LinuxSound::WriteStream() {
  SidetoneGenerator& gen = generator_;
  int16_t samples[4096];
  int hz = tone_hz_.load(std::memory_order_relaxed);
  gen.rate = rate_;
  int64_t start = tone_start_ns_.load(std::memory_order_relaxed);
  if (start != queued_tone_) {
    // A tone began since the last period. One that is over already (the
    // previous write was held up longer than the mark) still sounds for a
    // period, so that no element goes missing from the sidetone.
    queued_tone_ = start;
    if (hz == 0)
      hz = last_hz_.load(std::memory_order_relaxed);
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(Pcm(pcm_), &delay) < 0 || delay < 0)
      delay = 0;
    tone_latency_ns_ = NowNs() - start + delay * kNsPerSecond / rate_;
  }
  FillSidetone(&gen, hz > 0, hz, samples, period_);
  snd_pcm_sframes_t written = snd_pcm_writei(Pcm(pcm_), samples, period_);
  int64_t now = NowNs();
  if (written >= 0) {
    KeepPace(now, static_cast<int>(written));
    return;
  }
  if (now - error_window_ns_ > kErrorWindowNs) {
    error_window_ns_ = now;
    errors_in_window_ = 0;
  }
  bool lost = ++errors_in_window_ >= kErrorsForLost ||
              snd_pcm_recover(Pcm(pcm_), static_cast<int>(written), 1) < 0;
  if (lost) {
    CloseStream();
    output_ = speaker_ ? kSoundSpeaker : kSoundNone;
    next_open_ns_ = now + kRetryNs;
  }
}

// A device that takes samples faster than it plays them (ALSA's "null"
// device, a broken plugin) would have this thread, real-time at that, spin
// on the CPU: no more than kMaxAheadNs of sound is written ahead of the
// clock, counted over windows of a second so that a card's drift does not
// add up.
void LinuxSound::KeepPace(int64_t now, int frames) {
  if (window_frames_ == 0 || now - window_start_ns_ > kNsPerSecond) {
    window_start_ns_ = now;
    window_frames_ = 0;
  }
  window_frames_ += frames;
  int64_t ahead =
      window_frames_ * kNsPerSecond / rate_ - (now - window_start_ns_);
  if (ahead > kMaxAheadNs) {
    int64_t pause_ns = ahead - kMaxAheadNs / 2;
    timespec pause = {static_cast<time_t>(pause_ns / kNsPerSecond),
                      static_cast<long>(pause_ns % kNsPerSecond)};
    nanosleep(&pause, nullptr);
  }
}

// Follows the key with the speaker until the next attempt to open the
// stream; without a speaker only waits.
void LinuxSound::ServeSpeaker(int64_t timeout_ns) {
  int sounding = -1;
  int64_t until = NowNs() + (timeout_ns > 0 ? timeout_ns : 0);
  while (!stop_) {
    int hz = speaker_ ? tone_hz_.load() : 0;
    if (speaker_ && hz != sounding) {
      ioctl(console_fd_, KIOCSOUND, hz > 0 ? kSpeakerClock / hz : 0);
      sounding = hz;
    }
    int64_t left = until - NowNs();
    if (left <= 0 && sounding <= 0)
      break;  // never cut a tone short for the next attempt
    if (left <= 0)
      left = kNsPerSecond / 10;
    pollfd fd = {wake_fd_, POLLIN, 0};
    int ms = static_cast<int>((left + 999999) / 1000000);
    if (poll(&fd, 1, ms) > 0) {
      uint64_t count;
      ssize_t ignored = read(wake_fd_, &count, sizeof count);
      (void)ignored;
    }
  }
  if (speaker_ && sounding > 0)
    ioctl(console_fd_, KIOCSOUND, 0);
}
