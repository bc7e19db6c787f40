#pragma once
// One backend request in flight: its prepared HTTP request, its completion, its time-out and its
// retries. Codes 155 (request limit) and 1 (internal error) and transport failures are retried
// with exponential back-off (0.5 s doubling, at most 8 s apart, at most MAX_RETRIES times); every
// try has its own time-out of TIMEOUT_TICKS ticks of 1 s, and a try that timed out (held by a
// server process that stopped) is sent again at once, TIMEOUT_RETRIES times. Whatever ends a
// request without a usable answer is handed to the failure handler; the completion then does not
// run.
//
// The time-out outlasts the slowest answer of a loaded backend: the load benchmark's slowest save
// (bench/parse/load.sh, save_max_ms) was 3.2 s with 1000 players saving back to back on one
// server process (1.1 s on four), so 5 s leaves room and a request lost in a stopped process
// costs the player about 5 s before its retry reaches another.
//
// A request refused for its session (code 209) waits while the manager signs the player in
// again, then is sent once more with the new session; every try carries the manager's session
// of the moment. An answer of the backend's rate limit (HTTP 429) is retried like an overload.
//
// Every request carries a request id (X-Parse-Request-Id) of its own. Its retries, the back-off
// ones and the failure's retry action, send the same request with the same id, so a backend that
// deduplicates by request id does a write once however often it arrives.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/time/Timer.h"
#include "game/parse/ParseFailure.h"

namespace pairora {

class ParseManager;

class ParseCall {
 public:
  using Completion = std::function<void(const nlohmann::json&)>;
  // Called once the request has ended, answered or failed (the pool takes its calls back here).
  using Finished = std::function<void(ParseCall&)>;

  static constexpr const char* REQUEST_ID_HEADER = "X-Parse-Request-Id";
  static constexpr int TIMEOUT_TICKS = 5;
  static constexpr int TIMEOUT_RETRIES = 1;
  static constexpr double TICK_MS = 1000;
  static constexpr double RETRY_FIRST_DELAY_MS = 500;
  static constexpr double RETRY_MAX_DELAY_MS = 8000;
  static constexpr int MAX_RETRIES = 6;

  // A pooled call serves batches and goes back to the pool when its request ends.
  ParseCall(ParseManager& manager, bool pooled);
  ParseCall(const ParseCall&) = delete;
  ParseCall& operator=(const ParseCall&) = delete;
  // Cancels a request in flight; neither its completion nor its failure handler runs.
  ~ParseCall() = default;

  // Prepares and sends a new request. address is a path on the endpoint
  // ("/1/classes/FacebookMe"); params go into the query for GET and into the JSON body
  // otherwise; a where object (any object, the empty one included) adds the parameter "where"
  // as JSON text.
  void call(Completion completion, const std::string& address, const std::string& method,
            const nlohmann::json& params, const nlohmann::json& where, ParseFailFunc onFailure = {},
            Finished finished = {});
  // Prepares and sends a new request whose JSON body the caller wrote (a batch, built once).
  void callWithBody(Completion completion, const std::string& address, const std::string& method,
                    std::string body, ParseFailFunc onFailure = {}, Finished finished = {});
  // The request goes without a session (a sign-in); set before call().
  void withoutSession() { withSession_ = false; }
  // The request carries this request id instead of a new one (an operation the player tries
  // again: the backend answers an id it has seen with its first answer); set before call().
  void withRequestId(std::string id) { requestId_ = std::move(id); }
  // Sends a request prepared before (a retry), request id included.
  void resend(eng::HttpRequest request, std::string address, Completion completion,
              ParseFailFunc onFailure, Finished finished);

  // The delay before retry number n (1 for the first retry).
  static double retryDelayMs(int n);

 private:
  eng::HttpRequest prepared(const std::string& address, const std::string& method);
  void send();
  void onAnswer(const eng::HttpResponse& response);
  void onTimeout();
  void retryLater(ParseFailure::Reason reason, int code, int status, std::string message);
  void fail(ParseFailure failure);
  void finishWith(const nlohmann::json& answer);
  void end();

  ParseManager& manager_;
  bool pooled_;
  eng::HttpRequest request_;
  std::string path_;
  Completion completion_;
  ParseFailFunc onFailure_;
  Finished finished_;
  eng::Timer timeout_;
  eng::Timer backoff_;
  int tries_ = 0;
  int timeouts_ = 0;             // tries of this request that timed out
  bool sessionRenewed_ = false;  // this request waited for a new session once already
  bool withSession_ = true;
  std::string requestId_;  // the next request's id, when the caller chose it
  // The transfer in flight; ending it (or the call) cancels it.
  eng::Connection inFlight_;
};

}  // namespace pairora
