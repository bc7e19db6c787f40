#include "engine/net/HttpCommon.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Trace.h"
#include "engine/net/TraceRedaction.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

// Malformed bytes decode to U+FFFD, so only valid UTF-8 survives a round trip unchanged.
bool validUtf8(const std::string& s) {
  std::string again;
  again.reserve(s.size());
  for (const char32_t c : utf8::decode(s)) again += utf8::encode(c);
  return again == s;
}

// Text for the trace: bodies that are not text (a downloaded picture) are summarised, since
// the trace is JSON.
std::string traceText(const std::string& s) {
  if (validUtf8(s)) return s;
  return "(" + std::to_string(s.size()) + " bytes of binary data)";
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool validToken(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
  });
}

bool httpAddress(const std::string& url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

namespace httpcommon {

std::string method(const HttpRequest& request) {
  std::string m = request.method.empty() ? "GET" : request.method;
  std::transform(m.begin(), m.end(), m.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return m;
}

std::string fullUrl(const HttpRequest& request) {
  std::string url = request.url;
  if (!request.query.empty()) {
    const char joint = url.find('?') == std::string::npos ? '?' : '&';
    if (!url.empty() && url.back() != '?' && url.back() != '&') url += joint;
    url += HttpClient::formEncode(request.query);
  }
  return url;
}

bool validHeader(const HttpHeader& h) {
  // A line break would start a header (or a request) of the caller's data's choosing.
  return validToken(h.name) && !hasLineBreak(h.value);
}

bool names(const std::vector<HttpHeader>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const HttpHeader& h) { return sameName(h.name, name); });
}

std::string problem(const std::string& method, const std::string& url,
                    const std::vector<HttpHeader>& headers) {
  if (!httpAddress(url) || hasLineBreak(url)) return "not an http or https address";
  if (!validToken(method)) return "invalid request method";
  if (!std::all_of(headers.begin(), headers.end(), validHeader)) return "invalid header";
  return {};
}

void traceRequest(const HttpRequest& request, const std::string& method, const std::string& url) {
  // The trace copies and checks every body: only worth it when someone reads the trace.
  if (!trace::enabled()) return;
  nlohmann::json shown = nlohmann::json::object();
  auto show = [&](const std::vector<HttpHeader>& headers) {
    for (const HttpHeader& h : headers)
      shown[traceText(h.name)] = h.secret ? "(hidden)" : traceText(h.value);
  };
  if (request.sharedHeaders) show(request.sharedHeaders->headers());
  show(request.headers);
  // A request marked secret hides its whole query and body; any other has the credentials in
  // its address and body hidden.
  const std::string shownUrl = request.secret && url.find('?') != std::string::npos
                                   ? url.substr(0, url.find('?')) + "?(hidden)"
                                   : redact::url(url);
  trace::emit("http", {{"method", traceText(method)},
                       {"url", traceText(shownUrl)},
                       {"body", request.secret ? std::string("(hidden)")
                                               : traceText(redact::body(request.body))},
                       {"headers", shown}});
}

void traceAnswer(const HttpResponse& response, bool secret) {
  if (!trace::enabled()) return;
  trace::emit("http-answer", {{"status", response.status},
                              {"body", secret ? std::string("(hidden)")
                                              : traceText(redact::body(response.body))}});
}

}  // namespace httpcommon

std::string HttpClient::formEncode(const std::vector<std::pair<std::string, std::string>>& vars) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](const std::string& s) {
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
        out += ch;
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  };
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (i) out += '&';
    encode(vars[i].first);
    out += '=';
    encode(vars[i].second);
  }
  return out;
}

// A request owned through a connection. The client holds it (inside the completion it was
// given) until the completion ran or the transfer was dropped, so it never outlives the client.
class PendingRequest : public Slot {
 public:
  PendingRequest(HttpClient& client, HttpClient::Completion done)
      : client_(client), done_(std::move(done)) {}
  void setId(HttpClient::RequestId id) { id_ = id; }
  void answer(const HttpResponse& response) {
    HttpClient::Completion done = std::move(done_);
    id_ = 0;
    disconnect();
    if (done) done(response);
  }

 protected:
  void detach() override {
    done_ = nullptr;
    if (const HttpClient::RequestId id = std::exchange(id_, 0)) client_.cancel(id);
  }

 private:
  HttpClient& client_;
  HttpClient::Completion done_;
  HttpClient::RequestId id_ = 0;
};

Connection HttpClient::request(HttpRequest request, Completion done) {
  auto pending = std::make_shared<PendingRequest>(*this, std::move(done));
  Connection connection{std::weak_ptr<Slot>(pending)};
  // The completion never runs inside send(), so the request is still pending when it gets its id.
  pending->setId(send(std::move(request),
                      [pending](const HttpResponse& response) { pending->answer(response); }));
  return connection;
}

}  // namespace eng
