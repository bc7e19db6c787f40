// The HTTP client against a small HTTP/1.1 server on loopback that the test starts.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "tests/engine_services/LoopbackSocket.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

struct Received {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Answers by path: /status/N answers N with the body "status N"; /echo answers 200 with the
// request body; /hold waits until release(). Keeps connections alive like any HTTP/1.1 server.
class LoopbackServer {
 public:
  LoopbackServer() {
    const LoopbackSocket s = bindLoopback();
    listener_ = s.fd;
    port_ = s.port;
    if (!s.ok || ::listen(listener_, 16) != 0)
      throw std::runtime_error("cannot listen on loopback");
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackServer() {
    stopping_ = true;
    release();
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
      workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  int connections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  void acceptLoop() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      ++connections_;
      clients_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
      std::size_t headerEnd;
      while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return finish(fd);
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      Received r;
      const std::string head = buffer.substr(0, headerEnd);
      std::size_t lineEnd = head.find("\r\n");
      const std::string requestLine = head.substr(0, lineEnd);
      r.method = requestLine.substr(0, requestLine.find(' '));
      r.target =
          requestLine.substr(r.method.size() + 1, requestLine.rfind(' ') - r.method.size() - 1);
      while (lineEnd != std::string::npos) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(
            lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          std::string value = line.substr(colon + 1);
          while (!value.empty() && value.front() == ' ') value.erase(0, 1);
          r.headers[name] = value;
        }
        lineEnd = next;
      }
      const std::size_t length =
          r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
      buffer.erase(0, headerEnd + 4);
      while (buffer.size() < length) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return finish(fd);
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      r.body = buffer.substr(0, length);
      buffer.erase(0, length);
      {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
      }

      int status = 200;
      std::string body = "ok";
      const std::string path = r.target.substr(0, r.target.find('?'));
      if (path.rfind("/status/", 0) == 0) {
        status = std::stoi(path.substr(8));
        body = "status " + std::to_string(status);
      } else if (path == "/echo") {
        body = r.body;
      } else if (path == "/hold") {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return released_; });
      }
      const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                 " X\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nContent-Type: text/plain\r\n\r\n" + body;
      if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return finish(fd);
    }
  }

  void finish(int fd) {
    std::lock_guard lock(mutex_);
    std::erase(clients_, fd);
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::thread> workers_;
  std::vector<int> clients_;
  std::vector<Received> received_;
  int connections_ = 0;
  bool released_ = false;
  std::atomic<bool> stopping_{false};
};

constexpr double kPatience = 20;  // seconds; only a safeguard against a hang

// Sends and waits for the answer.
HttpResponse fetch(HttpClient& client, HttpRequest request) {
  HttpResponse got;
  bool done = false;
  const eng::Connection answer = client.request(std::move(request), [&](const HttpResponse& r) {
    got = r;
    done = true;
  });
  EXPECT_TRUE(client.pollUntil([&] { return done; }, kPatience));
  return got;
}

TEST(HttpClient, GetEncodesQueryVariablesAndSendsNoCacheHeaders) {
  LoopbackServer server;
  HttpClient client;
  HttpRequest get;
  get.url = server.url("/1/classes/FacebookMe?keep=1");
  get.query = {{"where", R"({"user_id":{"$in":["a b"]}})"}, {"limit", "1000"}, {"x&y", "é~*"}};
  const HttpResponse r = fetch(client, get);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "ok");
  EXPECT_TRUE(r.error.empty());

  const auto seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(
      seen[0].target,
      "/1/classes/FacebookMe?keep=1&where=%7B%22user_id%22%3A%7B%22%24in%22%3A%5B%22a+b%22%5D%7D%7D"
      "&limit=1000&x%26y=%C3%A9%7E*");
  EXPECT_EQ(seen[0].headers.at("cache-control"), "no-cache");
  EXPECT_EQ(HttpClient::formEncode({{"a", ""}, {"", "b"}}), "a=&=b");
}

