// The contest's .CFG rules file and the files it names: reading them into
// Rules, or writing the commented template for a new contest.
#pragma once

#include <string>

// Reads "<base_name>.CFG" into Rules, with "<base_name>.DXC" when the
// multiplier field is "dxcc". REQUIRES: the file exists. A read error ends
// the program with its runtime error. Returns false, having read no further,
// when the .DXC file is missing: the program cannot run the contest then.
bool ReadRulesFile(const std::string& base_name);
// Handles one "wyroznik" line: the distinguished strings listed after "="
// (each ended by a comma) and, when the line holds "plik", those of the
// file named after it. A missing file ends the program with runtime error
// 2 and its name.
void ParseDistinguished(const std::string& line);
// Reads "<base_name>.DXC" into Rules.dxcc_table; false, with the table
// empty, when there is no such file.
bool LoadDxccTable(const std::string& base_name);
// Reads MNOZNIKI.DAT into Rules.special_multipliers; a missing file leaves
// the list empty.
void LoadSpecialMultipliers();
// Writes the commented 62-line template with the points given as
// "<cfg_name>", replacing any file of that name; a failure ends the program
// with its runtime error.
void WriteRulesTemplate(const std::string& cfg_name, int cw_points,
                        int ssb_points);
