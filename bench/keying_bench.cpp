// Keying accuracy under load: the real tick thread sends text at 32 WPM
// through the simulated ports with a key trace, while the main thread
// redraws the whole screen on a real terminal as fast as it can, on two
// cores with the other one kept busy. In classic timing every key-line
// change in the trace is compared with the moment the ideal 200.30 Hz
// schedule gives it (the same text stepped by hand first, tick by tick);
// in standard timing each key-down and key-up is compared with the ideal
// PARIS schedule (a dot of 37.5 ms, 50 dots a word, from the tick that
// started the text), with "PARIS " queued again as the buffer runs low, so
// the run may be as long as asked. Run with real-time scheduling where the
// system grants it, and without.
//
//   keying_bench [SECONDS [STANDARD_SECONDS]]   (60 and 60 by default)
#include <fcntl.h>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contest/band_mode.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/console_linux.h"
#include "platform/console_screen.h"
#include "platform/monotonic_clock.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "platform/tick_thread.h"
#include "testing/module_resets.h"
#include "testing/pseudo_terminal.h"

namespace {

constexpr uint16_t kCom1 = 0x3FC;
constexpr double kTicksPerSecond = 1193182.0 / 5957.0;

struct Change {
  int64_t tick;  // 1-based tick of the thread (or of the dry run)
  int bit;
  int level;
};

int out_fd = 1;
LinuxConsole* console = nullptr;
SilentSound sound;

// The wake-up lateness of every tick of the real run, in nanoseconds.
std::vector<int64_t> lateness;
std::atomic<int64_t> ticks_run{0};

int64_t BenchTick(int64_t n) {
  int64_t now = MonotonicNanos();
  if (n <= static_cast<int64_t>(lateness.size()))
    lateness[n - 1] = now - TickDeadline(TickThreadStats().t0_ns, n);
  int64_t next = RunTimerTick(n);
  ticks_run.store(n, std::memory_order_relaxed);
  return next;
}

void SetUp(const std::string& trace) {
  ResetAllModules();
  ScreenInit(console, &sound);
  PortOptions options;
  options.simulated = true;
  options.trace_path = trace;
  std::string err;
  if (ReadPortList(options, &err) != kPortsOk) {
    dprintf(out_fd, "ports: %s\n", err.c_str());
    std::exit(1);
  }
  SwitchKeyLine(kCom1);
  Current.current_mode = kModeCw;  // PTT follows the text
  SetKeyerMode(kModeCw);
  SetCwTimingDefaults();
}

// Steps the text by hand, tick by tick, and keeps every line change of
// the key port in the order made, with its tick; returns the ticks until
// the buffer is empty and the lines are idle (at most max_ticks).
int64_t DryRun(const std::string& text, int64_t max_ticks,
               std::vector<Change>* changes) {
  SetUp("");
  ReplaceSendBuffer(text);
  RecordPortEvents(true);
  int64_t n = 0;
  while (n < max_ticks) {
    TimerInterrupt();
    ++n;
    if (SendBufferCopy().empty() && (ReadRegister(kCom1) & 3) == 0)
      break;
  }
  for (const PortEvent& e : PortEvents()) {
    if (e.port == "COM1")
      changes->push_back({e.tick, e.line, e.level});
  }
  RecordPortEvents(false);
  return n;
}

std::vector<std::pair<int64_t, Change>> ReadTrace(const std::string& path) {
  std::vector<std::pair<int64_t, Change>> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long micros;
    std::string port;
    int bit, level;
    if (fields >> micros >> port >> bit >> level && port == "COM1")
      events.push_back({micros, {0, bit, level}});
  }
  return events;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Redraws every cell of the screen with new text and brings the terminal
// up to date, until the tick has run `ticks` times.
void RedrawUntil(int64_t ticks, long* frames) {
  char c = 'A';
  while (ticks_run.load() < ticks) {
    FullScreenWindow();
    for (int y = 1; y <= kScreenRows; ++y)
      WriteStringAt(1, y, std::string(kScreenColumns, c), 0x1F + (y & 7));
    console->Refresh();
    c = c == 'Z' ? 'A' : static_cast<char>(c + 1);
    ++*frames;
  }
}

void RunOnce(bool realtime, const std::string& text, int64_t ticks,
             const std::vector<Change>& expected, const std::string& trace) {
  SetUp(trace);
  ReplaceSendBuffer(text);
  lateness.assign(static_cast<size_t>(ticks + 50), 0);
  ticks_run = 0;
  long frames = 0;
  if (StartTickThread(BenchTick, realtime) != 0) {
    dprintf(out_fd, "the tick thread did not start\n");
    return;
  }
  bool granted = TickThreadRealtime();
  int refusal = TickRealtimeRefusal();
  RedrawUntil(ticks + 50, &frames);
  StopTickThread();
  TickStats stats = TickThreadStats();
  std::vector<std::pair<int64_t, Change>> events = ReadTrace(trace);

  dprintf(out_fd, "\n%s (asked: %s)\n",
          granted ? "SCHED_FIFO" : "normal scheduling",
          realtime ? (granted ? "granted" : "refused") : "not asked");
  if (realtime && !granted)
    dprintf(out_fd, "  refused: errno %d\n", refusal);
  dprintf(out_fd, "  %lld ticks, %ld screen redraws (%.0f a second)\n",
          static_cast<long long>(stats.ticks), frames,
          frames / (stats.ticks / kTicksPerSecond));
  std::vector<double> wake;
  for (int64_t i = 0; i < stats.ticks && i < (int64_t)lateness.size(); ++i)
    wake.push_back(lateness[i] / 1000.0);
  dprintf(out_fd,
          "  wake-up lateness us: median %.1f  p99 %.1f  max %.1f; later than "
          "a tick period: %lld, ticks skipped: %lld\n",
          Percentile(wake, 0.5), Percentile(wake, 0.99), Percentile(wake, 1),
          static_cast<long long>(stats.late_wakeups),
          static_cast<long long>(stats.skipped_ticks));

  size_t same = 0;
  std::vector<double> errors;
  for (size_t i = 0; i < events.size() && i < expected.size(); ++i) {
    const Change& want = expected[i];
    const Change& got = events[i].second;
    if (got.bit != want.bit || got.level != want.level) {
      dprintf(out_fd,
              "  first difference at change %zu: tick %lld bit %d to %d "
              "expected, bit %d to %d traced\n",
              i, static_cast<long long>(want.tick), want.bit, want.level,
              got.bit, got.level);
      break;
    }
    ++same;
    int64_t ideal = TickDeadline(stats.t0_ns, want.tick);
    errors.push_back((events[i].first * 1000 - ideal) / 1000.0);
  }
  bool whole = same == expected.size() && events.size() == expected.size();
  dprintf(out_fd, "  key-line changes: %zu expected, %zu traced, %s\n",
          expected.size(), events.size(),
          whole ? "none lost or doubled" : "MISMATCH (lost or doubled)");
  if (!errors.empty()) {
    // Trace stamps are whole microseconds, rounded down.
    dprintf(out_fd,
            "  error against the ideal schedule, ms: median %.3f  p99 %.3f  "
            "max %.3f\n",
            Percentile(errors, 0.5) / 1000, Percentile(errors, 0.99) / 1000,
            Percentile(errors, 1) / 1000);
  }
}

// The ideal moments of the key-downs and key-ups of "PARIS " sent without
// end, in nanoseconds from the first key-down: a dot of dot_ns, dashes of
// 3 dots, 1 dot inside a letter, 3 between letters, 7 between words.
std::vector<int64_t> IdealParisEdges(size_t count, int64_t dot_ns) {
  // P .--.  A .-  R .-.  I ..  S ...  in dots from the word's start.
  static const int kWord[] = {0,  1,  2,  5,  6,  9,  10, 11, 14, 15,
                              16, 19, 22, 23, 24, 27, 28, 29, 32, 33,
                              34, 35, 38, 39, 40, 41, 42, 43};
  std::vector<int64_t> edges;
  for (size_t i = 0; edges.size() < count; ++i) {
    int64_t word = static_cast<int64_t>(i / 28) * 50;
    edges.push_back((word + kWord[i % 28]) * dot_ns);
  }
  return edges;
}

void RunStandard(bool realtime, double seconds, const std::string& trace) {
  SetUp(trace);
  SetStandardTiming(true);
  const std::string words = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS ";
  ReplaceSendBuffer(words + words);
  int64_t ticks = static_cast<int64_t>(seconds * kTicksPerSecond);
  lateness.assign(static_cast<size_t>(ticks + 50), 0);
  ticks_run = 0;
  long frames = 0;
  if (StartTickThread(BenchTick, realtime, [](int64_t grid_ns) {
        return RunKeyChanges(grid_ns);
      }) != 0) {
    dprintf(out_fd, "the tick thread did not start\n");
    return;
  }
  bool granted = TickThreadRealtime();
  char c = 'A';
  while (ticks_run.load() < ticks) {
    if (SendBufferCopy().size() < 100)
      AppendToSendBuffer(words);
    FullScreenWindow();
    for (int y = 1; y <= kScreenRows; ++y)
      WriteStringAt(1, y, std::string(kScreenColumns, c), 0x1F + (y & 7));
    console->Refresh();
    c = c == 'Z' ? 'A' : static_cast<char>(c + 1);
    ++frames;
  }
  StopSending();
  StopTickThread();
  TickStats stats = TickThreadStats();
  std::vector<int64_t> traced;  // key line only, microseconds
  for (const auto& [micros, change] : ReadTrace(trace)) {
    if (change.bit == 0)
      traced.push_back(micros);
  }
  // The last change is the release of StopSending: not part of the text.
  if (traced.size() % 2 == 1)
    traced.pop_back();
  constexpr int64_t kDotNs = 37500000;  // 1200 / 32 ms
  std::vector<int64_t> ideal = IdealParisEdges(traced.size(), kDotNs);
  int64_t start = stats.t0_ns + TickDeadline(0, 1);
  std::vector<double> errors;
  for (size_t i = 0; i < traced.size(); ++i)
    errors.push_back((traced[i] * 1000 - (start + ideal[i])) / 1e6);
  dprintf(out_fd, "\nstandard timing, %s (asked: %s)\n",
          granted ? "SCHED_FIFO" : "normal scheduling",
          realtime ? (granted ? "granted" : "refused") : "not asked");
  dprintf(out_fd,
          "  %.1f s, %lld ticks, %ld screen redraws, %zu key-line "
          "changes, %zu words\n",
          ticks / kTicksPerSecond, static_cast<long long>(stats.ticks), frames,
          traced.size(), traced.size() / 28);
  if (errors.size() < 56)
    return;
  size_t tenth = errors.size() / 10;
  double first = 0, last = 0;
  for (size_t i = 0; i < tenth; ++i) {
    first += errors[i] / tenth;
    last += errors[errors.size() - 1 - i] / tenth;
  }
  // Trace stamps are whole microseconds, rounded down.
  dprintf(out_fd,
          "  error against the ideal PARIS schedule, ms: median %.3f  p99 "
          "%.3f  max %.3f  min %.3f\n  drift (mean error of the last tenth "
          "minus the first): %.3f ms\n",
          Percentile(errors, 0.5), Percentile(errors, 0.99),
          Percentile(errors, 1), Percentile(errors, 0), last - first);
}

// Keeps the process on two cores: the first two it may use.
void PinToTwoCores() {
  cpu_set_t allowed, two;
  CPU_ZERO(&two);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  sched_setaffinity(0, sizeof two, &two);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  if (seconds <= 0)
    seconds = 60;
  double standard_seconds = argc > 2 ? std::atof(argv[2]) : 60;
  if (standard_seconds <= 0)
    standard_seconds = 60;
  out_fd = dup(1);
  PinToTwoCores();

  if (!UsePseudoTerminal())
    return 1;
  std::atomic<bool> busy_stop{false};
  std::thread busy([&] {
    volatile unsigned long spin = 0;
    while (!busy_stop.load(std::memory_order_relaxed))
      spin = spin + 1;
  });

  LinuxConsole real_console;
  std::string err;
  if (real_console.Open(&err) != 0) {
    dprintf(out_fd, "cannot open the terminal: %s\n", err.c_str());
    return 1;
  }
  console = &real_console;

  // 32 WPM by the word PARIS; as many words as fill the time (the send
  // buffer holds 255 characters, about 80 s at this speed).
  int64_t target = static_cast<int64_t>(seconds * kTicksPerSecond);
  std::string text;
  std::vector<Change> expected;
  int64_t ticks = 0;
  while (text.size() + 6 <= kSendBufferCapacity) {
    std::vector<Change> changes;
    int64_t n = DryRun(text + "PARIS ", target * 2, &changes);
    if (ticks >= target || changes.empty())
      break;
    text += "PARIS ";
    expected.swap(changes);
    ticks = n;
  }
  if (expected.empty()) {
    ticks = target;
    dprintf(out_fd, "the keyer sent nothing in the dry run\n");
  }

  // The trace is the instrument: in memory where the system has a tmpfs,
  // so that a disk's journal does not hold up the tick being measured.
  char trace[64];
  std::snprintf(trace, sizeof trace, "%s/keying-bench-XXXXXX",
                access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  int fd = mkstemp(trace);
  if (fd >= 0)
    close(fd);
  utsname u;
  uname(&u);
  double load[1] = {0};
  getloadavg(load, 1);
  dprintf(out_fd,
          "machine: %s %s, %u cores, run on 2 with one kept busy; load "
          "average %.1f\n",
          u.machine, u.release, std::thread::hardware_concurrency(), load[0]);
  dprintf(out_fd,
          "text: %zu characters (\"PARIS \" x %zu), %lld ticks = %.1f s\n",
          text.size(), text.size() / 6, static_cast<long long>(ticks),
          ticks / kTicksPerSecond);
  dprintf(out_fd, "\nclassic timing, against the tick grid\n");
  RunOnce(true, text, ticks, expected, trace);
  RunOnce(false, text, ticks, expected, trace);
  RunStandard(true, standard_seconds, trace);
  RunStandard(false, standard_seconds, trace);
  unlink(trace);
  busy_stop = true;
  busy.join();
  real_console.Restore();
  return 0;
}
