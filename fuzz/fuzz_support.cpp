#include "fuzz/fuzz_support.h"

#include <memory>

#include "platform/console_memory.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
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

// Files live in memory, so a run costs no disk I/O and leaves nothing.
constexpr char kFuzzDir[] = "/fuzz";

struct FuzzSystem {
  std::unique_ptr<MemoryConsole> console;
  RecordingSound sound;
  FixedWallClock wall;
  std::unique_ptr<MemoryFiles> files;
};
FuzzSystem* System = nullptr;

}  // namespace

void FuzzFreshSystem() {
  if (!System) {
    System = new FuzzSystem;
    SetExitHandler(ThrowExit);
  }
  ResetAllModules();
  System->console = std::make_unique<MemoryConsole>();
  System->files = std::make_unique<MemoryFiles>();
  FilesInit(System->files.get());
  FilesSetDirectory(kFuzzDir);
  ScreenInit(System->console.get(), &System->sound);
  System->wall.now = 1797933600000000;  // 2026-12-22 10:00 UTC
  ClockInit(&System->wall);
}

void FuzzWriteFile(const std::string& name, std::string_view data) {
  System->files->Put(std::string(kFuzzDir) + "/" + name, std::string(data));
}

int FuzzRun(void (*f)()) {
  try {
    f();
  } catch (const FuzzExit& e) {
    return e.code;
  }
  return 0;
}
