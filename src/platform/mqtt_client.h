// One MQTT client as the network thread uses it: connect, publish QoS 1
// retained, subscribe, and run the connection. `MosquittoClient`
// (mqtt_mosquitto.h) talks to a broker through libmosquitto;
// `MemoryMqttClient` records what is published and is fed by the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MqttOptions {
  std::string host;
  int port = 1883;
  bool tls = false;
  std::string user, password;  // no user: anonymous
  std::string client_id;       // the broker keeps the session under it
};

struct MqttEvents {
  // The connection was made (true) or lost (false).
  std::function<void(bool)> on_connection;
  // retained: a copy the broker kept, sent on subscribing, not a publish
  // made now.
  std::function<void(const std::string& topic, const std::string& payload,
                     bool retained)>
      on_message;
};

enum MqttResult { kMqttOk = 0, kMqttFailed = 1 };

// Only one thread (the network thread) calls a client.
struct MqttClient {
  virtual ~MqttClient() = default;
  // Starts connecting without waiting; events are called from Loop.
  virtual int Start(const MqttOptions& options, MqttEvents* events,
                    std::string* err) = 0;
  // Runs the connection for at most timeout_ms: sends, receives, calls the
  // events, and tries again to connect when the connection is gone.
  virtual void Loop(int timeout_ms) = 0;
  // Publishes with QoS 1, retained. kMqttFailed while not connected.
  virtual int Publish(const std::string& topic, const std::string& payload) = 0;
  // Subscribes to pattern with QoS 1. kMqttFailed while not connected.
  virtual int Subscribe(const std::string& pattern) = 0;
  // Publishes not yet acknowledged by the broker.
  virtual int Unacknowledged() = 0;
  // Disconnects and forgets the connection.
  virtual void Stop() = 0;
};

// A client in memory: connected when the test says so; every publish and
// subscription recorded.
class MemoryMqttClient : public MqttClient {
 public:
  int Start(const MqttOptions& options, MqttEvents* events,
            std::string* err) override;
  void Loop(int timeout_ms) override;
  int Publish(const std::string& topic, const std::string& payload) override;
  int Subscribe(const std::string& pattern) override;
  int Unacknowledged() override { return 0; }
  void Stop() override;

  // The broker is reached (events told at the next Loop) or lost.
  void SetConnected(bool connected);
  // A message arrives at the next Loop.
  void Feed(const std::string& topic, const std::string& payload,
            bool retained = false);

  MqttOptions options;
  bool started = false;
  std::vector<std::pair<std::string, std::string>> published;
  std::vector<std::string> subscribed;

 private:
  MqttEvents* events_ = nullptr;
  bool connected_ = false, told_ = false;
  struct Incoming {
    std::string topic, payload;
    bool retained;
  };
  std::vector<Incoming> incoming_;
};
