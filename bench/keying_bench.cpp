// Keying accuracy under load: the real tick thread sends "PARIS " without
// end at 32 WPM through the simulated ports with a key trace, while the
// main thread redraws the whole screen as fast as it can (on a real
// terminal back-end over a pseudo-terminal, or on the in-memory console)
// and a third thread spins, the whole process kept on two CPUs. In classic
// timing every key-line change in the trace is compared with the moment of
// the tick that makes it in the same text stepped by hand first, tick by
// tick (the 200.30 Hz grid); in standard timing each key-down and key-up
// is compared with the ideal PARIS schedule (a dot of 37.5 ms, 50 dots a
// word, from the tick that started the text). Each run prints median, p99
// and max of the error and its drift: the mean error of the last tenth of
// the changes minus that of the first tenth.
//
//   keying_bench [--seconds S] [--timing classic|standard|both]
//                [--realtime on|off|both] [--console terminal|memory]
//                [--cpus A,B]
//
// 60 s a run by default (600 s for the drift over ten minutes), both
// timings, with and without real-time scheduling (SCHED_FIFO where the
// system grants it; a refusal is printed), the real terminal, and the
// first two CPUs the process may use.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "platform/console_memory.h"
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
constexpr int64_t kDotNs = 37500000;  // 1200 / 32 ms
const char kWords[] = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS ";

struct Options {
  double seconds = 60;
  bool classic = true, standard = true;
  bool with_realtime = true, without_realtime = true;
  bool memory_console = false;
  int cpus[2] = {-1, -1};
};

struct Change {
  int64_t tick;  // 1-based tick of the thread (or of the dry run)
  int bit;
  int level;
};

int out_fd = 1;
Console* console = nullptr;
MemoryConsole memory_console;
SilentSound sound;

// Filled on the tick thread: how late each tick's handler and each exact
// change ran after its moment (the wake-up and the wait for the lock), in
// nanoseconds, and the thread's page faults from its first tick on.
std::vector<int64_t> tick_lateness;
std::vector<int64_t> change_lateness;
std::atomic<int64_t> ticks_run{0};
std::atomic<long> faults_at_start{0}, faults_at_end{0};

