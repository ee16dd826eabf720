// The broadcasts for scoreboards and station displays on the local
// network: each logged QSO as a contactinfo datagram once its record is
// on disk, each correction as contactreplace of the same contact, and with
// rig control the radio's frequency and mode as RadioInfo. Sending never
// waits; a destination that fails is told once and logging goes on.
#pragma once

#include <cstdint>
#include <string>

#include "contest/station_settings.h"
#include "platform/datagram.h"
#include "platform/datagram_udp.h"
#include "platform/rig_thread.h"

// The sender StartUdpFromSettings opens (the program's UdpSender).
// REQUIRES: sender outlives the run.
void UdpBroadcastInit(UdpSender* sender);
// At start-up, once the log is loaded: with "udp-broadcast" in the
// settings its host is resolved, once, and every later write of the .LOG
// is broadcast for contest (its base name). A host that does not resolve
// is told at the first key wait, and nothing is broadcast.
void StartUdpFromSettings(const StationSettings& settings,
                          const std::string& contest);
// The same on a sender already open (the tests' way); station is the
// position's name in the datagrams ("" gives the machine's name). The QSOs
// the log holds now count as broadcast before: a correction of one goes
// as contactreplace.
void StartUdpBroadcast(DatagramSender* sender, const std::string& contest,
                       const std::string& station);
// For the key waits (at most four times a second): a failure is told,
// once until a datagram goes through again, and with rig control the
// radio goes as RadioInfo.
void UdpBroadcastKeyWait(int64_t now_ms);
// RadioInfo for what the rig thread published, when it differs from the
// last one sent or that is kRadioInfoRepeatMs old.
void BroadcastRadio(const RigStatus& status, int64_t now_ms);
constexpr int64_t kRadioInfoRepeatMs = 10000;
void UdpBroadcastReset();
