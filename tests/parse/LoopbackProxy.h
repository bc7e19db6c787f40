#pragma once
// A small HTTP/1.1 proxy on loopback in front of the real backend, for what a bad network does to
// answers: each request is forwarded and really served, then its answer is passed on, held back
// (the client runs into its time-out), cut (the connection closes without an answer), swapped
// for another body, or passed with its JSON body changed (a value of the wrong type: Twist). The
// plan says what happens to each request in turn; requests beyond the plan pass. While the backend
// is made unreachable, every connection is closed at once and nothing reaches the backend, as a
// stopped server's port refuses them. One thread per client connection; everything stops when
// the proxy is destroyed.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine_services/LoopbackSocket.h"
#include "tests/parse/HttpText.h"

namespace pairora::testing {

class LoopbackProxy {
 public:
  enum class Fate { Pass, Hold, Cut, Replace, Twist };
  struct Step {
    Fate fate = Fate::Pass;
    std::string body;  // the answer sent instead (Replace), with status 200
    // What the answer's body becomes (Twist): the answer keeps its status and headers.
    std::function<std::string(const std::string& body)> twist;
    // Only requests whose request line starts with this take the step; others pass.
    std::string only;
  };

  // upstream: "http://127.0.0.1:<port>"; port: the proxy's own (0: one the system picks).
  explicit LoopbackProxy(const std::string& upstream, int port = 0) {
    const auto colon = upstream.rfind(':');
    upstreamPort_ = std::stoi(upstream.substr(colon + 1));
    LoopbackSocket s;
    if (port == 0) {
      s = bindLoopback();
    } else {
      s.fd = ::socket(AF_INET, SOCK_STREAM, 0);
      int on = 1;
      ::setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(port));
      s.ok = ::bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      s.port = port;
    }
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
  // Several backends in front of which the proxy stands, as a load balancer: each request goes
  // to the next in turn (the first to the first).
  void setUpstreams(std::vector<int> ports) {
    std::lock_guard<std::mutex> lock(mutex_);
    upstreams_ = std::move(ports);
    nextUpstream_ = 0;
  }
  // Steps of the plan not taken yet.
  std::size_t planned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return plan_.size();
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
      if (!reachable_) {
        ::close(fd);
        continue;
      }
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

  int upstreamPort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (upstreams_.empty()) return upstreamPort_;
    return upstreams_[nextUpstream_++ % upstreams_.size()];
  }

  // Sends the request to the backend on a connection of its own and returns the whole answer.
  std::string forward(std::string request) {
    // The backend closes after answering, so the answer is everything until the end.
    const auto lineEnd = request.find("\r\n");
    request.insert(lineEnd + 2, "Connection: close\r\n");
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(upstreamPort()));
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

  // The next step, when this request is the one it is for.
  Step nextStep(const std::string& head) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (plan_.empty()) return {};
    if (!plan_.front().only.empty() && head.rfind(plan_.front().only, 0) != 0) return {};
    Step s = std::move(plan_.front());
    plan_.pop_front();
    return s;
  }

  static std::string withoutHeader(std::string request, const std::string& name) {
    const auto end = request.find("\r\n\r\n");
    const std::string lower = lowered(request.substr(0, end));
    const auto at = lower.find("\r\n" + lowered(name) + ":");
    if (at == std::string::npos) return request;
    const auto lineEnd = request.find("\r\n", at + 2);
    request.erase(at, lineEnd - at);
    return request;
  }

  // The answer with its body changed and its length told again (a chunked one stays as it is).
  static std::string twisted(const std::string& answer, const Step& step) {
    const auto end = answer.find("\r\n\r\n");
    if (end == std::string::npos || !step.twist) return answer;
    std::string head = answer.substr(0, end + 2);
    if (!headerValue(head + "\r\n", "Transfer-Encoding").empty()) return answer;
    const std::string body = step.twist(answer.substr(end + 4));
    const std::string lower = lowered(head);
    const auto at = lower.find("\r\ncontent-length:");
    if (at != std::string::npos) {
      const auto lineEnd = head.find("\r\n", at + 2);
      head.erase(at + 2, lineEnd - (at + 2));
      head.insert(at + 2, "Content-Length: " + std::to_string(body.size()));
    }
    return head + "\r\n" + body;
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
      const Step step = nextStep(head);
      // An answer to be changed comes as plain text, not compressed.
      if (step.fate == Fate::Twist) request = withoutHeader(request, "Accept-Encoding");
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
      if (step.fate == Fate::Twist) answer = twisted(answer, step);
      if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
      // The backend's answer says "Connection: close"; the client opens a new connection.
      if (step.fate == Fate::Pass || step.fate == Fate::Twist) break;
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
  std::vector<int> upstreams_;
  std::size_t nextUpstream_ = 0;
  std::vector<std::string> heads_;
};

}  // namespace pairora::testing
