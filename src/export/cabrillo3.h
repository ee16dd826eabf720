// The Cabrillo 3.0 log of the contest (<BASE>.CB3): the categories from the
// .CBH, the claimed score and the station from the .PAR, then one QSO line
// per logged QSO with the sent and the received exchange, in time order.
#pragma once

#include <string>
#include <vector>

#include "contest/log_table.h"
#include "export/cabrillo_header.h"

// The lines of the .CB3 (without line ends) from the contest parameters,
// the header values, the counters and the logged QSOs.
std::vector<std::string> Cabrillo3Lines(const CabrilloHeader& header);
// Writes <base_name>.CB3 anew through a temporary file; a failure ends the
// program with the runtime error naming the file.
void WriteCabrillo3(const std::string& base_name, const CabrilloHeader& header);

// The CATEGORY-BAND word of the logged QSOs: the band's word when all are
// on one band, else "ALL".
std::string LogCategoryBand();
// The CATEGORY-MODE word: "CW", "SSB" or "FM" when all QSOs share it, else
// "MIXED".
std::string LogCategoryMode();
// A stored DDMMYY date as yyyy-mm-dd; years above 90 are of the last
// century.
std::string IsoDate(const std::string& stored);
// The serial as sent on the air for a QSO number right-aligned in 4: blanks
// removed, padded with "0" to three digits.
std::string SentSerial(const std::string& number);
// The station's sent exchange on the QSO's band: the own locator on 50 MHz
// and up, the own exchange below; "" when there is none.
std::string SentExchange(const std::string& band_label);
// The received serial and exchange of a QSO: number_received without the
// locator it may carry, and the exchange (on VHF the received locator).
void ReceivedNumberAndExchange(const QsoRecord& qso, std::string* number,
                               std::string* exchange);
