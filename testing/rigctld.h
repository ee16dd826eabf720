// Hamlib's rigctld as the radio of a test: started on 127.0.0.1 and a free
// port with the dummy rig (model 1), stopped when the test says so or ends.
#pragma once

#include <sys/types.h>

#include <string>

class Rigctld {
 public:
  ~Rigctld() { Stop(); }
  // Starts rigctld on a free port (the same port again after a Stop) and
  // waits until it takes connections. False when it cannot be run here.
  bool Start();
  void Stop();
  int port() const { return port_; }
  // "127.0.0.1:PORT", as --rig-port and rigctl -r take it.
  std::string Address() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
