// The call database shared by all contests: HF.DAT and VHF.DAT.
#pragma once

#include <string>

struct QsoRecord;

// Chooses HF.DAT or VHF.DAT by the current band.
void OpenCallDatabase();
// Fills the exchange of a new QSO from the database; true on a hit.
bool LookupCall(const std::string& call, bool vhf, QsoRecord* qso,
                bool new_qso);
void AppendToDatabase(const std::string& call, const std::string& exchange,
                      int band);
// Alt-D: searches the database.
void SearchDatabase();
