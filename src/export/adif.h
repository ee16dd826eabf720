// The ADIF file of the contest (<BASE>.ADI) for import into general
// logbook software.
#pragma once

#include <string>
#include <string_view>

#include "export/adif_contest.h"

// Writes <base_name>.ADI anew: the header line with the own call, today's
// date, the ADIF version and the program, then one record per logged QSO
// with its contest fields (contest_id "" for none). A failure ends the
// program with the runtime error naming the file.
void WriteAdif(const std::string& base_name,
               const std::string& contest_id = "");

// The ADIF band name of a log band label ("3.5" -> "80m"); "" for a label
// outside the table, whose record then gets no band field.
std::string AdifBand(std::string_view band_label);
// "SSB", "CW", "FM" for "S", "C", "F"; any other letter unchanged.
std::string AdifMode(std::string_view mode_letter);
