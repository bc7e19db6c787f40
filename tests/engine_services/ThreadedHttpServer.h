#pragma once
// A loopback HTTP server for the tests' stand-ins of other services, answering on a thread of its
// own while the code under test polls its client: one request per connection, of which the head
// is read (the request line and the headers; no body), answered by the handler, then closed.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "tests/engine_services/LoopbackSocket.h"

struct HttpAsked {
  std::string method;
  std::string target;  // the path with its query
  std::string head;    // the request line and the headers, as they came
  std::string path() const { return target.substr(0, target.find('?')); }
  std::string query() const {
    const auto q = target.find('?');
    return q == std::string::npos ? "" : target.substr(q);
  }
  // A header's value ("Name: value" as sent); empty when absent.
  std::string header(const std::string& name) const {
    const std::string key = "\r\n" + name + ": ";
    const auto at = head.find(key);
    if (at == std::string::npos) return "";
    const auto from = at + key.size();
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string headers;  // extra header lines, each ending in "\r\n"
};

class ThreadedHttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpAsked&)>;

  explicit ThreadedHttpServer(Handler handler) : handler_(std::move(handler)) {
    const LoopbackSocket s = bindLoopback();
    fd_ = s.fd;
    port_ = s.port;
    if (!s.ok || ::listen(fd_, 16) != 0) throw std::runtime_error("cannot listen on loopback");
    thread_ = std::thread([this] { serve(); });
  }
  ThreadedHttpServer(const ThreadedHttpServer&) = delete;
  ThreadedHttpServer& operator=(const ThreadedHttpServer&) = delete;
  ~ThreadedHttpServer() {
    stopping_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  static const char* reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 302:
        return "Found";
      case 400:
        return "Bad Request";
      case 404:
        return "Not Found";
      default:
        return "Status";
    }
  }

  void serve() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      HttpAsked asked;
      asked.head = head;
      const std::string line = head.substr(0, head.find("\r\n"));
      const auto sp1 = line.find(' ');
      const auto sp2 = line.find(' ', sp1 + 1);
      if (sp1 != std::string::npos) {
        asked.method = line.substr(0, sp1);
        asked.target = line.substr(sp1 + 1, sp2 == std::string::npos ? sp2 : sp2 - sp1 - 1);
      }
      const HttpReply reply = handler_(asked);
      const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                                 reason(reply.status) + "\r\n" + reply.headers +
                                 "Content-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
      for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(c);
    }
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
