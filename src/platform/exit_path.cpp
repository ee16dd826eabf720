#include "platform/exit_path.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxCleanups = 8;
void (*cleanups[kMaxCleanups])();
volatile int cleanup_count = 0;
ExitHandler exit_handler = nullptr;

[[noreturn]] void Finish(int code, const std::string& message) {
  RunExitCleanups();
  if (exit_handler) {
    exit_handler(code, message.c_str());
    std::abort();  // a handler that returns is a programming error
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(code);
}

void OnSignal(int sig) {
  RunExitCleanups();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void AddExitCleanup(void (*cleanup)()) {
  for (int i = 0; i < cleanup_count; ++i) {
    if (cleanups[i] == cleanup) return;
  }
  if (cleanup_count < kMaxCleanups) {
    cleanups[cleanup_count] = cleanup;
    cleanup_count = cleanup_count + 1;
  }
}

void RunExitCleanups() {
  for (int i = cleanup_count - 1; i >= 0; --i) cleanups[i]();
}

void ExitProgram(int code) { Finish(code, ""); }

void RuntimeError(int code, std::string_view file, std::string_view what) {
  std::string message = "Runtime error " + std::to_string(code);
  if (!file.empty()) message += " " + std::string(file);
  if (!what.empty()) message += ": " + std::string(what);
  Finish(code, message);
}

void Fatal(int code, std::string_view message) {
  Finish(code, std::string(message));
}

void InstallSignalCleanup() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,
                  SIGFPE}) {
    std::signal(sig, OnSignal);
  }
}

void SetExitHandler(ExitHandler handler) { exit_handler = handler; }
