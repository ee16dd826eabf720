#include "rules/call_database.h"

// TODO: the call database comes with its own issue.
void OpenCallDatabase() {}
bool LookupCall(const std::string&, bool, QsoRecord*, bool) { return false; }
void AppendToDatabase(const std::string&, const std::string&, int) {}
void SearchDatabase() {}
