// The two fixed-column files of the LVG log format: HF QSOs in <BASE>.RES,
// VHF and UHF QSOs in <BASE>.LXT.
#pragma once

#include <string>
#include <string_view>

// Writes both files anew from the logged QSOs; a file that would hold no
// line is deleted instead. A failure ends the program with the runtime
// error naming the file.
void WriteLvg(const std::string& base_name);

// "160", "80 ", "40 ", "20 ", "15 ", "10 " for the HF band indexes 1 to 6;
// "" otherwise.
std::string LvgHfBand(int band);
// The frequency text of a VHF/UHF QSO by its mode letter: "00144.250" for
// "S", "00144.050" for "C", "00145.300" for "F", nine blanks for any other.
std::string LvgFrequency(std::string_view mode_letter);
// A two-digit report stored with a trailing blank ("59 ") as a blank and
// the digits (" 59"); any other report as stored, filled to three.
std::string LvgReport(std::string_view report);
