// eng::HttpClient in a web page: every request is one call of the browser's fetch (library.js,
// pairora_fetch_start), answered into this client's queue by pairora_fetch_done and delivered by
// poll() on the frame, as the desktop's transfers are. The same checks and trace as there
// (HttpCommon.h); nothing cached (the fetch's cache "no-store" takes the place of the desktop's
// no-cache headers, which would make every request to another origin a preflighted one), no
// cookies, redirects not followed. The browser decides what it may send: a request to another
// origin reaches only a server whose CORS headers allow the page's origin.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "engine/core/SafeCall.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpCommon.h"

extern "C" {
// library.js: starts the fetch; its answer comes back through pairora_fetch_done.
void pairora_fetch_start(unsigned id, const char* method, const char* url, const char* headers,
                         const char* body, int bodyLength, double timeoutMs);
void pairora_fetch_cancel(unsigned id);
}

namespace eng {
namespace {

// Answers handed over by the page, not yet taken by their client's poll(). Request ids are
// unique across clients, so each client takes its own.
std::deque<std::pair<HttpClient::RequestId, HttpResponse>>& arrived() {
  static std::deque<std::pair<HttpClient::RequestId, HttpResponse>> answers;
  return answers;
}
HttpClient::RequestId g_nextId = 1;

}  // namespace

struct HttpHeaderList::Prepared {
  bool valid = true;
};

HttpHeaderList::HttpHeaderList(std::vector<HttpHeader> headers)
    : headers_(std::move(headers)), prepared_(std::make_unique<Prepared>()) {
  prepared_->valid = std::all_of(headers_.begin(), headers_.end(), httpcommon::validHeader);
}

HttpHeaderList::~HttpHeaderList() = default;

struct HttpClient::Impl {
  struct Live {
    Completion done;
    bool secret = false;
  };
  struct Ready {
    RequestId id = 0;
    Completion done;
    HttpResponse response;
    bool cancelled = false;
    bool secret = false;
  };
  std::unordered_map<RequestId, Live> live;
  std::deque<Ready> ready;
  bool polling = false;

  ~Impl() {
    for (const auto& [id, request] : live) pairora_fetch_cancel(static_cast<unsigned>(id));
  }

  void refuse(RequestId id, Completion done, std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    ready.push_back({id, std::move(done), std::move(r), false, false});
  }
  // Moves the answers of this client's requests from the page's queue to its own.
  void takeArrived() {
    auto& all = arrived();
    for (auto it = all.begin(); it != all.end();) {
      auto request = live.find(it->first);
      if (request == live.end()) {
        ++it;
        continue;
      }
      ready.push_back({it->first, std::move(request->second.done), std::move(it->second), false,
                       request->second.secret});
      live.erase(request);
      it = all.erase(it);
    }
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion done) {
  Impl& im = *impl_;
  const RequestId id = g_nextId++;
  const std::string method = httpcommon::method(request);
  const std::string url = httpcommon::fullUrl(request);
  httpcommon::traceRequest(request, method, url);

  if (std::string why = httpcommon::problem(method, url, request.headers); !why.empty()) {
    im.refuse(id, std::move(done), std::move(why));
    return id;
  }
  if (request.sharedHeaders && !request.sharedHeaders->prepared_->valid) {
    im.refuse(id, std::move(done), "invalid header");
    return id;
  }
  nlohmann::json headers = nlohmann::json::array();
  auto add = [&](const std::vector<HttpHeader>& list) {
    for (const HttpHeader& h : list) headers.push_back({h.name, h.value});
  };
  if (request.sharedHeaders) add(request.sharedHeaders->headers());
  add(request.headers);

  im.live.emplace(id, Impl::Live{std::move(done), request.secret});
  const bool withBody = method != "GET" && method != "HEAD";
  const std::string headerText =
      headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The fetch starts now; its answer is queued by an event later, never inside this call.
  pairora_fetch_start(static_cast<unsigned>(id), method.c_str(), url.c_str(), headerText.c_str(),
                      withBody ? request.body.data() : nullptr,
                      withBody ? static_cast<int>(request.body.size()) : -1,
                      request.timeoutSeconds > 0 ? request.timeoutSeconds * 1000 : 0);
  return id;
}

void HttpClient::cancel(RequestId id) {
  Impl& im = *impl_;
  if (im.live.erase(id) > 0) {
    pairora_fetch_cancel(static_cast<unsigned>(id));
    auto& all = arrived();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const auto& a) { return a.first == id; }),
              all.end());
    return;
  }
  for (Impl::Ready& r : im.ready)
    if (r.id == id) r.cancelled = true;
}

void HttpClient::poll() {
  Impl& im = *impl_;
  if (im.polling) return;  // a completion that polls again gets nothing new
  im.polling = true;
  im.takeArrived();
  // Only what had finished before this point is delivered now (as on the desktop).
  std::size_t count = im.ready.size();
  while (count-- > 0 && !im.ready.empty()) {
    Impl::Ready item = std::move(im.ready.front());
    im.ready.pop_front();
    if (item.cancelled) continue;
    httpcommon::traceAnswer(item.response, item.secret);
    // A completion that throws ends only itself; the answers after it are still delivered.
    if (item.done) safeCall("an HTTP request's completion", [&] { item.done(item.response); });
  }
  im.polling = false;
}

std::size_t HttpClient::inFlight() const {
  std::size_t n = impl_->live.size();
  for (const Impl::Ready& r : impl_->ready)
    if (!r.cancelled) ++n;
  return n;
}

// A page cannot wait inside a call: answers arrive between calls. This delivers what has
// arrived and tells whether that was enough.
bool HttpClient::pollUntil(const std::function<bool()>& done, double) {
  poll();
  return done && done();
}

HttpClient& http() {
  static HttpClient client;
  return client;
}

}  // namespace eng

// library.js hands over each answer: the status (0 when none arrived), the body and, when no
// answer arrived, why. The buffers are the page's to free.
extern "C" EMSCRIPTEN_KEEPALIVE void pairora_fetch_done(unsigned id, int status, char* body,
                                                        int bodyLength, char* error) {
  eng::HttpResponse response;
  response.status = status;
  if (body && bodyLength > 0) response.body.assign(body, static_cast<std::size_t>(bodyLength));
  if (error) response.error = error;
  if (status == 0 && response.error.empty()) response.error = "no answer";
  std::free(body);
  std::free(error);
  eng::arrived().emplace_back(id, std::move(response));
}

// How many requests wait for their answer or their completion (the driver waits for none).
extern "C" EMSCRIPTEN_KEEPALIVE int pairora_http_in_flight() {
  return static_cast<int>(eng::http().inFlight());
}
