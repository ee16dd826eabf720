// What every fuzz target shares: a contest directory of its own, the
// in-memory console and clock, and a way out that returns to the target
// instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Resets every module, points the files at the fuzzer's directory and puts
// the test console and a set clock in place. Call at the start of each run.
void FuzzFreshSystem();
// Writes the bytes as the named file of the contest directory.
void FuzzWriteFile(const std::string& name, std::string_view data);
// Queues keys for the dialogs the code under test opens.
void FuzzPushKeys(std::string_view keys);
// Eight logged QSOs as "FUZZ.LOG" on HF and VHF bands, in all three modes
// and one with no mode, with a dupe among them.
void FuzzSmallLog();
// Runs f; a runtime error or exit of the program inside it returns here
// with its exit code (0 when f returned normally).
int FuzzRun(void (*f)());
