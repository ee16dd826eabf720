// An MQTT client through libmosquitto, for the network thread.
#pragma once

#include <cstdint>

#include "platform/mqtt_client.h"

// Declared here so that users of this header do not need mosquitto.h; a pointer is all the class
// holds.
struct mosquitto;

class MosquittoClient : public MqttClient {
 public:
  ~MosquittoClient() override;
  int Start(const MqttOptions& options, MqttEvents* events,
            std::string* err) override;
  void Loop(int timeout_ms) override;
  int Publish(const std::string& topic, const std::string& payload) override;
  int Subscribe(const std::string& pattern) override;
  int Unacknowledged() override { return unacknowledged_; }
  void Stop() override;

  // libmosquitto's callbacks, on the thread that runs Loop.
  void Connected(int rc);
  void Disconnected();
  void Acknowledged() { --unacknowledged_; }
  void Arrived(const std::string& topic, const std::string& payload,
               bool retained);

 private:
  mosquitto* mosq_ = nullptr;
  MqttEvents* events_ = nullptr;
  bool connected_ = false;
  // Up by one for each accepted Publish, down by one in Acknowledged, and back to 0 in Stop.
  int unacknowledged_ = 0;
  // In MonotonicMillis time; until then a Loop without a connection only waits.
  int64_t next_retry_ms_ = 0;
};
