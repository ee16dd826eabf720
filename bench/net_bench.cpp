// The station on the network: completing a QSO on the entry line with the
// network off and on (the network thread running, 7 other positions' 7000
// QSOs in the dupe check), the time from a QSO logged at position A to its
// arrival at position B through a real mosquitto on 127.0.0.1, and the
// start-up of position with its own full log and 7000 QSOs of the others
// in NAME.NET.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/entry_loop.h"
#include "app/log_window.h"
#include "app/net_station.h"
#include "app/startup.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/files_linux.h"
#include "platform/monotonic_clock.h"
#include "platform/mqtt_mosquitto.h"
#include "platform/net_thread.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "testing/contest_files.h"
#include "testing/module_resets.h"

extern char** environ;

namespace {

constexpr int kPositions = 8, kQsosEach = 1000;

std::string TempDir() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmont-bench-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "";
}

QsoRecord Qso(int n, const std::string& call) {
  QsoRecord q{};
  q.number.Set(SlotNumberText(n));
  q.date.Set("020127");
  q.time.Set("1000");
  q.call.Set(call);
  q.band.Set("3.5");
  q.mode.Set("S");
  q.rst_sent.Set("59 ");
  q.rst_received.Set("59 ");
  q.number_received.Set(std::to_string(100 + n % 900));
  q.exchange.Set("KR");
  q.points = 2;
  return q;
}

// NAME.NET with the QSOs of the seven other positions, 1000 each.
std::string OthersEntries() {
  std::string data;
  for (int p = 1; p < kPositions; ++p) {
    for (int n = 1; n <= kQsosEach; ++n) {
      ReceivedQso q;
      q.station = "P" + std::to_string(p);
      q.number = n;
      q.record = Qso(n, "SP" + std::to_string(p) + "X" + std::to_string(n));
      data += NetEntry(q);
    }
  }
  return data;
}

// A contest folder on disk with the screen in memory.
class BenchStation {
 public:
  BenchStation() : dir_(TempDir()) {
    ResetAllModules();
    FilesInit(&files_);
    FilesSetDirectory(dir_);
    ScreenInit(&console_, &sound_);
    wall_.now = 1798884000LL * 1000000;  // 2027-01-02 10:00 UTC
    ClockInit(&wall_);
  }
  ~BenchStation() {
    NetStationReset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    FilesReset();
    FilesSetDirectory(".");
  }
  void Write(const std::string& name, const std::string& data) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << data;
  }
  // The own log of `logged` QSOs as BENCH.LOG, the log window current.
  void OwnLog(int logged) {
    AllocateLog(kMaxLogCapacity);
    Log.file_name = "BENCH.LOG";
    for (int n = 1; n <= logged; ++n)
      Slot(n) = Qso(n, "SP9A" + std::to_string(n));
    Log.next_qso = logged + 1;
    SaveLog();
    SelectLogWindow();
  }
  MemoryConsole console_;

 private:
  std::string dir_;
  LinuxFiles files_;
  SilentSound sound_;
  FixedWallClock wall_;
};

NetConfig Position(const std::string& name, int port) {
  NetConfig c;
  c.on = true;
  c.address.host = "127.0.0.1";
  c.address.port = port;
  c.station = name;
  return c;
}

// QSO 999 of a log of 998, wound back between iterations: the Enters of
// the entry line to the record flushed (and, with the network, queued).
void TimeEntryLine(benchmark::State& state, BenchStation* station) {
  for (auto _ : state) {
    state.PauseTiming();
    Log.next_qso = kQsosEach - 1;
    PlaceLogCursor(kQsosEach - 1, 8);
    Slot(Log.current()) = Qso(Log.current(), "DL1XYZ");
    station->console_.PushKeys("\r\r\r\r\r");
    state.ResumeTiming();
    RunEntryLine();
  }
  if (Log.next_qso != kQsosEach)
    state.SkipWithError("QSO not logged");
}

void BM_CompleteQsoNetworkOff(benchmark::State& state) {
  BenchStation station;
  station.OwnLog(kQsosEach - 2);
  TimeEntryLine(state, &station);
}
BENCHMARK(BM_CompleteQsoNetworkOff)->Unit(benchmark::kMicrosecond);

void BM_CompleteQsoNetworkOn(benchmark::State& state) {
  BenchStation station;
  station.Write("BENCH.NET", OthersEntries());
  OpenNetLog("BENCH.NET", nullptr);
  station.OwnLog(kQsosEach - 2);
  MemoryMqttClient client;
  client.SetConnected(true);
  StartNet(&client, Position("P0", 1883), "BENCH", true);
  TimeEntryLine(state, &station);
  if (Received.qsos.size() != (kPositions - 1) * kQsosEach)
    state.SkipWithError("the others' QSOs are not loaded");
  NetStationReset();  // before the client goes
}
BENCHMARK(BM_CompleteQsoNetworkOn)->Unit(benchmark::kMicrosecond);

