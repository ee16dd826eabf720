/*
 * Runs rigctld as a child process and waits until it can be reached. Start picks a port, spawns
 * the program and tries to connect until an attempt succeeds; Stop ends the child and collects it.
 * The port number is kept after a Stop, so Address stays the same across a restart.
 */
#include "testing/rigctld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Binding to port 0 lets the kernel choose a port; the socket is closed again so that rigctld can
// bind the number itself. Returns 0 on failure, which makes the next Start choose again.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(port);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool Rigctld::Start() {
  if (port_ == 0)
    port_ = FreePort();
  std::string port = std::to_string(port_);
  const char* argv[] = {"rigctld",   "-m", "1",          "-T",
                        "127.0.0.1", "-t", port.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid_, "rigctld", &actions, nullptr,
                        const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  // rigctld takes a moment to listen; 5 s of 10 ms steps at most.
  for (int i = 0; i < 500; ++i) {
    if (Accepts(port_))
      return true;
    timespec step{0, 10000000};
    nanosleep(&step, nullptr);
  }
  Stop();
  return false;
}

void Rigctld::Stop() {
  // kill with -1 or 0 would signal a whole set of processes instead of one child, so this check
  // must come first.
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  // Waiting leaves no zombie and makes sure the old process has ended before a later Start uses
  // the port again.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string Rigctld::Address() const {
  return "127.0.0.1:" + std::to_string(port_);
}
