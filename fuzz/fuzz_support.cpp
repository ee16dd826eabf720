#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <fstream>

#include "platform/console_memory.h"
#include "platform/exit_path.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "testing/module_resets.h"

namespace {

struct FuzzExit {
  int code;
};

[[noreturn]] void ThrowExit(int code, const char*) {
  throw FuzzExit{code};
}

struct FuzzSystem {
  std::string dir;
  MemoryConsole console;
  RecordingSound sound;
  FixedWallClock wall;
  LinuxFiles files;
};
FuzzSystem* System = nullptr;

}  // namespace

void FuzzFreshSystem() {
  if (!System) {
    System = new FuzzSystem;
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmont-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
      abort();
    System->dir = pattern;
    SetExitHandler(ThrowExit);
  }
  ResetAllModules();
  System->console = MemoryConsole();
  FilesInit(&System->files);
  FilesSetDirectory(System->dir);
  ScreenInit(&System->console, &System->sound);
  System->wall.now = 1797933600000000;  // 2026-12-22 10:00 UTC
  ClockInit(&System->wall);
}

void FuzzWriteFile(const std::string& name, std::string_view data) {
  std::ofstream out(System->dir + "/" + name,
                    std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

int FuzzRun(void (*f)()) {
  try {
    f();
  } catch (const FuzzExit& e) {
    return e.code;
  }
  return 0;
}