// Start-up to the first drawn screen: the own full log and the others'
// 7000 QSOs read from NAME.NET.
void BM_StartUpWithMergedLog(benchmark::State& state) {
  BenchStation station;
  TestPar par;
  par.contest_name = "BENCH";
  station.Write("BENCH.PAR", par.Text());
  station.Write("BENCH.LOG", LogBytes(kQsosEach, [](int n) {
                  return Qso(n, "SP9A" + std::to_string(n));
                }));
  station.Write("BENCH.CFG", "");
  station.Write("BENCH.NET", OthersEntries());
  CommandLine cmd;
  cmd.has_contest = true;
  cmd.contest = "BENCH";
  cmd.ports.simulated = true;
  for (auto _ : state) {
    ResetAllModules();
    station.console_.PushKeys("\x1b");  // leaves the clock dialog
    StartUp(cmd);
    benchmark::DoNotOptimize(Log.next_qso);
  }
  if (Received.qsos.size() != (kPositions - 1) * kQsosEach)
    state.SkipWithError("the others' QSOs are not loaded");
}
BENCHMARK(BM_StartUpWithMergedLog)->Unit(benchmark::kMillisecond);

// A mosquitto of its own on 127.0.0.1 and a port free when asked.
class Broker {
 public:
  Broker() : dir_(TempDir()) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    std::ofstream(dir_ + "/broker.conf")
        << "listener " << port << " 127.0.0.1\nallow_anonymous true\n";
    std::string conf = dir_ + "/broker.conf", out = dir_ + "/broker.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    for (const char* bin : {"mosquitto", "/usr/sbin/mosquitto"}) {
      char* argv[] = {const_cast<char*>(bin), const_cast<char*>("-c"),
                      conf.data(), nullptr};
      if (posix_spawnp(&pid_, bin, &actions, nullptr, argv, environ) == 0)
        break;
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; pid_ != 0 && i < 100 && !Listening(); ++i)
      usleep(50000);
  }
  ~Broker() {
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Listening() const {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }
  int port = 0;

 private:
  std::string dir_;
  pid_t pid_ = 0;
};

// Position B on a client of its own: the arrival time of each of A's QSOs
// by number.
class Listener {
 public:
  explicit Listener(int port) : arrived_(kQsosEach + 1) {
    for (auto& a : arrived_)
      a = 0;
    events_.on_connection = [this](bool up) {
      if (up)
        client_.Subscribe("zelmont/BENCH/+/qso/+");
      subscribed_ = up;
    };
    events_.on_message = [this](const std::string& topic, const std::string&,
                                bool) {
      int n = std::atoi(topic.substr(topic.rfind('/') + 1).c_str());
      if (n >= 1 && n <= kQsosEach)
        arrived_[static_cast<size_t>(n)] = MonotonicNanos();
    };
    MqttOptions o;
    o.host = "127.0.0.1";
    o.port = port;
    o.client_id = "zelmont-bench-listener";
    std::string err;
    client_.Start(o, &events_, &err);
    thread_ = std::thread([this] {
      while (!stop_)
        client_.Loop(5);
    });
  }
  ~Listener() {
    stop_ = true;
    thread_.join();
    client_.Stop();
  }
  bool Subscribed() const { return subscribed_; }
  int64_t Arrival(int n) const { return arrived_[static_cast<size_t>(n)]; }

 private:
  MosquittoClient client_;
  MqttEvents events_;
  std::vector<std::atomic<int64_t>> arrived_;
  std::atomic<bool> stop_{false}, subscribed_{false};
  std::thread thread_;
};

// From just before A's record is written to its arrival at B.
void BM_QsoFromAToB(benchmark::State& state) {
  Broker broker;
  if (!broker.Listening()) {
    state.SkipWithError("no mosquitto could be started");
    return;
  }
  BenchStation station;
  station.OwnLog(0);
  MosquittoClient a;
  StartNet(&a, Position("A", broker.port), "BENCH", true);
  Listener b(broker.port);
  int64_t until = MonotonicMillis() + 5000;
  while ((!NetStatusCopy().connected || !b.Subscribed()) &&
         MonotonicMillis() < until)
    usleep(10000);
  usleep(200000);  // the subscription acknowledged
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    if (++n > kQsosEach)
      break;
    Slot(n) = Qso(n, "SP5X" + std::to_string(n));
    Log.next_qso = n + 1;
    int64_t start = MonotonicNanos();
    WriteLogRecord(n);
    while (b.Arrival(n) == 0 && MonotonicNanos() - start < 2000000000LL)
      std::this_thread::yield();
    if (b.Arrival(n) == 0) {
      state.SkipWithError("a QSO did not arrive within 2 s");
      break;
    }
    ms.push_back(static_cast<double>(b.Arrival(n) - start) / 1e6);
  }
  StopNet();
  NetStationReset();  // before the client goes
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  state.counters["arrival_p50_ms"] = ms[ms.size() / 2];
  state.counters["arrival_p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["arrival_max_ms"] = ms.back();
  // B takes it in at its next key wait.
  state.counters["on_screen_max_ms"] = ms.back() + kKeyWaitMs;
}
BENCHMARK(BM_QsoFromAToB)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
