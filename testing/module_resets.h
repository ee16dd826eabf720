// Puts every module with state back to its start-up defaults.
#pragma once

void ResetAllModules();
