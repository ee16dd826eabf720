// Every way out of the program: the confirmed exit, a runtime error, a
// fatal start-up failure and the signals that end it. Each releases the key
// line and restores the terminal first.
#pragma once

#include <string_view>

// Classic runtime error numbers, also the program's exit codes.
enum RuntimeErrorCode {
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrRead = 100,
  kErrWrite = 101,
  kErrInvalidNumber = 106,
};

// Registers a cleanup run on every way out, newest first. Cleanups must be
// safe to run from a signal handler (plain ioctls and writes) and more than
// once. At most 8.
void AddExitCleanup(void (*cleanup)());
// Runs the cleanups now (they run again harmlessly on exit).
void RunExitCleanups();

// Ends the program with the code after the cleanups.
[[noreturn]] void ExitProgram(int code);
// Ends the program with "Runtime error N FILE: WHAT" on standard error and
// exit code N.
[[noreturn]] void RuntimeError(int code, std::string_view file,
                               std::string_view what);
// Ends the program with a message and the exit code (2 for bad arguments).
[[noreturn]] void Fatal(int code, std::string_view message);

// Installs handlers for every signal whose default ends the process (the
// crash signals among them): they run the cleanups and end the process
// with the signal's status. SIGXFSZ is ignored, so a write over the file
// size limit fails as a write error. SIGTSTP, SIGTTIN and SIGTTOU run the
// stop hooks before the process stops; SIGCONT runs the continue hooks (so
// does a stop signal that stops nothing: a job whose shell is gone).
void InstallSignalCleanup();
// Registers what a job-control stop needs: before_stop gives the terminal
// back and releases lines, after_continue takes them again. Either may be
// null. Both run in signal handlers, so they must be as safe as the exit
// cleanups. At most 4 pairs.
void AddJobControlHooks(void (*before_stop)(), void (*after_continue)());
// Registers what runs once a stopped job is the terminal's foreground job
// again, on the main thread (the terminal calls RunForegroundHooks): a job
// continued in the background keys nothing until then. At most 4.
void AddForegroundHook(void (*hook)());
void RunForegroundHooks();
// Ends the program as the signal would (the cleanups first); for a lost
// terminal, which is a hang-up even when no SIGHUP comes.
[[noreturn]] void EndAsSignal(int sig);

// Tests replace the final step: instead of ending the process the handler is
// called with the exit code and the message; it must not return (a test
// handler throws).
using ExitHandler = void (*)(int code, const char* message);
void SetExitHandler(ExitHandler handler);
