/*
 * Steps an MQTT client, on a thread or by direct calls, and passes messages to and from other
 * threads through two vectors under one mutex. NetPublish fills outgoing; NetStep empties it,
 * publishes while connected and keeps the last payload of each topic, which OnConnection publishes
 * again. OnMessage fills incoming and NetTakeReceived empties it. NetAttach must come first, as it
 * makes the containers. No client call is made with the mutex held, since the callbacks lock it
 * themselves.
 */
#include "platform/net_thread.h"

#include <pthread.h>

#include <cerrno>
#include <map>

#include "platform/monotonic_clock.h"
#include "platform/quiet_thread.h"

namespace {

// The shared part with plain pthread objects and the containers on the
// heap: the program may end (exit()) while the thread still runs.
struct NetThreadState {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;  // guards the rest
  bool running = false, stop = false;
  pthread_t thread{};
  NetStatus status;
  std::vector<NetMessage>* outgoing = nullptr;
  std::vector<NetMessage>* incoming = nullptr;
  // Only the step (one thread at a time) touches these.
  MqttClient* client = nullptr;
  std::string* pattern = nullptr;
  std::map<std::string, std::string>* kept = nullptr;
  MqttEvents* events = nullptr;
  MqttOptions* options = nullptr;
  bool started = false;  // the client's Start was called
  bool connected = false;
};
NetThreadState State;

void MakeContainers() {
  // outgoing stands for all six containers: they are made together, once, and later attaches reuse
  // them.
  if (State.outgoing != nullptr)
    return;
  State.outgoing = new std::vector<NetMessage>;
  State.incoming = new std::vector<NetMessage>;
  State.pattern = new std::string;
  State.kept = new std::map<std::string, std::string>;
  State.events = new MqttEvents;
  State.options = new MqttOptions;
}

void OnConnection(bool connected) {
  State.connected = connected;
  pthread_mutex_lock(&State.mutex);
  State.status.connected = connected;
  ++(connected ? State.status.connections : State.status.losses);
  pthread_mutex_unlock(&State.mutex);
  if (!connected)
    return;
  State.client->Subscribe(*State.pattern);
  uint32_t sent = 0;
  // kept holds one payload per topic, so a topic queued three times while disconnected goes out
  // once here, with its last payload.
  for (const auto& [topic, payload] : *State.kept) {
    if (State.client->Publish(topic, payload) == kMqttOk)
      ++sent;
  }
  pthread_mutex_lock(&State.mutex);
  State.status.published += sent;
  pthread_mutex_unlock(&State.mutex);
}

void OnMessage(const std::string& topic, const std::string& payload,
               bool retained) {
  pthread_mutex_lock(&State.mutex);
  // The size limits are inclusive: a topic of 128 bytes passes, one of 129 is dropped. With 20000
  // messages waiting the new one is dropped and the older ones stay.
  if (topic.size() > kMaxNetTopic || payload.size() > kMaxNetPayload ||
      State.incoming->size() >= kMaxNetWaiting) {
    ++State.status.dropped;
  } else {
    ++State.status.received;
    State.incoming->push_back({topic, payload, retained});
  }
  pthread_mutex_unlock(&State.mutex);
}

void* RunNet(void*) {
  pthread_mutex_lock(&State.mutex);
  while (!State.stop) {
    pthread_mutex_unlock(&State.mutex);
    NetStep(kNetLoopMs);
    pthread_mutex_lock(&State.mutex);
  }
  pthread_mutex_unlock(&State.mutex);
  return nullptr;
}

}  // namespace

void NetAttach(MqttClient* client, const MqttOptions& options,
               const std::string& pattern) {
  MakeContainers();
  // The old client is stopped before the options, pattern and events it was started with are
  // overwritten.
  if (State.client != nullptr)
    State.client->Stop();
  State.client = client;
  *State.options = options;
  State.started = false;
  *State.pattern = pattern;
  State.kept->clear();
  State.connected = false;
  State.events->on_connection = OnConnection;
  State.events->on_message = OnMessage;
  pthread_mutex_lock(&State.mutex);
  State.status = NetStatus{};
  State.status.active = client != nullptr;
  State.outgoing->clear();
  State.incoming->clear();
  pthread_mutex_unlock(&State.mutex);
}

