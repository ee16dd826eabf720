/*
 * Plays the broker inside the test's own process. SetConnected and Feed only note what should
 * happen; the next Loop tells the events, first a change of connection, then the messages in the
 * order they were fed.
 */
#include "platform/mqtt_client.h"

int MemoryMqttClient::Start(const MqttOptions& o, MqttEvents* events,
                            std::string*) {
  options = o;
  events_ = events;
  started = true;
  return kMqttOk;
}

void MemoryMqttClient::Loop(int) {
  if (events_ == nullptr)
    return;
  if (connected_ != told_) {
    told_ = connected_;
    if (events_->on_connection)
      events_->on_connection(connected_);
  }
  // Taken out of the member first, so a message fed from within on_message waits for the next Loop
  // and does not disturb this one.
  std::vector<Incoming> arrived;
  arrived.swap(incoming_);
  for (const Incoming& m : arrived) {
    if (events_->on_message)
      events_->on_message(m.topic, m.payload, m.retained);
  }
}

int MemoryMqttClient::Publish(const std::string& topic,
                              const std::string& payload) {
  // Goes by what Loop has told, not by SetConnected.
  if (!told_)
    return kMqttFailed;
  published.push_back({topic, payload});
  return kMqttOk;
}

int MemoryMqttClient::Subscribe(const std::string& pattern) {
  if (!told_)
    return kMqttFailed;
  subscribed.push_back(pattern);
  return kMqttOk;
}

void MemoryMqttClient::Stop() {
  started = false;
  events_ = nullptr;
}

void MemoryMqttClient::SetConnected(bool connected) {
  connected_ = connected;
}

void MemoryMqttClient::Feed(const std::string& topic,
                            const std::string& payload, bool retained) {
  incoming_.push_back({topic, payload, retained});
}
