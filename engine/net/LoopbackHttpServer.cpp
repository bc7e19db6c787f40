#include "engine/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/SafeCall.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"

namespace eng {

namespace {

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    default:
      return "Status";
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct LoopbackHttpServer::Impl {
  struct Client {
    int fd = -1;
    std::string head;
    double since = 0;  // running clock, ms
  };

  Handler handler;
  Timer timer;
  int fd = -1;
  int port = 0;
  std::string error;
  std::vector<Client> clients;
  bool closed = false;

  Impl(Handler h, TimerScheduler& scheduler)
      : handler(std::move(h)), timer(kPollMs, 0, scheduler) {}
  ~Impl() { shut(); }

  void shut() {
    closed = true;
    timer.stop();
    for (Client& c : clients) closeFd(c.fd);
    clients.clear();
    closeFd(fd);
  }

  void listen() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = std::string("no socket: ") + std::strerror(errno);
      return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::listen(fd, static_cast<int>(kMaxClients)) != 0) {
      error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
      closeFd(fd);
      return;
    }
    port = ntohs(addr.sin_port);
  }

  static void send(int client, const Response& response) {
    const std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                             reason(response.status) + "\r\nContent-Type: " + response.contentType +
                             "\r\nContent-Length: " + std::to_string(response.body.size()) +
                             "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    const std::string all = head + response.body;
    std::size_t sent = 0;
    // A browser reads a small answer at once; a client that does not is not waited for long.
    const double start = getTimer();
    int spins = 0;
    while (sent < all.size()) {
      const ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++spins < 1000 &&
                 getTimer() - start < 1000) {
        ::usleep(1000);
      } else {
        break;
      }
    }
  }
};

std::string LoopbackHttpServer::Request::value(const std::string& name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return {};
}

std::size_t LoopbackHttpServer::Request::count(const std::string& name) const {
  std::size_t n = 0;
  for (const auto& [k, v] : query) n += k == name ? 1 : 0;
  return n;
}

std::optional<std::string> LoopbackHttpServer::Request::only(const std::string& name) const {
  if (count(name) != 1) return std::nullopt;
  return value(name);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : LoopbackHttpServer(std::move(handler), timers()) {}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, TimerScheduler& scheduler)
    : impl_(std::make_shared<Impl>(std::move(handler), scheduler)) {
  impl_->listen();
  if (impl_->fd < 0) return;
  Impl* im = impl_.get();
  impl_->timer.onTimer = [this, im] {
    if (!im->closed) poll();
  };
  impl_->timer.start();
}

LoopbackHttpServer::~LoopbackHttpServer() { impl_->shut(); }

bool LoopbackHttpServer::ok() const { return impl_->fd >= 0; }
const std::string& LoopbackHttpServer::error() const { return impl_->error; }
int LoopbackHttpServer::port() const { return impl_->port; }

std::string LoopbackHttpServer::address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

std::string LoopbackHttpServer::decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> LoopbackHttpServer::parseQuery(
    const std::string& query) {
  std::vector<std::pair<std::string, std::string>> vars;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      if (eq == std::string::npos) {
        vars.emplace_back(decode(part), std::string());
      } else {
        vars.emplace_back(decode(part.substr(0, eq)), decode(part.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return vars;
}

std::optional<LoopbackHttpServer::Request> LoopbackHttpServer::parseHead(std::string_view head) {
  // "GET /path?query HTTP/1.1"
  const std::string_view line = head.substr(0, head.find("\r\n"));
  const std::size_t sp1 = line.find(' ');
  if (sp1 == std::string_view::npos || sp1 == 0) return std::nullopt;
  const std::size_t sp2 = line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || sp2 == sp1 + 1) return std::nullopt;
  Request request;
  request.method = std::string(line.substr(0, sp1));
  const std::string target(line.substr(sp1 + 1, sp2 - sp1 - 1));
  const std::size_t q = target.find('?');
  request.path = target.substr(0, q);
  if (q != std::string::npos) request.query = parseQuery(target.substr(q + 1));
  return request;
}

void LoopbackHttpServer::poll() {
  // Held for the whole poll: the handler may destroy the server.
  const std::shared_ptr<Impl> im = impl_;
  if (im->closed || im->fd < 0) return;

  while (im->clients.size() < kMaxClients) {
    const int client = ::accept4(im->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) break;
    im->clients.push_back({client, {}, getTimer()});
  }

  for (std::size_t i = 0; i < im->clients.size() && !im->closed; ++i) {
    Impl::Client& c = im->clients[i];
    char chunk[2048];
    for (;;) {
      const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        c.head.append(chunk, static_cast<std::size_t>(n));
        if (c.head.size() > kMaxHeadBytes) break;
        continue;
      }
      if (n == 0) closeFd(c.fd);  // the other side went away
      break;
    }
    if (c.fd < 0) continue;
    const std::size_t end = c.head.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.head.size() > kMaxHeadBytes || getTimer() - c.since > kRequestTimeoutMs) closeFd(c.fd);
      continue;
    }
    // Taken out first: the handler may end the server, and its clients with it.
    const int fd = c.fd;
    c.fd = -1;
    Response response;
    if (const std::optional<Request> request = parseHead(c.head); !request) {
      response = {400, "text/plain; charset=utf-8", "bad request\n"};
    } else {
      const Handler handler = im->handler;  // survives the server's end inside the call
      response = Response{404, "text/plain; charset=utf-8", ""};
      // A handler that throws is answered as a failure of the server, and polling goes on.
      if (handler &&
          !safeCall("the loopback server's handler", [&] { response = handler(*request); }))
        response = {500, "text/plain; charset=utf-8", "internal error\n"};
    }
    Impl::send(fd, response);
    ::close(fd);
    if (im->closed) return;
  }
  std::erase_if(im->clients, [](const Impl::Client& c) { return c.fd < 0; });
}

}  // namespace eng
