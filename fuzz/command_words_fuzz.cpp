// The command-word dispatcher on any text of the call field (at most 14
// characters), in a running contest: every word carries out or is no
// command, and the dialogs some words open (the exit's question too) are
// left with Esc.
#include <string>

#include "app/command_words.h"
#include "contest/contest_params.h"
#include "fuzz/fuzz_support.h"

namespace {
std::string Word;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  Word.assign(reinterpret_cast<const char*>(data), size > 14 ? 14 : size);
  FuzzSmallLog();
  SetParamsFileName("FUZZ.PAR");
  CommandWordsInit("FUZZ");
  FuzzPushKeys("\x1b\x1b\x1b\x1b");
  FuzzRun([] { DispatchCommandWord(Word); });
  return 0;
}
