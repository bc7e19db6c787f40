#pragma once
// A tiny HTTP/1.1 server on loopback that stands in for a backend in trouble: it answers every
// request with a fixed status and body, or holds requests without answering, or answers the
// next requests from a script, one answer each, in order. Requests are counted. Runs on its own
// thread until destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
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

namespace pairora::testing {

class FakeBackend {
 public:
  FakeBackend() {
    const LoopbackSocket s = bindLoopback();
    listener_ = s.fd;
    port_ = s.port;
    ::listen(listener_, 16);
    thread_ = std::thread([this] { run(); });
  }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;
  ~FakeBackend() {
    stop_ = true;
    thread_.join();
    for (int fd : clients_) ::close(fd);
    ::close(listener_);
  }

  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }
  std::string lastRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.empty() ? std::string() : log_.back();
  }
  // Every request received, in order.
  std::vector<std::string> requestLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

  // What every following request gets; hold = never answer.
  void answer(int status, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    hold_ = false;
  }
  void hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = true;
  }
  // The next requests get these answers (status, body), in order; then the fixed one.
  void script(std::vector<std::pair<int, std::string>> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& a : answers) script_.push_back(std::move(a));
  }

 private:
  void run() {
    std::vector<std::string> buffers;
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd >= 0) {
          clients_.push_back(fd);
          buffers.emplace_back();
        }
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char chunk[4096];
        ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
        std::size_t at = i - 1;
        if (n <= 0) {
          ::close(fds[i].fd);
          clients_[at] = -1;
          continue;
        }
        buffers[at].append(chunk, static_cast<std::size_t>(n));
        while (serveOne(fds[i].fd, buffers[at])) {
        }
      }
      for (std::size_t i = clients_.size(); i-- > 0;) {
        if (clients_[i] >= 0) continue;
        clients_.erase(clients_.begin() + static_cast<long>(i));
        buffers.erase(buffers.begin() + static_cast<long>(i));
      }
    }
  }

  // Takes one whole request off the buffer and answers it; false when none is complete.
  bool serveOne(int fd, std::string& buffer) {
    auto end = buffer.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    std::size_t length = 0;
    std::string head = buffer.substr(0, end);
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto cl = lower.find("content-length:");
    if (cl != std::string::npos) length = std::stoul(head.substr(cl + 15));
    if (buffer.size() < end + 4 + length) return false;
    std::string request = buffer.substr(0, end + 4 + length);
    buffer.erase(0, end + 4 + length);
    int status;
    std::string body;
    bool hold;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(request);
      status = status_;
      body = body_;
      hold = hold_;
      if (!script_.empty()) {
        status = script_.front().first;
        body = std::move(script_.front().second);
        script_.pop_front();
        hold = false;
      }
    }
    ++requests_;
    if (hold) return true;
    std::string reply =
        "HTTP/1.1 " + std::to_string(status) +
        " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    return true;
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::vector<int> clients_;
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  int status_ = 200;
  std::string body_ = "{}";
  bool hold_ = false;
  std::deque<std::pair<int, std::string>> script_;
};

// A loopback port on which nothing listens (bound, then closed again).
inline int closedPort() {
  const LoopbackSocket s = bindLoopback();
  ::close(s.fd);
  return s.port;
}

}  // namespace pairora::testing
