#include "app/net_station.h"

#include <cstring>

#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/net_message.h"
#include "platform/exit_path.h"
#include "platform/net_thread.h"

namespace {

struct NetStationState {
  MqttClient* client = nullptr;
  bool on = false;
  std::string contest, station;
  int64_t (*frequency_now)() = nullptr;
};
NetStationState Station;

// The frequency of QSO n: the record of a new QSO reaches the disk (and
// this hook) just before its frequency is kept, from the same source.
int64_t FrequencyOf(int n) {
  int64_t hz = QsoFrequency(n);
  if (hz == 0 && n == Log.next_qso && Station.frequency_now != nullptr)
    hz = Station.frequency_now();
  return hz;
}

void PublishSlots(int first, int last) {
  for (int n = first; n <= last; ++n) {
    NetPublish(QsoTopic(Station.contest, Station.station, n),
               NetPayload(Slot(n), Station.station, FrequencyOf(n)));
  }
}

}  // namespace

std::string QsoTopic(const std::string& contest, const std::string& station,
                     int n) {
  return "zelmont/" + contest + "/" + station + "/qso/" + std::to_string(n);
}

void NetStationInit(MqttClient* client) {
  Station.client = client;
}

void SetQsoFrequencySource(int64_t (*frequency_now)()) {
  Station.frequency_now = frequency_now;
}

bool NetStationOn() {
  return Station.on;
}

const std::string& NetContest() {
  return Station.contest;
}

const std::string& NetStationName() {
  return Station.station;
}

void StartNetFromSettings(const StationSettings& settings,
                          const std::string& contest) {
  NetConfig config;
  std::string err;
  if (!NetConfigOf(settings, &config, &err))
    Fatal(2, "zelmont: " + err);
  if (!config.on || Station.client == nullptr)
    return;
  StartNet(Station.client, config, contest, true);
}

void StartNet(MqttClient* client, const NetConfig& config,
              const std::string& contest, bool threaded) {
  Station.contest = contest;
  Station.station = config.station;
  MqttOptions options;
  options.host = config.address.host;
  options.port = config.address.port;
  options.tls = config.address.tls;
  options.user = config.user;
  options.password = config.password;
  options.client_id = "zelmont-" + contest + "-" + config.station;
  NetAttach(client, options, "zelmont/" + contest + "/+/qso/+");
  if (threaded && StartNetThread() != 0)
    return;
  Station.on = true;
  // After a restart the broker may lack what was logged while it was
  // away: the whole log goes again, retained, so it changes nothing else.
  if (Log.next_qso > 1)
    PublishSlots(
        1, Log.next_qso - 1 < Log.capacity ? Log.next_qso - 1 : Log.capacity);
  AddLogWrittenHook(PublishSlots);
}

void StopNet() {
  if (!Station.on)
    return;
  StopNetThread();
  Station.on = false;
}

void NetStationReset() {
  NetThreadReset();
  Station = NetStationState{};
}
