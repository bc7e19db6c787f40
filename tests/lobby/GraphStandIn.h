#pragma once
// A loopback stand-in for the Graph endpoint's profile pictures, as they answer: the picture
// address "/<id>/picture?type=square" redirects (302) to the picture; with "redirect=false" it
// answers {"data": {"url": ...}} instead; "/pictures/<id>.png" is the picture itself. Every
// request is counted by path; an answer can be held back for a while. Every picture is the same
// one, or each user's own when made with a function of the user id. Like Graph's, its answers
// may be read by a web page of any origin (Access-Control-Allow-Origin: *).
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "tests/engine_services/ThreadedHttpServer.h"

class GraphStandIn {
 public:
  explicit GraphStandIn(const std::string& png)
      : GraphStandIn([png](const std::string&) { return png; }) {}
  explicit GraphStandIn(std::function<std::string(const std::string& id)> pictureOf)
      : pictureOf_(std::move(pictureOf)) {}
  std::string url() const { return server_.url(); }
  // Requests of a path (without the query), and of every path.
  int hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  // Holds every answer back this long.
  void setDelay(std::chrono::milliseconds delay) { delayMs_ = int(delay.count()); }

 private:
  static constexpr const char* kAnyOrigin = "Access-Control-Allow-Origin: *\r\n";
  HttpReply answer(const HttpAsked& asked) {
    const std::string path = asked.path();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[path];
    }
    if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
    if (path.size() > 8 && path.ends_with("/picture")) {
      const std::string id = path.substr(1, path.size() - 9);
      const std::string picture = url() + "/pictures/" + id + ".png";
      if (asked.query().find("redirect=false") != std::string::npos) {
        std::string data =
            R"({"data":{"height":50,"is_silhouette":false,"url":")" + picture + R"(","width":50}})";
        return {200, std::move(data), kAnyOrigin};
      }
      return {302, "", "Location: " + picture + "\r\n" + kAnyOrigin};
    }
    if (path.starts_with("/pictures/") && path.ends_with(".png"))
      return {200, pictureOf_(path.substr(10, path.size() - 14)), kAnyOrigin};
    return {404, "missing", kAnyOrigin};
  }

  std::function<std::string(const std::string& id)> pictureOf_;
  std::atomic<int> delayMs_{0};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  ThreadedHttpServer server_{[this](const HttpAsked& asked) { return answer(asked); }};  // last
};
