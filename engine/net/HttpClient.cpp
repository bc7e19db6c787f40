#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/SafeCall.h"
#include "engine/net/HttpCommon.h"

namespace eng {
namespace {

constexpr long kConnectTimeoutMs = 30000;

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "Name;" is curl's way of sending a header with an empty value.
std::string headerLine(const HttpHeader& h) {
  return h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
}

// The lines every request gets unless its caller sends its own: never changed, so the transfers
// point at them instead of copying them.
std::string& noCacheLine() {
  static std::string line = "Cache-Control: no-cache";
  return line;
}
std::string& noPragmaLine() {
  static std::string line = "Pragma: no-cache";
  return line;
}
// No "Expect: 100-continue" round trip before larger bodies.
std::string& noExpectLine() {
  static std::string line = "Expect:";
  return line;
}

// The options every request of this client has alike, set once for each handle.
void setCommonOptions(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
}

// Lays the header lines out as the list curl reads, without copying them: the shared lines, the
// request's own, then the fixed ones the caller did not send itself.
void linkHeaders(std::vector<curl_slist>& nodes, std::vector<std::string>* shared,
                 std::vector<std::string>& own, bool cacheControl, bool pragma) {
  const std::size_t count =
      (shared ? shared->size() : 0) + own.size() + (cacheControl ? 0 : 1) + (pragma ? 0 : 1) + 1;
  nodes.assign(count, curl_slist{});
  std::size_t i = 0;
  auto add = [&](std::string& line) {
    nodes[i].data = line.data();
    nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    ++i;
  };
  if (shared)
    for (std::string& line : *shared) add(line);
  for (std::string& line : own) add(line);
  if (!cacheControl) add(noCacheLine());
  if (!pragma) add(noPragmaLine());
  add(noExpectLine());
}

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

struct HttpHeaderList::Prepared {
  bool valid = true;
  bool namesCacheControl = false;
  bool namesPragma = false;
  std::vector<std::string> lines;
};

HttpHeaderList::HttpHeaderList(std::vector<HttpHeader> headers)
    : headers_(std::move(headers)), prepared_(std::make_unique<Prepared>()) {
  for (const HttpHeader& h : headers_) {
    prepared_->valid = prepared_->valid && httpcommon::validHeader(h);
    prepared_->lines.push_back(headerLine(h));
  }
  prepared_->namesCacheControl = httpcommon::names(headers_, "Cache-Control");
  prepared_->namesPragma = httpcommon::names(headers_, "Pragma");
}

HttpHeaderList::~HttpHeaderList() = default;

struct HttpClient::Impl {
  struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    // The header list curl reads: nodes over the shared lines (kept alive here), the request's
    // own lines and the fixed ones, in that order.
    std::shared_ptr<const HttpHeaderList> sharedHeaders;
    std::vector<std::string> ownLines;
    std::vector<curl_slist> headerNodes;
    std::string requestBody;
    std::string responseBody;
    Completion done;
    bool secret = false;
    char error[CURL_ERROR_SIZE] = {};
  };
  // A finished request whose completion has not run yet.
  struct Ready {
    RequestId id = 0;
    Completion done;
    HttpResponse response;
    bool cancelled = false;
    bool secret = false;
  };

  // Finished transfers leave their handles here for the next requests: a handle keeps its
  // buffers, and the multi handle keeps the connections (kept alive by the server) for any of
  // them, so a request to the same server reuses both.
  static constexpr std::size_t kIdleHandles = 8;

  CURLM* multi = nullptr;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> live;
  std::deque<Ready> ready;  // refused at send, or finished in this poll
  std::vector<CURL*> idle;
  RequestId next = 1;
  bool polling = false;

  Impl() {
    globalInit();
    multi = curl_multi_init();
  }
  ~Impl() {
    for (auto& [id, t] : live) drop(*t);
    for (CURL* easy : idle) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }

  // A handle with the common options set. A reused one keeps its last request's options: send()
  // sets or undoes every other option each time, so no reset is needed between requests.
  CURL* handle() {
    if (idle.empty()) {
      CURL* easy = curl_easy_init();
      if (easy) setCommonOptions(easy);
      return easy;
    }
    CURL* easy = idle.back();
    idle.pop_back();
    return easy;
  }

