// The network thread: an ordinary-priority thread that owns the MQTT
// client and makes every call on it. The main program hands it messages
// to publish through a queue and takes the received ones from another, so
// neither the entry line nor the tick ever waits for the network. What it
// was given to publish it keeps, and publishes all of it again each time
// the connection is made, so a broker that was away or lost its store
// gets it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mqtt_client.h"

struct NetMessage {
  std::string topic, payload;
  bool retained = false;  // the broker's kept copy, not a publish made now
};

struct NetStatus {
  bool active = false;       // a client is attached
  bool connected = false;    // the broker is reached
  uint32_t connections = 0;  // times the connection was made
  uint32_t losses = 0;       // times it was lost
  uint32_t published = 0;    // publishes handed to the client
  uint32_t received = 0;     // messages taken in
  uint32_t dropped = 0;      // messages too big, or too many waiting
};

// A received message above these sizes is dropped at once and counted.
constexpr size_t kMaxNetTopic = 128;
constexpr size_t kMaxNetPayload = 512;
// Received messages waiting for the main program beyond this are dropped.
constexpr size_t kMaxNetWaiting = 20000;
constexpr int kNetLoopMs = 20;
// How long the end of the run waits for the broker to acknowledge.
constexpr int kNetFlushMs = 2000;

// Attaches client for NetStep, subscribing to pattern on each connection.
// REQUIRES: no thread runs.
void NetAttach(MqttClient* client, const MqttOptions& options,
               const std::string& pattern);
// One step: the client started with the options the first time (a client
// that cannot start is given up, and nothing is queued any more), the
// queued messages published when connected, then the client's loop for
// up to timeout_ms.
void NetStep(int timeout_ms);
// Starts the thread running NetStep. Returns 0 or an errno value.
int StartNetThread();
// Publishes what is queued, waits up to flush_ms for the broker's
// acknowledgements, stops the thread and disconnects.
void StopNetThread(int flush_ms = kNetFlushMs);
// Stops and forgets everything.
void NetThreadReset();

// Queues a retained QoS 1 publish; a later one to the same topic replaces
// it in what is kept. Nothing while no client is attached.
void NetPublish(const std::string& topic, const std::string& payload);
// Moves the received messages, oldest first, to *out (cleared first).
void NetTakeReceived(std::vector<NetMessage>* out);
NetStatus NetStatusCopy();
