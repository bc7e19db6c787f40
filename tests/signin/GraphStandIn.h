#pragma once
// A stand-in for Facebook's login dialog and Graph API on loopback, answering as Facebook
// documents them: the OAuth dialog redirects the browser with a code (or with
// error=access_denied), /oauth/access_token exchanges the code for a token when the PKCE
// verifier matches the challenge, /me and /me/friends (paged, the next page's address carrying
// the token in its query as Facebook's does) answer with the token in the Authorization header,
// and an expired token gets the OAuthException of code 190. Runs on its own thread.
//
// The test's "browser" (browse) follows the dialog's redirect to the game's loopback listener
// on a thread of its own, as the system browser would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/LoopbackHttpServer.h"
#include "game/social/Pkce.h"
#include "tests/engine_services/ThreadedHttpServer.h"

namespace pairora::testing {

struct RawAnswer {
  int status = 0;
  std::string location;
  std::string body;
};

// A blocking GET of an http://127.0.0.1:PORT/... address (the browser's part).
inline RawAnswer rawGet(const std::string& url) {
  RawAnswer out;
  const std::string prefix = "http://127.0.0.1:";
  if (url.rfind(prefix, 0) != 0) return out;
  const std::size_t slash = url.find('/', prefix.size());
  const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
  const std::string target = slash == std::string::npos ? "/" : url.substr(slash);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return out;
  }
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  char chunk[4096];
  for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) all.append(chunk, n);
  ::close(fd);
  if (all.size() > 12) out.status = static_cast<int>(std::strtol(all.c_str() + 9, nullptr, 10));
  const std::size_t loc = all.find("Location: ");
  if (loc != std::string::npos)
    out.location = all.substr(loc + 10, all.find("\r\n", loc) - loc - 10);
  const std::size_t body = all.find("\r\n\r\n");
  if (body != std::string::npos) out.body = all.substr(body + 4);
  return out;
}

class GraphStandIn {
 public:
  static constexpr const char* CODE = "AQD-the-code";
  static constexpr const char* TOKEN = "EAAB-the-access-token";

  GraphStandIn() = default;
  GraphStandIn(const GraphStandIn&) = delete;
  GraphStandIn& operator=(const GraphStandIn&) = delete;
  ~GraphStandIn() { joinBrowser(); }

  std::string endpoint() const { return server_.url(); }

  // What the next requests get.
  std::atomic<bool> deny{false};         // the player turns the dialog down
  std::atomic<bool> expired{false};      // the token no longer works
  std::atomic<bool> notJson{false};      // the Graph API answers an HTML error page
  std::atomic<bool> badState{false};     // the redirect comes back with another state
  std::atomic<bool> foreignNext{false};  // the next page points at another host
  // Changes the JSON answers of the paths starting with `twistPath` (a value of the wrong type).
  void twistAnswers(std::string path, std::function<std::string(const std::string&)> twist) {
    std::lock_guard<std::mutex> lock(mutex_);
    twistPath_ = std::move(path);
    twist_ = std::move(twist);
  }

  // Every request line and its Authorization header, in order.
  std::vector<std::string> log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

