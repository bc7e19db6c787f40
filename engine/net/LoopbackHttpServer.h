#pragma once
// A small HTTP server on 127.0.0.1 for what a native application receives from a browser: the
// redirect that ends a sign-in in the system browser (the loopback redirect of RFC 8252).
//
// It listens on a port the system picks, on the loopback interface only, and serves each
// request with the handler's answer, then closes the connection. Everything happens inside
// poll(), which never blocks; a repeating timer of the application's scheduler calls it. A
// request whose head does not arrive within kRequestTimeoutMs, or grows past kMaxHeadBytes, is
// dropped. Only the request line is read: the method, the path and the query.
//
// The handler runs on the application thread and may destroy the server (the connection it is
// answering is still answered).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class TimerScheduler;

class LoopbackHttpServer {
 public:
  static constexpr double kPollMs = 50;
  static constexpr double kRequestTimeoutMs = 10000;
  static constexpr std::size_t kMaxHeadBytes = 16 * 1024;
  static constexpr std::size_t kMaxClients = 8;

  struct Request {
    std::string method;
    std::string path;  // without the query, still percent-encoded
    // Decoded query variables, in order ("+" is a space).
    std::vector<std::pair<std::string, std::string>> query;
    // The first value of a query variable; empty when absent.
    std::string value(const std::string& name) const;
    // The value of a variable given exactly once; none when it is absent or repeated (a
    // request that names a variable twice is taken for neither value).
    std::optional<std::string> only(const std::string& name) const;
    // How many times the variable is given.
    std::size_t count(const std::string& name) const;
  };
  struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
  };
  using Handler = std::function<Response(const Request&)>;

  // Listens at once; ok() tells whether it could.
  explicit LoopbackHttpServer(Handler handler);
  LoopbackHttpServer(Handler handler, TimerScheduler& scheduler);
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  // Closes the listening socket and every connection.
  ~LoopbackHttpServer();

  bool ok() const;
  // Why it does not listen; empty when it does.
  const std::string& error() const;
  int port() const;
  // "http://127.0.0.1:<port>" followed by path.
  std::string address(const std::string& path) const;

  // Accepts and serves what has arrived, without waiting.
  void poll();

  // Percent-decoding of a query component ("+" as a space); malformed escapes stay as they are.
  static std::string decode(const std::string& text);
  // The request of a request head ("GET /path?query HTTP/1.1\r\n..."); none when its request
  // line has no method, target and version.
  static std::optional<Request> parseHead(std::string_view head);
  // The variables of a query text ("a=1&b=2").
  static std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace eng