TEST(HttpClient, PostSendsBodyAndHeadersAndKeepsSecretsOutOfTheTrace) {
  LoopbackServer server;
  HttpClient client;
  std::string logged;
  eng::log::setSink([&](eng::log::Level, std::string_view line) { logged += line; });
  eng::trace::setEnabled(true);
  eng::trace::drain();

  HttpRequest post;
  post.method = "POST";
  post.url = server.url("/echo");
  post.body = R"({"requests":[{"method":"PUT","body":{"heart":4}}]})" + std::string(3000, ' ');
  post.headers = {{"Content-Type", "application/json"},
                  {"X-Parse-Application-Id", "app-id-secret-value", true},
                  {"X-Parse-REST-API-Key", "rest-key-secret-value", true}};
  const HttpResponse r = fetch(client, post);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, post.body);

  const auto seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, post.body);
  EXPECT_EQ(seen[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(seen[0].headers.at("x-parse-application-id"), "app-id-secret-value");  // sent...
  EXPECT_EQ(seen[0].headers.count("expect"), 0u);

  const nlohmann::json events = eng::trace::drain();
  eng::trace::setEnabled(false);
  eng::log::setSink(nullptr);
  const std::string dump = events.dump();
  EXPECT_EQ(dump.find("secret-value"), std::string::npos);  // ...but never shown
  EXPECT_EQ(logged.find("secret-value"), std::string::npos);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["kind"], "http");
  EXPECT_EQ(events[0]["method"], "POST");
  EXPECT_EQ(events[0]["url"], post.url);
  EXPECT_EQ(events[0]["body"], post.body);
  EXPECT_EQ(events[0]["headers"]["X-Parse-REST-API-Key"], "(hidden)");
  EXPECT_EQ(events[0]["headers"]["Content-Type"], "application/json");
  EXPECT_EQ(events[1]["kind"], "http-answer");
  EXPECT_EQ(events[1]["status"], 200);
}

TEST(HttpClient, StatusCodesArriveWithTheirBodies) {
  LoopbackServer server;
  HttpClient client;
  for (int status : {200, 201, 400, 404, 500, 503}) {
    HttpRequest get;
    get.url = server.url("/status/" + std::to_string(status));
    const HttpResponse r = fetch(client, get);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.body, "status " + std::to_string(status));
    EXPECT_TRUE(r.error.empty());
  }
  EXPECT_EQ(server.connections(), 1);  // one connection, reused
}

TEST(HttpClient, ARequestOnAReusedHandleCarriesNothingOfTheOneBefore) {
  LoopbackServer server;
  HttpClient client;
  struct Case {
    const char* method;
    const char* body;
    std::vector<eng::HttpHeader> headers;
  };
  const Case cases[] = {
      {"POST", "first body", {{"X-Only-First", "1"}}},
      {"GET", "", {}},
      {"DELETE", "", {}},
      {"PUT", "put body", {}},
      {"GET", "", {}},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    request.method = c.method;
    request.url = server.url("/echo");
    request.body = c.body;
    request.headers = c.headers;
    EXPECT_EQ(fetch(client, request).status, 200) << c.method;
  }
  const auto seen = server.received();
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].method, cases[i].method) << i;
    EXPECT_EQ(seen[i].body, cases[i].body) << i;
    EXPECT_EQ(seen[i].headers.count("x-only-first"), i == 0 ? 1u : 0u) << i;
  }
  EXPECT_EQ(server.connections(), 1);
}

TEST(HttpClient, SharedHeadersGoWithEveryRequestThatCarriesThem) {
  LoopbackServer server;
  HttpClient client;
  const auto shared = std::make_shared<const eng::HttpHeaderList>(std::vector<eng::HttpHeader>{
      {"X-Parse-Application-Id", "app-id-secret-value", true}, {"Cache-Control", "max-age=5"}});
  eng::trace::setEnabled(true);
  eng::trace::drain();
  for (const char* own : {"1", "2"}) {
    HttpRequest request;
    request.url = server.url("/echo");
    request.sharedHeaders = shared;
    request.headers = {{"X-Own", own}};
    EXPECT_EQ(fetch(client, request).status, 200) << own;
  }
  const nlohmann::json events = eng::trace::drain();
  eng::trace::setEnabled(false);
  const auto seen = server.received();
  ASSERT_EQ(seen.size(), 2u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].headers.at("x-parse-application-id"), "app-id-secret-value") << i;
    EXPECT_EQ(seen[i].headers.at("cache-control"), "max-age=5") << "the caller's, not the default";
    EXPECT_EQ(seen[i].headers.at("pragma"), "no-cache") << i;
    EXPECT_EQ(seen[i].headers.at("x-own"), i == 0 ? "1" : "2");
  }
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["headers"]["X-Parse-Application-Id"], "(hidden)");
  EXPECT_EQ(events[0]["headers"]["X-Own"], "1");

  HttpRequest injected;
  injected.url = server.url("/echo");
  injected.sharedHeaders = std::make_shared<const eng::HttpHeaderList>(
      std::vector<eng::HttpHeader>{{"X-Token", "a\r\nX-Evil: 1"}});
  const HttpResponse refused = fetch(client, injected);
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.error, "invalid header");
  EXPECT_EQ(server.received().size(), 2u);
}

