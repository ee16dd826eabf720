#include "platform/exit_path.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxCleanups = 12;
constexpr int kMaxJobHooks = 4;
void (*cleanups[kMaxCleanups])();
volatile int cleanup_count = 0;
void (*stop_hooks[kMaxJobHooks])();
void (*continue_hooks[kMaxJobHooks])();
volatile int job_hook_count = 0;
void (*foreground_hooks[kMaxJobHooks])();
int foreground_hook_count = 0;
ExitHandler exit_handler = nullptr;

// Every signal whose default action ends the process (real-time signals
// besides); SIGXFSZ is not among them: it is ignored, so that a write over
// the file-size limit fails and is reported like a full disk.
const int kEndingSignals[] = {
    SIGHUP,    SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGXCPU,   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

[[noreturn]] void Finish(int code, const std::string& message) {
  RunExitCleanups();
  if (exit_handler) {
    exit_handler(code, message.c_str());
    std::abort();  // a handler that returns is a programming error
  }
  if (!message.empty())
    std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(code);
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void OnSignal(int sig) {
  RunExitCleanups();
  // Ends with the signal's own status, as the shell expects.
  signal(sig, SIG_DFL);
  Unblock(sig);
  raise(sig);
  _exit(128 + sig);
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // No other signal runs its handler in the middle of this one.
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void RunContinueHooks() {
  for (int i = 0; i < job_hook_count; ++i) {
    if (continue_hooks[i])
      continue_hooks[i]();
  }
}

void OnStop(int sig) {
  int saved = errno;
  for (int i = job_hook_count - 1; i >= 0; --i) {
    if (stop_hooks[i])
      stop_hooks[i]();
  }
  signal(sig, SIG_DFL);
  Unblock(sig);
  raise(sig);  // stops here until SIGCONT
  Install(sig, OnStop);
  // SIGCONT waits, blocked, for this handler to end; when none came, the
  // kernel did not stop an orphaned job, and nothing else takes the
  // terminal back.
  sigset_t pending;
  if (sigpending(&pending) == 0 && !sigismember(&pending, SIGCONT)) {
    RunContinueHooks();
  }
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  RunContinueHooks();
  errno = saved;
}

// Job control: a stop by the terminal's own signals (a background job that
// reads, or writes under stty tostop) releases the lines as SIGTSTP does.
const int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

}  // namespace

void AddJobControlHooks(void (*before_stop)(), void (*after_continue)()) {
  for (int i = 0; i < job_hook_count; ++i) {
    if (stop_hooks[i] == before_stop && continue_hooks[i] == after_continue) {
      return;
    }
  }
  if (job_hook_count < kMaxJobHooks) {
    stop_hooks[job_hook_count] = before_stop;
    continue_hooks[job_hook_count] = after_continue;
    job_hook_count = job_hook_count + 1;
  }
}

void AddForegroundHook(void (*hook)()) {
  for (int i = 0; i < foreground_hook_count; ++i) {
    if (foreground_hooks[i] == hook)
      return;
  }
  if (foreground_hook_count < kMaxJobHooks) {
    foreground_hooks[foreground_hook_count++] = hook;
  }
}

void RunForegroundHooks() {
  for (int i = 0; i < foreground_hook_count; ++i)
    foreground_hooks[i]();
}

void EndAsSignal(int sig) {
  OnSignal(sig);
  _exit(128 + sig);
}

void AddExitCleanup(void (*cleanup)()) {
  for (int i = 0; i < cleanup_count; ++i) {
    if (cleanups[i] == cleanup)
      return;
  }
  if (cleanup_count < kMaxCleanups) {
    cleanups[cleanup_count] = cleanup;
    cleanup_count = cleanup_count + 1;
  }
}

void RunExitCleanups() {
  for (int i = cleanup_count - 1; i >= 0; --i)
    cleanups[i]();
}

void ExitProgram(int code) {
  Finish(code, "");
}

void RuntimeError(int code, std::string_view file, std::string_view what) {
  std::string message = "Runtime error " + std::to_string(code);
  if (!file.empty())
    message += " " + std::string(file);
  if (!what.empty())
    message += ": " + std::string(what);
  Finish(code, message);
}

void Fatal(int code, std::string_view message) {
  Finish(code, std::string(message));
}

void InstallSignalCleanup() {
  for (int sig : kEndingSignals)
    Install(sig, OnSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    Install(sig, OnSignal);
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : kStopSignals)
    Install(sig, OnStop);
  Install(SIGCONT, OnContinue);
}

void SetExitHandler(ExitHandler handler) {
  exit_handler = handler;
}
