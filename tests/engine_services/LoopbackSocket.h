#pragma once
// A TCP socket on 127.0.0.1 bound to a port the system picked, for the tests' small servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackSocket {
  int fd = -1;
  int port = 0;
  bool ok = false;  // bound, and the port is known
};

inline LoopbackSocket bindLoopback() {
  LoopbackSocket s;
  s.fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s.fd < 0) return s;
  int on = 1;
  ::setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  s.ok = ::bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
         ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  s.port = ntohs(addr.sin_port);
  return s;
}