void NetStep(int timeout_ms) {
  if (State.client == nullptr)
    return;
  // Started here, on the network thread: resolving the broker's name may
  // take long.
  if (!State.started) {
    std::string err;
    if (State.client->Start(*State.options, State.events, &err) != kMqttOk) {
      pthread_mutex_lock(&State.mutex);
      // Changed under the same lock as the clearing of the queue, so NetPublish cannot add a
      // message in between.
      State.status.active = false;
      State.outgoing->clear();
      pthread_mutex_unlock(&State.mutex);
      State.client = nullptr;
      return;
    }
    State.started = true;
  }
  std::vector<NetMessage> queued;
  pthread_mutex_lock(&State.mutex);
  queued.swap(*State.outgoing);
  pthread_mutex_unlock(&State.mutex);
  uint32_t sent = 0;
  for (NetMessage& m : queued) {
    // Publish must read the payload before the move below takes it. A message not sent here, for
    // want of a connection or because Publish failed, still goes to kept and is tried at the next
    // connection.
    if (State.connected && State.client->Publish(m.topic, m.payload) == kMqttOk)
      ++sent;
    (*State.kept)[m.topic] = std::move(m.payload);
  }
  if (sent != 0) {
    pthread_mutex_lock(&State.mutex);
    State.status.published += sent;
    pthread_mutex_unlock(&State.mutex);
  }
  State.client->Loop(timeout_ms);
}

int StartNetThread() {
  if (State.running)
    return EBUSY;
  // After an earlier stop the flag is still true, and the new thread would leave its loop at once.
  State.stop = false;
  int result = StartQuietThread(&State.thread, RunNet, nullptr);
  if (result != 0)
    return result;
  State.running = true;
  return 0;
}

void StopNetThread(int flush_ms) {
  if (State.running) {
    pthread_mutex_lock(&State.mutex);
    State.stop = true;
    pthread_mutex_unlock(&State.mutex);
    pthread_join(State.thread, nullptr);
    State.running = false;
  }
  if (State.client == nullptr || !State.started)
    return;
  int64_t until = MonotonicMillis() + flush_ms;
  // The thread is joined by now, so this caller may step the client itself. The body runs once
  // even with flush_ms 0, so queued messages are still taken; time is checked only between steps.
  do {
    NetStep(kNetLoopMs);
  } while (State.connected && State.client->Unacknowledged() > 0 &&
           MonotonicMillis() < until);
  State.client->Stop();
  State.connected = false;
  pthread_mutex_lock(&State.mutex);
  State.status.connected = false;
  pthread_mutex_unlock(&State.mutex);
}

void NetThreadReset() {
  StopNetThread(0);
  NetAttach(nullptr, MqttOptions{}, "");
}

void NetPublish(const std::string& topic, const std::string& payload) {
  pthread_mutex_lock(&State.mutex);
  // active becomes true only in NetAttach, after the containers are made, so outgoing is not null
  // here.
  if (State.status.active)
    State.outgoing->push_back({topic, payload, false});
  pthread_mutex_unlock(&State.mutex);
}

void NetTakeReceived(std::vector<NetMessage>* out) {
  out->clear();
  pthread_mutex_lock(&State.mutex);
  // Null until the first NetAttach; *out then just stays empty.
  if (State.incoming != nullptr)
    out->swap(*State.incoming);
  pthread_mutex_unlock(&State.mutex);
}

NetStatus NetStatusCopy() {
  pthread_mutex_lock(&State.mutex);
  NetStatus copy = State.status;
  pthread_mutex_unlock(&State.mutex);
  return copy;
}