TEST(HttpClient, SeveralInFlightCompleteOnPollAndACancelledOneNeverCompletes) {
  LoopbackServer server;
  HttpClient client;
  int held = 0;
  HttpRequest hold;
  hold.url = server.url("/hold");
  eng::Connection holding = client.request(hold, [&](const HttpResponse&) { ++held; });

  std::map<int, int> answers;
  bool completedInsideSend = false;
  eng::Connections gets;
  for (int i = 0; i < 5; ++i) {
    HttpRequest get;
    get.url = server.url("/status/" + std::to_string(200 + i));
    gets += client.request(get, [&, i](const HttpResponse& r) { answers[i] = r.status; });
    completedInsideSend = completedInsideSend || !answers.empty();
  }
  EXPECT_FALSE(completedInsideSend);
  EXPECT_EQ(client.inFlight(), 6u);
  ASSERT_TRUE(client.pollUntil([&] { return answers.size() == 5 && server.received().size() == 6; },
                               kPatience));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(answers[i], 200 + i);

  EXPECT_EQ(client.inFlight(), 1u);
  holding.reset();
  EXPECT_EQ(client.inFlight(), 0u);
  server.release();
  client.pollUntil([] { return false; }, 0.2);
  EXPECT_EQ(held, 0);
}

TEST(HttpClient, ARequestOwnedThroughAConnectionIsCancelledWhenTheConnectionEnds) {
  LoopbackServer server;
  HttpClient client;
  int held = 0, answered = 0;
  HttpRequest hold;
  hold.url = server.url("/hold");
  {
    eng::Connection dropped = client.request(hold, [&](const HttpResponse&) { ++held; });
    EXPECT_TRUE(dropped.connected());
    EXPECT_EQ(client.inFlight(), 1u);
  }
  EXPECT_EQ(client.inFlight(), 0u) << "dropping the connection cancels the transfer";

  HttpRequest get;
  get.url = server.url("/status/204");
  eng::Connection kept = client.request(get, [&](const HttpResponse& r) {
    answered = r.status;
    kept.reset();  // harmless inside its own completion
  });
  ASSERT_TRUE(client.pollUntil([&] { return answered != 0; }, kPatience));
  EXPECT_EQ(answered, 204);
  EXPECT_FALSE(kept.connected());
  server.release();
  client.pollUntil([] { return false; }, 0.2);
  EXPECT_EQ(held, 0);

  // A connection that outlives its client ends harmlessly.
  auto shortLived = std::make_unique<HttpClient>();
  eng::Connection orphan = shortLived->request(get, [&](const HttpResponse&) { ++held; });
  shortLived.reset();
  EXPECT_FALSE(orphan.connected());
  orphan.reset();
  EXPECT_EQ(held, 0);
}

TEST(HttpClient, TransportFailuresAnswerStatusZeroWithAnError) {
  // A port that nobody listens on.
  int port = 0;
  {
    const LoopbackSocket unused = bindLoopback();
    ASSERT_TRUE(unused.ok);
    port = unused.port;
    ::close(unused.fd);
  }
  LoopbackServer server;  // must receive nothing of what is refused before sending
  HttpClient client;
  struct Case {
    const char* what;
    HttpRequest request;
  };
  HttpRequest refused;
  refused.url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  HttpRequest notHttp;
  notHttp.url = "file:///etc/passwd";
  HttpRequest injected;
  injected.url = server.url("/x");
  injected.headers = {{"X-Token", "a\r\nX-Evil: 1"}};
  for (const Case& c : std::vector<Case>{{"refused", refused},
                                         {"file address", notHttp},
                                         {"header with a line break", injected}}) {
    SCOPED_TRACE(c.what);
    bool inside = true;
    HttpResponse got;
    bool done = false;
    const eng::Connection answer = client.request(c.request, [&](const HttpResponse& r) {
      got = r;
      done = true;
    });
    inside = done;
    EXPECT_FALSE(inside);  // even an immediate refusal completes on poll, not in send
    ASSERT_TRUE(client.pollUntil([&] { return done; }, kPatience));
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
  }
  EXPECT_TRUE(server.received().empty());
}

}  // namespace
