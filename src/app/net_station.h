// The position on the network: each QSO published once its record is on
// disk, the whole own log again at the start and at the exit, through the
// network thread.
#pragma once

#include <cstdint>
#include <string>

#include "contest/net_settings.h"
#include "contest/station_settings.h"
#include "platform/mqtt_client.h"

// The topic of own QSO number n: zelmont/CONTEST/STATION/qso/N.
std::string QsoTopic(const std::string& contest, const std::string& station,
                     int n);
// The client StartNetFromSettings uses (the program's MosquittoClient).
// REQUIRES: client outlives the run.
void NetStationInit(MqttClient* client);
// Where the frequency of a QSO being logged comes from (rig control's
// QsoFrequencyNow): a new QSO's record reaches the disk, and the broker,
// just before its frequency is kept. Null: from the kept frequencies only.
void SetQsoFrequencySource(int64_t (*frequency_now)());
// Whether the position is on the network, the contest and its name there.
bool NetStationOn();
const std::string& NetContest();
const std::string& NetStationName();
// At start-up, once the log is loaded: with "net" in the settings the
// network thread starts on the client of NetStationInit for contest (its
// base name), every loaded QSO is handed to it and every later write of
// the .LOG too. Nothing without "net".
void StartNetFromSettings(const StationSettings& settings,
                          const std::string& contest);
// The same with a config already checked, on client (the tests' way,
// without a thread when threaded is false).
void StartNet(MqttClient* client, const NetConfig& config,
              const std::string& contest, bool threaded);
// At the confirmed exit, after the .LOG is saved: waits a little for the
// broker to take what was handed over, then disconnects.
void StopNet();
void NetStationReset();
