#pragma once
// A loopback stand-in for the Graph endpoint's profile pictures, as they answer: the picture
// address "/<id>/picture?type=square" redirects (302) to the picture; with "redirect=false" it
// answers {"data": {"url": ...}} instead; "/pictures/<id>.png" is the picture itself. Every
// request is counted by path; an answer can be held back for a while. Every picture is the same
// one, or each user's own when made with a function of the user id.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/engine_services/LoopbackSocket.h"

class GraphStandIn {
 public:
  explicit GraphStandIn(const std::string& png)
      : GraphStandIn([png](const std::string&) { return png; }) {}
  explicit GraphStandIn(std::function<std::string(const std::string& id)> pictureOf)
      : pictureOf_(std::move(pictureOf)) {
    const LoopbackSocket s = bindLoopback();
    fd_ = s.fd;
    port_ = s.port;
    if (!s.ok || ::listen(fd_, 16) != 0) throw std::runtime_error("cannot listen on loopback");
    thread_ = std::thread([this] { serve(); });
  }
  ~GraphStandIn() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Requests of a path (without the query), and of every path.
  int hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  // Holds every answer back this long.
  void setDelay(std::chrono::milliseconds delay) { delayMs_ = int(delay.count()); }

 private:
  void serve() {
    while (!stopping_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[2048];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      const std::string target = request.substr(4, request.find(' ', 4) - 4);
      const std::string path = target.substr(0, target.find('?'));
      const std::string query =
          target.find('?') == std::string::npos ? "" : target.substr(target.find('?'));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
      }
      if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
      std::string status = "200 OK", body, extra;
      const bool picturePage = path.size() > 8 && path.ends_with("/picture");
      if (picturePage) {
        const std::string id = path.substr(1, path.size() - 9);
        const std::string picture = url() + "/pictures/" + id + ".png";
        if (query.find("redirect=false") != std::string::npos) {
          body = R"({"data":{"height":50,"is_silhouette":false,"url":")" + picture +
                 R"(","width":50}})";
        } else {
          status = "302 Found";
          extra = "Location: " + picture + "\r\n";
        }
      } else if (path.starts_with("/pictures/") && path.ends_with(".png")) {
        body = pictureOf_(path.substr(10, path.size() - 14));
      } else {
        status = "404 Not Found", body = "missing";
      }
      const std::string answer = "HTTP/1.1 " + status + "\r\n" + extra +
                                 "Content-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
      for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = ::write(c, answer.data() + sent, answer.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(c);
    }
  }

  std::function<std::string(const std::string& id)> pictureOf_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> delayMs_{0};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  std::thread thread_;
};
