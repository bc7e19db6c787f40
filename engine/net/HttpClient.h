#pragma once
// HTTP and HTTPS requests on libcurl's multi interface, driven by poll() from the application
// thread. No other thread is involved: transfers progress only inside poll(), and completions
// run there, never inside send().
//
// Every request carries "Cache-Control: no-cache"; nothing is cached. Connections (kept alive by
// the server) and transfer handles are reused from one request to the next.
// HTTPS verifies the server's certificate and host name. Only http and https addresses are
// accepted, and redirects are not followed.
//
// The driver trace gets "http" (method, url, body, headers) at send and "http-answer" (status,
// body) at completion; values of headers marked secret, and credentials in addresses and bodies
// (TraceRedaction.h), appear as "(hidden)" and are never logged, and so do the query and the
// bodies of a request marked secret.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Connection.h"

namespace eng {

struct HttpHeader {
  std::string name;
  std::string value;
  bool secret = false;
};

// Headers that many requests share (a client's keys and session): checked and laid out for the
// transfer once, then carried by every request that names them (HttpRequest::sharedHeaders).
class HttpHeaderList {
 public:
  explicit HttpHeaderList(std::vector<HttpHeader> headers);
  HttpHeaderList(const HttpHeaderList&) = delete;
  HttpHeaderList& operator=(const HttpHeaderList&) = delete;
  ~HttpHeaderList();
  const std::vector<HttpHeader>& headers() const { return headers_; }

 private:
  friend class HttpClient;
  struct Prepared;  // the header lines as the transfer reads them
  std::vector<HttpHeader> headers_;
  std::unique_ptr<Prepared> prepared_;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent after the shared headers, if any.
  std::vector<HttpHeader> headers;
  // Sent first; shared with other requests, never copied.
  std::shared_ptr<const HttpHeaderList> sharedHeaders;
  // Form-encoded and appended to the url ("?" or "&").
  std::vector<std::pair<std::string, std::string>> query;
  // Sent for every method except GET and HEAD.
  std::string body;
  // Whole-transfer limit in seconds; 0 leaves the transfer unlimited (connecting is still
  // limited to 30 s).
  double timeoutSeconds = 0;
  // The query or the body carries a credential, or the answer will (a sign-in's code exchange):
  // the trace shows the address without its query, and both bodies, as "(hidden)".
  bool secret = false;
};

struct HttpResponse {
  int status = 0;  // 0 when no HTTP answer arrived
  std::string body;
  std::string error;  // transport error; empty when an answer arrived
};

class HttpClient {
 public:
  using RequestId = std::uint64_t;
  using Completion = std::function<void(const HttpResponse&)>;

  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  // Drops every transfer; no completion runs.
  ~HttpClient();

  // Sends a request whose completion runs only while the returned connection is held; ending
  // the connection cancels the transfer (its completion never runs). The connection reads as
  // ended once the completion ran.
  Connection request(HttpRequest request, Completion done);
  // Drives transfers without blocking and runs the completions of finished ones.
  void poll();
  std::size_t inFlight() const;
  // For tests and tools: polls with short waits until done() is true (returns true) or the
  // time runs out (returns false).
  bool pollUntil(const std::function<bool()>& done, double timeoutSeconds);

  // The form encoding of query variables: unreserved characters kept, space as "+", every
  // other byte as %XX.
  static std::string formEncode(const std::vector<std::pair<std::string, std::string>>& vars);

 private:
  friend class PendingRequest;
  RequestId send(HttpRequest request, Completion done);
  // Unknown or finished ids are ignored.
  void cancel(RequestId id);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The application's client, polled once per frame by the frame loop.
HttpClient& http();

}  // namespace eng
