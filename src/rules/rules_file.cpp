#include "rules/rules_file.h"

// TODO: the reader and the template follow; until then the defaults hold.
void ReadRulesFile(const std::string&) {}
void ParseDistinguished(const std::string&) {}
void LoadDxccTable(const std::string&) {}
void LoadSpecialMultipliers() {}
void WriteRulesTemplate(const std::string&, int, int) {}
