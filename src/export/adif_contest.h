// The contest fields of the ADIF file: the header's version and program,
// and per QSO the station, the operator, the contest id, the serials and
// exchanges both ways and the own locator, as logbooks and QSL uploads
// read them.
#pragma once

#include <string>
#include <string_view>

#include "contest/log_table.h"

// "<tag:length>value " with the length in decimal.
std::string AdifField(std::string_view tag, std::string_view value);
// "<adif_ver:5>3.1.4 <programid:7>zelmont <programversion:4>2.52 ".
std::string AdifHeaderFields();
// The contest fields of one QSO, each "<tag:n>value "; contest_id "" gives
// no CONTEST_ID. A numeric serial goes into STX/SRX, any other into
// STX_STRING/SRX_STRING; the sent exchange (own exchange on HF, own locator
// from 50 MHz up) into STX_STRING, the received one into SRX_STRING behind
// a serial that is no number. Fields without a value are left out.
std::string AdifContestFields(const QsoRecord& qso,
                              const std::string& contest_id);
// Whether text is a call sign: letters, digits and "/", 3 to 13 of them,
// with a letter and a digit.
bool LooksLikeCall(const std::string& text);
