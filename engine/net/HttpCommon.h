#pragma once
// What every transport of eng::HttpClient shares (libcurl on the desktop, the browser's fetch in
// a web page): the checks a request must pass before it is sent, its address with the query,
// and the driver trace of requests and answers. Internal to engine/net.
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpClient.h"

namespace eng::httpcommon {

// The method in capitals; GET when empty.
std::string method(const HttpRequest& request);
// The address with the query variables appended, form-encoded.
std::string fullUrl(const HttpRequest& request);

// Why the request cannot be sent (not an http or https address, an invalid method or header);
// empty when it can. The shared headers are checked by the caller (once per list).
std::string problem(const std::string& method, const std::string& url,
                    const std::vector<HttpHeader>& headers);
bool validHeader(const HttpHeader& header);
// Whether `headers` has a header of that name (names compare without case).
bool names(const std::vector<HttpHeader>& headers, std::string_view name);

// The driver trace's "http" event for a request about to go (only when the trace is on).
void traceRequest(const HttpRequest& request, const std::string& method, const std::string& url);
// The "http-answer" event of a completion about to run (only when the trace is on).
void traceAnswer(const HttpResponse& response, bool secret);

}  // namespace eng::httpcommon