  void drop(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      if (idle.size() < kIdleHandles) {
        // Nothing of the finished transfer may be read by the handle once it is gone.
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, nullptr);
        idle.push_back(t.easy);
      } else {
        curl_easy_cleanup(t.easy);
      }
      t.easy = nullptr;
    }
    t.headerNodes.clear();
    t.ownLines.clear();
    t.sharedHeaders.reset();
  }

  void refuse(RequestId id, Completion done, std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    ready.push_back({id, std::move(done), std::move(r), false, false});
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion done) {
  Impl& im = *impl_;
  const RequestId id = im.next++;

  const std::string method = httpcommon::method(request);
  const std::string url = httpcommon::fullUrl(request);
  httpcommon::traceRequest(request, method, url);

  if (!im.multi) {
    im.refuse(id, std::move(done), "the HTTP library could not be started");
    return id;
  }
  if (std::string why = httpcommon::problem(method, url, {}); !why.empty()) {
    im.refuse(id, std::move(done), std::move(why));
    return id;
  }

  auto t = std::make_unique<Impl::Transfer>();
  t->id = id;
  t->done = std::move(done);
  t->secret = request.secret;
  t->requestBody = std::move(request.body);

  HttpHeaderList::Prepared* shared =
      request.sharedHeaders ? request.sharedHeaders->prepared_.get() : nullptr;
  const bool headersValid =
      (!shared || shared->valid) &&
      std::all_of(request.headers.begin(), request.headers.end(), httpcommon::validHeader);
  if (!headersValid) {
    im.refuse(id, std::move(t->done), "invalid header");
    return id;
  }
  t->ownLines.reserve(request.headers.size());
  for (const HttpHeader& h : request.headers) t->ownLines.push_back(headerLine(h));
  const bool cacheControl =
      (shared && shared->namesCacheControl) || httpcommon::names(request.headers, "Cache-Control");
  const bool pragma =
      (shared && shared->namesPragma) || httpcommon::names(request.headers, "Pragma");
  t->sharedHeaders = std::move(request.sharedHeaders);
  linkHeaders(t->headerNodes, shared ? &shared->lines : nullptr, t->ownLines, cacheControl, pragma);

  CURL* easy = im.handle();
  if (!easy) {
    im.refuse(id, std::move(t->done), "could not start a transfer");
    im.drop(*t);
    return id;
  }
  t->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(
      easy, CURLOPT_TIMEOUT_MS,
      request.timeoutSeconds > 0 ? static_cast<long>(request.timeoutSeconds * 1000) : 0L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerNodes.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->responseBody);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

  // The method of the handle's last request is undone first: a plain GET without a body.
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    if (method != "POST" && t->requestBody.empty()) {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(t->requestBody.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.data());
      if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
  }

  // Adding only queues the transfer; nothing runs (and no completion can) before poll().
  if (curl_multi_add_handle(im.multi, easy) != CURLM_OK) {
    im.refuse(id, std::move(t->done), "could not queue the transfer");
    curl_easy_cleanup(easy);
    t->easy = nullptr;
    im.drop(*t);
    return id;
  }
  im.live.emplace(id, std::move(t));
  return id;
}

void HttpClient::cancel(RequestId id) {
  Impl& im = *impl_;
  if (auto it = im.live.find(id); it != im.live.end()) {
    im.drop(*it->second);
    im.live.erase(it);
    return;
  }
  for (Impl::Ready& r : im.ready)
    if (r.id == id) r.cancelled = true;
}

void HttpClient::poll() {
  Impl& im = *impl_;
  if (im.polling) return;  // a completion that polls again gets nothing new
  im.polling = true;

  if (im.multi && !im.live.empty()) {
    int running = 0;
    curl_multi_perform(im.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(im.multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Impl::Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      HttpResponse r;
      if (msg->data.result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.body = std::move(t->responseBody);
      } else {
        r.error = t->error[0] ? t->error : curl_easy_strerror(msg->data.result);
      }
      const RequestId id = t->id;
      const bool secret = t->secret;
      Completion done = std::move(t->done);
      im.drop(*t);
      im.live.erase(id);
      im.ready.push_back({id, std::move(done), std::move(r), false, secret});
    }
  }

  // Completions run after the transfer bookkeeping, so they may send or cancel freely. Only
  // what had finished before this point is delivered now: a completion that sends again at
  // once (a retry) is answered by a later poll, never in a loop here.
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

bool HttpClient::pollUntil(const std::function<bool()>& done, double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
  for (;;) {
    poll();
    if (done && done()) return true;
    if (Clock::now() >= deadline) return false;
    if (impl_->multi) curl_multi_poll(impl_->multi, nullptr, 0, 10, nullptr);
  }
}

HttpClient& http() {
  static HttpClient client;
  return client;
}

}  // namespace eng