long ThreadFaults() {
  rusage usage;
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

int64_t BenchTick(int64_t n) {
  int64_t now = MonotonicNanos();
  if (n == 1)
    faults_at_start = ThreadFaults();
  if (n <= static_cast<int64_t>(tick_lateness.size()))
    tick_lateness[n - 1] = now - TickDeadline(TickThreadStats().t0_ns, n);
  int64_t next = RunTick(n);
  ticks_run.store(n, std::memory_order_relaxed);
  faults_at_end = ThreadFaults();
  return next;
}

// Also called right after each tick, at the tick's moment: only the calls
// between two ticks are the exact changes.
int64_t BenchChanges(int64_t grid_ns) {
  int64_t late = MonotonicNanos() - (TickThreadStats().t0_ns + grid_ns);
  bool on_tick = TickDeadline(0, TickDue(0, grid_ns)) == grid_ns;
  if (!on_tick && change_lateness.size() < change_lateness.capacity())
    change_lateness.push_back(late);
  return RunKeyChanges(grid_ns);
}

void SetUp(const std::string& trace, bool standard) {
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
  SetCurrentMode(kModeCw);  // PTT follows the text
  SetKeyerMode(kModeCw);
  SetCwTimingDefaults();
  SetStandardTiming(standard);
  ReplaceSendBuffer(std::string(kWords) + kWords);
}

// Keeps words waiting, so that the keyer never runs dry: what it keys does
// not depend on when they were added.
void TopUpText() {
  if (SendBufferCopy().size() < 100)
    AppendToSendBuffer(kWords);
}

// Steps classic timing by hand for `ticks` ticks and returns every line
// change of the key port in the order made, with its tick.
std::vector<Change> DryRun(int64_t ticks) {
  SetUp("", false);
  RecordPortEvents(true);
  for (int64_t n = 0; n < ticks; ++n) {
    TopUpText();
    StepTick();
  }
  std::vector<Change> changes;
  for (const PortEvent& e : PortEvents()) {
    if (e.port == "COM1")
      changes.push_back({e.tick, e.line, e.level});
  }
  RecordPortEvents(false);
  return changes;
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

// Median, p99, max and the drift of errors in milliseconds.
void PrintErrors(const char* against, const std::vector<double>& errors) {
  if (errors.size() < 20) {
    dprintf(out_fd, "  too few key-line changes to measure\n");
    return;
  }
  size_t tenth = errors.size() / 10;
  double first = 0, last = 0;
  for (size_t i = 0; i < tenth; ++i) {
    first += errors[i] / tenth;
    last += errors[errors.size() - 1 - i] / tenth;
  }
  // Trace stamps are whole microseconds, rounded down.
  dprintf(out_fd,
          "  error against %s, ms: median %.3f  p99 %.3f  max %.3f  min %.3f\n"
          "  drift (mean error of the last tenth minus the first): %.3f ms\n",
          against, Percentile(errors, 0.5), Percentile(errors, 0.99),
          Percentile(errors, 1), Percentile(errors, 0), last - first);
}

void PrintLateness(const char* what, const std::vector<int64_t>& ns) {
  std::vector<double> us;
  for (int64_t v : ns)
    us.push_back(v / 1000.0);
  dprintf(out_fd, "  %s, us: median %.1f  p99 %.1f  max %.1f\n", what,
          Percentile(us, 0.5), Percentile(us, 0.99), Percentile(us, 1));
}

// Classic timing: each traced change against the tick that makes it.
void CompareClassic(const std::vector<std::pair<int64_t, Change>>& events,
                    const std::vector<Change>& expected, int64_t t0) {
  std::vector<double> errors;
  size_t i = 0;
  for (; i < events.size() && i < expected.size(); ++i) {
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
    errors.push_back((events[i].first * 1000 - TickDeadline(t0, want.tick)) /
                     1e6);
  }
  dprintf(out_fd, "  key-line changes: %zu expected, %zu traced, %s\n",
          expected.size(), events.size(),
          i == expected.size() ? "none lost or doubled" : "MISMATCH");
  PrintErrors("the tick grid", errors);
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

// Standard timing: each key-down and key-up against the PARIS schedule.
// The changes from stop_us on are StopSending's release: not of the text.
void CompareStandard(const std::vector<std::pair<int64_t, Change>>& events,
                     int64_t t0, int64_t ticks, int64_t stop_us) {
  std::vector<int64_t> traced;  // key line only, microseconds
  for (const auto& [micros, change] : events) {
    if (change.bit == 0 && micros < stop_us)
      traced.push_back(micros);
  }
  // 50 dots a word: the changes the run's time holds, less the last word.
  size_t due =
      static_cast<size_t>((TickDeadline(0, ticks) / (50 * kDotNs) - 1) * 28);
  dprintf(out_fd, "  key-line changes: %zu traced, at least %zu due, %s\n",
          traced.size(), due, traced.size() >= due ? "none lost" : "MISSING");
  std::vector<int64_t> ideal = IdealParisEdges(traced.size(), kDotNs);
  int64_t start = t0 + TickDeadline(0, 1);
  std::vector<double> errors;
  for (size_t i = 0; i < traced.size(); ++i)
    errors.push_back((traced[i] * 1000 - (start + ideal[i])) / 1e6);
  PrintErrors("the ideal PARIS schedule", errors);
}

// Redraws every cell of the screen with new text and brings the terminal
// up to date, until the tick has run `ticks` times.
long RedrawUntil(int64_t ticks) {
  char c = 'A';
  long frames = 0;
  uint8_t drawn[kScreenBytes];
  while (ticks_run.load() < ticks) {
    TopUpText();
    FullScreenWindow();
    for (int y = 1; y <= kScreenRows; ++y)
      WriteStringAt(1, y, std::string(kScreenColumns, c), 0x1F + (y & 7));
    console->Refresh();
    // The in-memory console draws nothing; take the copy a draw takes.
    if (console == &memory_console)
      CopyScreenBuffer(drawn);
    c = c == 'Z' ? 'A' : static_cast<char>(c + 1);
    ++frames;
  }
  return frames;
}

void PrintLoad(const char* when) {
  double load[1] = {0};
  getloadavg(load, 1);
  dprintf(out_fd, "  load average %s: %.2f\n", when, load[0]);
}

void Run(bool standard, bool realtime, double seconds,
         const std::vector<Change>& expected, const std::string& trace) {
  int64_t ticks = static_cast<int64_t>(seconds * kTicksPerSecond);
  SetUp(trace, standard);
  tick_lateness.assign(static_cast<size_t>(ticks + 1000), 0);
  change_lateness.clear();
  change_lateness.reserve(standard ? static_cast<size_t>(seconds * 100) : 0);
  ticks_run = 0;
  int started = standard ? StartTickThread(BenchTick, realtime, BenchChanges)
                         : StartTickThread(BenchTick, realtime);
  if (started != 0) {
    dprintf(out_fd, "the tick thread did not start: %s\n",
            std::strerror(started));
    return;
  }
  bool granted = TickThreadRealtime();
  int refusal = TickRealtimeRefusal();
  dprintf(out_fd, "\n%s timing, %s (asked: %s)\n",
          standard ? "standard" : "classic",
          granted ? "SCHED_FIFO" : "normal scheduling",
          realtime ? (granted ? "granted" : "refused") : "not asked");
  if (realtime && !granted)
    dprintf(out_fd, "  refused: %s\n", std::strerror(refusal));
  PrintLoad("before");
  long frames = RedrawUntil(ticks);
  int64_t stop_us = MonotonicMicros();
  StopSending();
  StopTickThread();
  TickStats stats = TickThreadStats();
  PrintLoad("after");
  dprintf(out_fd,
          "  %.1f s, %lld ticks, %ld screen redraws (%.0f a second); tick "
          "thread page faults after its first tick: %ld\n",
          stats.ticks / kTicksPerSecond, static_cast<long long>(stats.ticks),
          frames, frames / (stats.ticks / kTicksPerSecond),
          faults_at_end - faults_at_start);
  tick_lateness.resize(std::min<size_t>(tick_lateness.size(), stats.ticks));
  PrintLateness("ticks run late (wake-up and lock)", tick_lateness);
  if (standard)
    PrintLateness("exact changes run late (wake-up and lock)", change_lateness);
  dprintf(out_fd,
          "  later than a tick period: %lld, ticks skipped: %lld, waits for "
          "the lock: longest %.1f us, %lld over 100 us\n",
          static_cast<long long>(stats.late_wakeups),
          static_cast<long long>(stats.skipped_ticks),
          stats.max_lock_wait_ns / 1000.0,
          static_cast<long long>(stats.long_lock_waits));
  std::vector<std::pair<int64_t, Change>> events = ReadTrace(trace);
  if (standard)
    CompareStandard(events, stats.t0_ns, ticks, stop_us);
  else
    CompareClassic(events, expected, stats.t0_ns);
}

bool ParseCpus(const char* text, int cpus[2]) {
  return std::sscanf(text, "%d,%d", &cpus[0], &cpus[1]) == 2 && cpus[0] >= 0 &&
         cpus[1] >= 0 && cpus[0] != cpus[1] && cpus[0] < CPU_SETSIZE &&
         cpus[1] < CPU_SETSIZE;
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    std::string v = value;
    ++i;
    if (flag == "--seconds") {
      o->seconds = std::atof(value);
      if (o->seconds < 5)
        return false;
    } else if (flag == "--timing" &&
               (v == "classic" || v == "standard" || v == "both")) {
      o->classic = v != "standard";
      o->standard = v != "classic";
    } else if (flag == "--realtime" &&
               (v == "on" || v == "off" || v == "both")) {
      o->with_realtime = v != "off";
      o->without_realtime = v != "on";
    } else if (flag == "--console" && (v == "terminal" || v == "memory")) {
      o->memory_console = v == "memory";
    } else if (flag == "--cpus" && ParseCpus(value, o->cpus)) {
    } else {
      return false;
    }
  }
  return true;
}

// Keeps the process on two CPUs: those asked for, or the first two it may
// use. Threads started later inherit the set. Returns false when refused.
bool PinToTwoCpus(int cpus[2]) {
  cpu_set_t allowed, two;
  CPU_ZERO(&two);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return false;
  for (int cpu = 0; cpu < CPU_SETSIZE && cpus[1] < 0; ++cpu) {
    if (CPU_ISSET(cpu, &allowed))
      cpus[cpus[0] < 0 ? 0 : 1] = cpu;
  }
  CPU_SET(cpus[0], &two);
  CPU_SET(cpus[1], &two);
  return sched_setaffinity(0, sizeof two, &two) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: keying_bench [--seconds S (5 or more)] [--timing "
                 "classic|standard|both]\n  [--realtime on|off|both] "
                 "[--console terminal|memory] [--cpus A,B]\n");
    return 2;
  }
  out_fd = dup(1);
  if (!PinToTwoCpus(options.cpus)) {
    dprintf(out_fd, "cannot keep the process on CPUs %d and %d\n",
            options.cpus[0], options.cpus[1]);
    return 1;
  }
  std::atomic<bool> busy_stop{false};
  std::thread busy([&] {
    volatile unsigned long spin = 0;
    while (!busy_stop.load(std::memory_order_relaxed))
      spin = spin + 1;
  });

  LinuxConsole real_console;
  if (options.memory_console) {
    console = &memory_console;
  } else {
    std::string err;
    if (!UsePseudoTerminal())
      return 1;
    if (real_console.Open(&err) != 0) {
      dprintf(out_fd, "cannot open the terminal: %s\n", err.c_str());
      return 1;
    }
    console = &real_console;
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
  dprintf(out_fd,
          "machine: %s %s, %u cores; this process on CPUs %d and %d with one "
          "thread kept busy, the screen redrawn flat out on the %s\n",
          u.machine, u.release, std::thread::hardware_concurrency(),
          options.cpus[0], options.cpus[1],
          options.memory_console ? "in-memory console" : "real terminal");
  dprintf(out_fd, "32 WPM, \"PARIS \" without end, %.0f s a run\n",
          options.seconds);

  std::vector<Change> expected;
  if (options.classic) {
    expected = DryRun(static_cast<int64_t>(options.seconds * kTicksPerSecond));
  }
  for (bool standard : {false, true}) {
    if (standard ? !options.standard : !options.classic)
      continue;
    if (options.with_realtime)
      Run(standard, true, options.seconds, expected, trace);
    if (options.without_realtime)
      Run(standard, false, options.seconds, expected, trace);
  }
  unlink(trace);
  busy_stop = true;
  busy.join();
  if (!options.memory_console)
    real_console.Restore();
  return 0;
}
