// The Cabrillo 2.0 file of the contest (<BASE>.CBR) for electronic
// submission, written right after the printed log.
#pragma once

#include <string>
#include <string_view>

// Writes <base_name>.CBR anew: the fourteen header lines from the contest
// parameters and the equipment description, one QSO line per logged QSO
// and "END-OF-LOG:". A failure ends the program with the runtime error
// naming the file.
void WriteCabrillo(const std::string& base_name);

// The five-character frequency field of a band label, in either the log's
// form ("3.5", "14 ") or the statistics panel's ("80 ", "20 "): kilohertz
// on HF (" 3500"), the band designators "   50", "  144" and "  432" above.
// A label outside the table is written as stored, right-aligned in five.
std::string CabrilloFrequency(std::string_view band_label);
// "PH", "CW", "FM" for the mode letters "S", "C", "F"; any other letter as
// stored, filled to two characters.
std::string CabrilloMode(std::string_view mode_letter);
// The call with every blank removed, cut to 13 characters and filled with
// blanks to 13.
std::string CallField13(std::string_view call);
// The number with every blank removed, right-aligned in at least four.
std::string NumberField4(std::string_view number);
