#include "app/net_received.h"

#include <vector>

#include "app/command_words.h"
#include "app/net_station.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "platform/console_screen.h"
#include "platform/net_thread.h"
#include "rules/statistics.h"
#include "ui/screen_toolkit.h"

NetReceivedState NetReceived;

namespace {

constexpr unsigned char kViewAttr = 0x0B;   // light cyan on black
constexpr unsigned char kFrameAttr = 0x07;  // the frame's light grey
constexpr char kFrameLine = '\xCD';
constexpr char kLostNotice[] = "SIEC: BRAK POLACZENIA Z SERWEREM";
constexpr char kBackNotice[] = "SIEC: POLACZONO Z SERWEREM";
constexpr char kTooBigNotice[] = "SIEC: ODRZUCONO ZA DLUGA WIADOMOSC";
constexpr char kFullNotice[] = "SIEC: ZA DUZO STANOWISK - ODRZUCONO";
constexpr char kWriteNotice[] = "SIEC: BLAD ZAPISU .NET";

// A notice drawn from the key waits: the waiting editor's window and
// cursor stay as they were.
void Tell(const std::string& text) {
  WindowState editing = SaveWindowState();
  ShowNotice(text);
  RestoreWindowState(editing);
}

void Dropped(int result) {
  ++NetReceived.dropped[result];
  if (NetReceived.told[result])
    return;
  NetReceived.told[result] = true;
  Tell(std::string("SIEC: ODRZUCONO - ") + NetMessageText(result));
}

// One message: checked, then taken. Returns whether a QSO changed.
bool TakeMessage(const NetMessage& m, int64_t now_ms) {
  ReceivedQso q;
  int rc =
      ParseNetMessage(m.topic, m.payload, NetContest(), NetStationName(), &q);
  if (rc == kNetMessageOwn)
    return false;  // the broker sends back what this position published
  if (rc != kNetMessageOk) {
    Dropped(rc);
    return false;
  }
  int added = AddReceivedQso(q);
  if (added == kNetLogFull) {
    ++NetReceived.dropped[kNetMessageTopic];
    if (!NetReceived.told_full) {
      NetReceived.told_full = true;
      Tell(kFullNotice);
    }
    return false;
  }
  if (!m.retained)
    NetReceived.heard[q.station] = now_ms;
  return added != kNetLogUnchanged;
}

void TellConnection(const NetStatus& st) {
  if (st.losses != NetReceived.losses_told) {
    NetReceived.losses_told = st.losses;
    NetReceived.told_lost = true;
    Tell(kLostNotice);
  } else if (NetReceived.told_lost && st.connected) {
    NetReceived.told_lost = false;
    Tell(kBackNotice);
  }
  if (st.dropped != NetReceived.too_big) {
    NetReceived.too_big = st.dropped;
    if (!NetReceived.told_too_big) {
      NetReceived.told_too_big = true;
      Tell(kTooBigNotice);
    }
  }
}

void DrawStationView(int64_t now_ms) {
  std::string text = StationViewText(now_ms);
  if (text == NetReceived.shown)
    return;
  NetReceived.shown = text;
  std::string line = text.substr(0, kStationViewWidth);
  WindowState editing = SaveWindowState();
  FullScreenWindow();
  WriteStringAt(kStationViewX, kStationViewY, line, kViewAttr);
  int rest = kStationViewWidth - static_cast<int>(line.size());
  if (rest > 0) {
    WriteStringAt(kStationViewX + static_cast<int>(line.size()), kStationViewY,
                  std::string(static_cast<size_t>(rest), kFrameLine),
                  kFrameAttr);
  }
  RestoreWindowState(editing);
}

}  // namespace

void NetReceivedReset() {
  NetReceived = NetReceivedState{};
}

std::string OpenStationLog(const std::string& base_name) {
  std::string notice;
  if (OpenNetLog(base_name + ".NET", &notice) == kNetLogOk)
    return "";
  return notice;
}

int TakeNetMessages(int64_t now_ms) {
  // Under a dialog or the help the messages wait in the network thread's
  // queue: its notices and the view would be drawn over it.
  if (!NetStationOn() || ScreenCovered())
    return 0;
  std::vector<NetMessage> messages;
  NetTakeReceived(&messages);
  int changed = 0;
  for (const NetMessage& m : messages) {
    if (TakeMessage(m, now_ms))
      ++changed;
  }
  // All of them in one flushed write: a burst of the broker's kept QSOs
  // at the start costs one flush, not one each.
  std::string err;
  if (FlushNetLog(&err) != 0 && !NetReceived.told_write) {
    NetReceived.told_write = true;
    Tell(kWriteNotice);
  }
  TellConnection(NetStatusCopy());
  DrawStationView(now_ms);
  return changed;
}

uint32_t NetDropped() {
  uint32_t total = NetReceived.too_big;
  for (uint32_t n : NetReceived.dropped)
    total += n;
  return total;
}

std::string StationViewText(int64_t now_ms) {
  if (!NetStationOn())
    return "";
  std::string text = " SIEC:";
  if (!NetStatusCopy().connected) {
    text += " BRAK POLACZENIA";
  } else {
    std::string heard;
    for (const auto& [station, at] : NetReceived.heard) {
      if (now_ms - at <= kHeardMs)
        heard += " " + station;
    }
    text += heard.empty() ? " -" : heard;
  }
  text += "  STACJA: " +
          std::to_string(CollectStatistics(Log.next_qso).station_qsos) +
          " QSO ";
  if (uint32_t dropped = NetDropped())
    text += " ODRZ: " + std::to_string(dropped) + " ";
  // A long list of positions gives way to the station's numbers.
  if (text.size() > static_cast<size_t>(kStationViewWidth)) {
    size_t tail = text.find("  STACJA");
    std::string numbers = text.substr(tail);
    text =
        text.substr(0, kStationViewWidth - numbers.size() - 1) + "+" + numbers;
  }
  return text;
}
