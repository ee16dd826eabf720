#include "app/udp_broadcast.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/command_words.h"
#include "app/rig_follow.h"
#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/net_address.h"
#include "export/adif_contest.h"
#include "export/contact_datagram.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"

namespace {

constexpr char kRefusedNotice[] = "ROZGLASZANIE UDP: BRAK ODBIORCY";
constexpr char kFailedNotice[] = "ROZGLASZANIE UDP NIE DOCHODZI";
constexpr char kUnknownHostNotice[] = "UDP: NIE MA ";

struct UdpBroadcastState {
  UdpSender* udp = nullptr;  // UdpBroadcastInit's
  DatagramSender* sender = nullptr;
  bool on = false;
  std::string contest, station;
  // What was broadcast of each slot; known[n] false: nothing yet.
  std::vector<QsoRecord> sent;
  std::vector<bool> known;
  bool failure_told = false;  // a failure was told since the last success
  std::string notice;         // to be told at the next key wait
  bool radio_sent = false;
  RigStatus radio;  // the last RadioInfo's status
  int64_t radio_at_ms = 0;
};
UdpBroadcastState Udp;

std::string OperatorCall() {
  std::string op = WithoutBlanks(Params.operator_name);
  return LooksLikeCall(op) ? op : "";
}

void SendDatagram(const std::string& text) {
  int rc = Udp.sender->Send(text);
  if (rc == 0) {
    Udp.failure_told = false;
    return;
  }
  if (Udp.failure_told)
    return;
  Udp.failure_told = true;
  Udp.notice = rc == ECONNREFUSED ? kRefusedNotice : kFailedNotice;
}

void Remember(int n, const QsoRecord& r) {
  if (static_cast<size_t>(n) >= Udp.known.size()) {
    Udp.known.resize(static_cast<size_t>(n) + 1, false);
    Udp.sent.resize(static_cast<size_t>(n) + 1);
  }
  Udp.known[n] = true;
  Udp.sent[n] = r;
}

void BroadcastSlots(int first, int last) {
  for (int n = first; n <= last; ++n) {
    const QsoRecord& r = Slot(n);
    bool earlier = static_cast<size_t>(n) < Udp.known.size() && Udp.known[n];
    if (earlier && std::memcmp(&Udp.sent[n], &r, sizeof r) == 0)
      continue;  // the whole log again at the exit, or a record unchanged
    ContactContext c;
    c.contest = Udp.contest;
    c.my_call = WithoutBlanks(Params.own_call);
    c.operator_call = OperatorCall();
    c.station_name = Udp.station;
    c.id = ContactId(Udp.contest, c.my_call, Udp.station, n);
    c.radio_interfaced = RigFollow.on;
    c.hz = QsoFrequency(n);
    // A new QSO's frequency reaches the .FRQ just after its record: it is
    // the radio's now.
    if (!earlier && c.hz == 0)
      c.hz = QsoFrequencyNow();
    if (earlier) {
      c.old_timestamp = ContactTimestamp(Udp.sent[n]);
      c.old_call = WithoutBlanks(Udp.sent[n].call.Get());
    }
    SendDatagram(
        ContactDatagram(earlier ? kContactReplace : kContactInfo, r, c));
    Remember(n, r);
  }
}

std::string MachineName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0)
    return "";
  return name;
}

}  // namespace

void UdpBroadcastInit(UdpSender* sender) {
  Udp.udp = sender;
}

void StartUdpFromSettings(const StationSettings& settings,
                          const std::string& contest) {
  std::string destination = StationValue(settings, "udp-broadcast");
  std::string host;
  int port = 0;
  if (destination.empty() || Udp.udp == nullptr ||
      !ParseHostPort(destination, &host, &port))
    return;
  std::string err;
  if (Udp.udp->Open(host, port, &err) != 0) {
    Udp.notice = kUnknownHostNotice + host;
    return;
  }
  StartUdpBroadcast(Udp.udp, contest, StationValue(settings, "station"));
}

void StartUdpBroadcast(DatagramSender* sender, const std::string& contest,
                       const std::string& station) {
  Udp.sender = sender;
  Udp.contest = contest;
  Udp.station = station.empty() ? MachineName() : station;
  Udp.on = true;
  int logged =
      Log.next_qso - 1 < Log.capacity ? Log.next_qso - 1 : Log.capacity;
  for (int n = 1; n <= logged; ++n)
    Remember(n, Slot(n));
  AddLogWrittenHook(BroadcastSlots);
}

void BroadcastRadio(const RigStatus& status, int64_t now_ms) {
  if (!Udp.on)
    return;
  bool changed = !Udp.radio_sent || status.hz != Udp.radio.hz ||
                 status.connected != Udp.radio.connected ||
                 std::strcmp(status.mode, Udp.radio.mode) != 0;
  if (!changed && now_ms - Udp.radio_at_ms < kRadioInfoRepeatMs)
    return;
  RadioContext radio;
  radio.station_name = Udp.station;
  radio.my_call = WithoutBlanks(Params.own_call);
  radio.operator_call = OperatorCall();
  radio.hz = status.connected ? status.hz : 0;
  radio.mode = status.connected ? status.mode : "";
  radio.connected = status.connected;
  SendDatagram(RadioInfoDatagram(radio));
  Udp.radio_sent = true;
  Udp.radio = status;
  Udp.radio_at_ms = now_ms;
}

void UdpBroadcastKeyWait(int64_t now_ms) {
  if (!Udp.notice.empty()) {
    WindowState editing = SaveWindowState();
    ShowNotice(Udp.notice);
    RestoreWindowState(editing);
    Udp.notice.clear();
  }
  if (Udp.on && RigFollow.on)
    BroadcastRadio(RigStatusCopy(), now_ms);
}

void UdpBroadcastReset() {
  Udp = UdpBroadcastState{};
}
