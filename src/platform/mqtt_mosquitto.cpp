/*
 * Drives one libmosquitto handle from the thread that calls Loop. libmosquitto calls the free
 * functions below from within its own calls; they find the client through the pointer given to
 * mosquitto_new and pass on to its methods, which keep the connection state and call the owner's
 * events. Start must come first, and Publish and Subscribe fail until the broker has accepted the
 * connection.
 */
#include "platform/mqtt_mosquitto.h"

#include <mosquitto.h>
#include <poll.h>

#include "platform/monotonic_clock.h"

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kRetryMs = 2000;

MosquittoClient* Of(void* obj) {
  return static_cast<MosquittoClient*>(obj);
}

void OnConnect(mosquitto*, void* obj, int rc) {
  Of(obj)->Connected(rc);
}
void OnDisconnect(mosquitto*, void* obj, int) {
  Of(obj)->Disconnected();
}
void OnPublish(mosquitto*, void* obj, int) {
  Of(obj)->Acknowledged();
}
// Copies topic and payload, since libmosquitto frees the message after the callback. The payload
// has no closing NUL, so its length counts; an empty one may come as a null pointer.
void OnMessage(mosquitto*, void* obj, const mosquitto_message* m) {
  std::string topic = m->topic != nullptr ? m->topic : "";
  std::string payload;
  if (m->payload != nullptr && m->payloadlen > 0)
    payload.assign(static_cast<const char*>(m->payload),
                   static_cast<size_t>(m->payloadlen));
  Of(obj)->Arrived(topic, payload, m->retain);
}

}  // namespace

MosquittoClient::~MosquittoClient() {
  Stop();
}

int MosquittoClient::Start(const MqttOptions& o, MqttEvents* events,
                           std::string* err) {
  // A second Start drops the old handle first; on a new client this does nothing.
  Stop();
  mosquitto_lib_init();
  events_ = events;
  // A session the broker keeps while the position is away, so what the
  // others logged meanwhile reaches it when it is back.
  mosq_ = mosquitto_new(o.client_id.c_str(), false, this);
  if (mosq_ == nullptr) {
    *err = "mosquitto_new failed";
    return kMqttFailed;
  }
  mosquitto_connect_callback_set(mosq_, OnConnect);
  mosquitto_disconnect_callback_set(mosq_, OnDisconnect);
  mosquitto_publish_callback_set(mosq_, OnPublish);
  mosquitto_message_callback_set(mosq_, OnMessage);
  // Each QSO is one small packet: sent at once, not held back to be joined
  // with the next.
  mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
  int rc = MOSQ_ERR_SUCCESS;
  if (!o.user.empty())
    rc = mosquitto_username_pw_set(mosq_, o.user.c_str(), o.password.c_str());
  if (rc == MOSQ_ERR_SUCCESS && o.tls)
    rc = mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr,
                           nullptr);
  if (rc != MOSQ_ERR_SUCCESS) {
    *err = mosquitto_strerror(rc);
    Stop();
    return kMqttFailed;
  }
  // A broker that is not there yet is tried again from Loop.
  mosquitto_connect_async(mosq_, o.host.c_str(), o.port, kKeepAliveSeconds);
  // Gives the first attempt two seconds before Loop starts another.
  next_retry_ms_ = MonotonicMillis() + kRetryMs;
  return kMqttOk;
}

void MosquittoClient::Loop(int timeout_ms) {
  if (mosq_ == nullptr)
    return;
  int rc = mosquitto_loop(mosq_, timeout_ms, 1);
  if (rc == MOSQ_ERR_SUCCESS)
    return;
  // libmosquitto may already have reported the loss through OnDisconnect; connected_ is false
  // then, and the owner hears of it once.
  if (connected_)
    Disconnected();
  int64_t now = MonotonicMillis();
  // At most one attempt every two seconds: after one at 5000 ms, the calls before 7000 only wait.
  // Without that wait a caller looping on a dead connection would spin.
  if (now >= next_retry_ms_) {
    next_retry_ms_ = now + kRetryMs;
    mosquitto_reconnect_async(mosq_);
  } else {
    poll(nullptr, 0, timeout_ms);  // no connection to wait on
  }
}

int MosquittoClient::Publish(const std::string& topic,
                             const std::string& payload) {
  if (mosq_ == nullptr || !connected_)
    return kMqttFailed;
  int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(),
                             static_cast<int>(payload.size()), payload.data(),
                             1, true);
  if (rc != MOSQ_ERR_SUCCESS)
    return kMqttFailed;
  // Counted down again in Acknowledged, which for QoS 1 is called when the broker's
  // acknowledgement arrives.
  ++unacknowledged_;
  return kMqttOk;
}

int MosquittoClient::Subscribe(const std::string& pattern) {
  if (mosq_ == nullptr || !connected_)
    return kMqttFailed;
  // kMqttOk means the request was handed over, not that the broker has granted it.
  return mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), 1) ==
                 MOSQ_ERR_SUCCESS
             ? kMqttOk
             : kMqttFailed;
}

void MosquittoClient::Stop() {
  if (mosq_ == nullptr)
    return;
  if (connected_)
    mosquitto_disconnect(mosq_);
  mosquitto_destroy(mosq_);
  mosq_ = nullptr;
  connected_ = false;
  unacknowledged_ = 0;
  events_ = nullptr;
}

void MosquittoClient::Connected(int rc) {
  // The broker answered but refused. connected_ stays false and the owner is told nothing.
  if (rc != 0)
    return;
  connected_ = true;
  // Publishes never acknowledged are sent again by libmosquitto itself.
  if (events_ != nullptr && events_->on_connection)
    events_->on_connection(true);
}

void MosquittoClient::Disconnected() {
  if (!connected_)
    return;
  connected_ = false;
  if (events_ != nullptr && events_->on_connection)
    events_->on_connection(false);
}

void MosquittoClient::Arrived(const std::string& topic,
                              const std::string& payload, bool retained) {
  if (events_ != nullptr && events_->on_message)
    events_->on_message(topic, payload, retained);
}
