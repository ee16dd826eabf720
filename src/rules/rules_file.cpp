#include "rules/rules_file.h"

// TODO: the rules reader and its template come with the rules issue; until
// then the default rules hold.
void ReadRulesFile() {}
void WriteRulesTemplate() {}
