#pragma once
// A small HTTP/1.1 proxy on loopback in front of the real backend, for what a bad network does to
// answers: each request is forwarded and really served, then its answer is passed on, held back
// (the client runs into its time-out), cut (the connection closes without an answer) or swapped
// for another body. The plan says what happens to each request in turn; requests beyond the plan
// pass. While the backend is made unreachable, every connection is closed at once and nothing
// reaches the backend. One thread per client connection; everything stops when the proxy is
// destroyed.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine_services/LoopbackSocket.h"
#include "tests/parse/HttpText.h"

namespace pairora::testing {

class LoopbackProxy {
 public:
  enum class Fate { Pass, Hold, Cut, Replace };
  struct Step {
    Fate fate = Fate::Pass;
    std::string body;  // the answer sent instead (Replace), with status 200
  };

  // upstream: "http://127.0.0.1:<port>"
  explicit LoopbackProxy(const std::string& upstream) {
    const auto colon = upstream.rfind(':');
    upstreamPort_ = std::stoi(upstream.substr(colon + 1));
    const LoopbackSocket s = bindLoopback();
    listener_ = s.fd;
    port_ = s.port;
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;
  ~LoopbackProxy() {
    stop_ = true;
    acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
    ::close(listener_);
  }

  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // False: the backend is down for the clients (their connections close unanswered).
  void setReachable(bool reachable) { reachable_ = reachable; }

  void plan(std::vector<Step> steps) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : steps) plan_.push_back(std::move(s));
  }
  // Requests taken from clients, and answers the backend gave to them (served, whatever the
  // client then got).
  int requests() const { return requests_.load(); }
  int served() const { return served_.load(); }
  // The head (request line and headers) of every request, in order.
  std::vector<std::string> heads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heads_;
  }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Waits up to 20 ms at a time for the socket, giving up when the proxy stops.
  bool readable(int fd) const {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      const int n = ::poll(&p, 1, 20);
      if (n > 0) return true;
      if (n < 0) return false;
    }
    return false;
  }

  // One whole request (head and Content-Length body) off the client connection.
  bool readRequest(int fd, std::string& buffer, std::string& head, std::string& request) const {
    for (;;) {
      const auto end = buffer.find("\r\n\r\n");
      if (end != std::string::npos) {
        head = buffer.substr(0, end + 4);
        const std::string length = headerValue(head, "Content-Length");
        const std::size_t total = end + 4 + (length.empty() ? 0 : std::stoul(length));
        if (buffer.size() >= total) {
          request = buffer.substr(0, total);
          buffer.erase(0, total);
          return true;
        }
      }
      if (!readable(fd)) return false;
      char chunk[8192];
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Sends the request to the backend on a connection of its own and returns the whole answer.
  std::string forward(std::string request) const {
    // The backend closes after answering, so the answer is everything until the end.
    const auto lineEnd = request.find("\r\n");
    request.insert(lineEnd + 2, "Connection: close\r\n");
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(upstreamPort_));
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
      char chunk[8192];
      while (readable(fd)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<std::size_t>(n));
      }
    }
    ::close(fd);
    return answer;
  }

  Step nextStep() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (plan_.empty()) return {};
    Step s = std::move(plan_.front());
    plan_.pop_front();
    return s;
  }

  void serve(int fd) {
    if (!reachable_) {
      ::close(fd);
      return;
    }
    std::string buffer, head, request;
    while (readRequest(fd, buffer, head, request)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        heads_.push_back(head);
      }
      ++requests_;
      const Step step = nextStep();
      std::string answer = forward(request);
      if (!answer.empty()) ++served_;
      if (step.fate == Fate::Cut) break;
      if (step.fate == Fate::Hold) {
        // Keeps the connection open and silent until the client gives up on it.
        char chunk[256];
        while (readable(fd) && ::recv(fd, chunk, sizeof chunk, 0) > 0) {
        }
        break;
      }
      if (step.fate == Fate::Replace)
        answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                 std::to_string(step.body.size()) + "\r\n\r\n" + step.body;
      if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
      // The backend's answer says "Connection: close"; the client opens a new connection.
      if (step.fate == Fate::Pass) break;
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  int upstreamPort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> reachable_{true};
  std::atomic<int> requests_{0};
  std::atomic<int> served_{0};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::deque<Step> plan_;
  std::vector<std::string> heads_;
};

}  // namespace pairora::testing