  // The browser: opens the dialog's address and follows its redirect, on a thread of its own.
  void browse(const std::string& url) {
    if (browser_.joinable()) browser_.join();
    browser_ = std::thread([this, url] {
      const RawAnswer dialog = rawGet(url);
      if (dialog.status == 302 && !dialog.location.empty()) {
        const RawAnswer back = rawGet(dialog.location);
        std::lock_guard<std::mutex> lock(mutex_);
        browserSaw_ = back.body;
        browserStatus_ = back.status;
      }
    });
  }
  void joinBrowser() {
    if (browser_.joinable()) browser_.join();
  }
  std::string browserSaw() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return browserSaw_;
  }
  int browserStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return browserStatus_;
  }

 private:
  struct Reply {
    Reply() = default;
    Reply(int s, std::string b, std::string l = {})
        : status(s), body(std::move(b)), location(std::move(l)) {}
    int status = 200;
    std::string body;
    std::string location;
  };

  Reply route(const std::string& method, const std::string& target, const std::string& auth) {
    using Server = eng::LoopbackHttpServer;
    const std::size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    Server::Request r;
    if (q != std::string::npos) r.query = Server::parseQuery(target.substr(q + 1));
    auto oauthError = [](int code, const char* message) {
      return Reply{400, nlohmann::json{{"error",
                                        {{"message", message},
                                         {"type", "OAuthException"},
                                         {"code", code},
                                         {"fbtrace_id", "Ab1"}}}}
                            .dump()};
    };
    if (method != "GET") return {405, "{}"};
    if (path == "/dialog/oauth") {
      challenge_ = r.value("code_challenge");
      const std::string state = badState ? "someone-else" : r.value("state");
      const std::string back =
          r.value("redirect_uri") + (deny ? "?error=access_denied&error_code=200&error_description="
                                            "Permissions+error&error_reason=user_denied&state=" +
                                                state
                                          : "?code=" + std::string(CODE) + "&state=" + state);
      return {302, "", back};
    }
    if (path == "/oauth/access_token") {
      if (r.value("code") != CODE || Pkce::challengeOf(r.value("code_verifier")) != challenge_)
        return oauthError(100, "Invalid verification code format.");
      return {
          200,
          nlohmann::json{{"access_token", TOKEN}, {"token_type", "bearer"}, {"expires_in", 5183944}}
              .dump()};
    }
    if (notJson) return {500, "<html><body>Sorry, something went wrong.</body></html>"};
    if (auth != std::string("Bearer ") + TOKEN || expired)
      return oauthError(190, "Error validating access token: Session has expired.");
    if (path == "/me") return {200, R"({"id":"1234567890","name":"Alice Graph"})"};
    if (path == "/me/friends") {
      if (r.value("after").empty()) {
        const std::string next =
            (foreignNext ? std::string("http://elsewhere.invalid") : endpoint()) +
            "/me/friends?fields=id%2Cname%2Cinstalled&limit=2&access_token=" + TOKEN +
            "&after=QVFIUm";
        return {200, nlohmann::json{{"data",
                                     {{{"id", "111"}, {"name", "Bob"}, {"installed", true}},
                                      {{"id", "222"}, {"name", "Carol"}}}},
                                    {"paging",
                                     {{"cursors", {{"before", "QVFIUk"}, {"after", "QVFIUm"}}},
                                      {"next", next}}},
                                    {"summary", {{"total_count", 3}}}}
                         .dump()};
      }
      return {
          200,
          R"({"data":[{"id":"333","name":"Dave","installed":true}],"paging":{"cursors":{"before":"QVFIUn","after":"QVFIUn"}}})"};
    }
    return oauthError(803, "Unknown path");
  }

  HttpReply answer(const HttpAsked& asked) {
    std::string auth = asked.header("Authorization");
    if (auth.empty()) auth = asked.header("authorization");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(asked.method + " " + asked.target + " | " + auth);
    }
    Reply reply = route(asked.method, asked.target, auth);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (twist_ && !twistPath_.empty() && asked.target.rfind(twistPath_, 0) == 0)
        reply.body = twist_(reply.body);
    }
    std::string headers = "Content-Type: application/json\r\n";
    if (!reply.location.empty()) headers = "Location: " + reply.location + "\r\n" + headers;
    return {reply.status, reply.body, headers};
  }

  std::thread browser_;
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::string twistPath_;
  std::function<std::string(const std::string&)> twist_;
  std::string challenge_;
  std::string browserSaw_;
  int browserStatus_ = 0;
  ThreadedHttpServer server_{[this](const HttpAsked& asked) { return answer(asked); }};  // last
};

}  // namespace pairora::testing
