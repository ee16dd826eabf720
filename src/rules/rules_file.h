// The contest's .CFG rules file: reading it, or writing the commented
// template for a new contest.
#pragma once

// Reads "<BASE>.CFG" into Rules; a damaged file ends the program.
void ReadRulesFile();
// Writes the commented template carrying the points of the parameters.
void WriteRulesTemplate();
