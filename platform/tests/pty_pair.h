// A pseudo-terminal pair for tests of serial ports: the slave end is the
// "port", the master end the terminal on the far side of the line.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

struct PtyPair {
  int master = -1;
  std::string slave;
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~PtyPair() {
    if (master >= 0) close(master);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Bytes typed at the terminal.
  bool Type(const std::string& keys) {
    return write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // Everything the port has written so far.
  std::string Screen() {
    std::string out;
    char b[4096];
    int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    while ((n = read(master, b, sizeof b)) > 0) out.append(b, static_cast<size_t>(n));
    fcntl(master, F_SETFL, flags);
    return out;
  }
};
