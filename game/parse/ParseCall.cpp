#include "game/parse/ParseCall.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"
#include "game/parse/JsonText.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"

namespace pairora {

namespace {

// A last resort in real time, far beyond the 15-tick time-out, so a transfer never hangs on.
constexpr double TRANSFER_LIMIT_SECONDS = 120;

// A value as text (a query variable, an error's text): strings as they are, everything else as
// JSON text.
std::string textOf(const nlohmann::json& v) {
  return v.is_string() ? v.get<std::string>() : jsonText(v);
}

}  // namespace

ParseCall::ParseCall(ParseManager& manager, bool pooled)
    : manager_(manager),
      pooled_(pooled),
      timeout_(TICK_MS, TIMEOUT_TICKS),
      backoff_(RETRY_FIRST_DELAY_MS, 1) {
  timeout_.onComplete = [this] { onTimeout(); };
  backoff_.onTimer = [this] { send(); };
}

double ParseCall::retryDelayMs(int n) {
  double d = RETRY_FIRST_DELAY_MS;
  for (int i = 1; i < n && d < RETRY_MAX_DELAY_MS; ++i) d *= 2;
  return std::min(d, RETRY_MAX_DELAY_MS);
}

eng::HttpRequest ParseCall::prepared(const std::string& address, const std::string& method) {
  eng::HttpRequest request;
  request.method = method;
  request.url = manager_.url(address);
  // The keys, the session and the content type are the manager's shared headers (send()).
  std::string id = requestId_.empty() ? ParseIds::newRequestId() : std::move(requestId_);
  requestId_.clear();
  request.headers.push_back({REQUEST_ID_HEADER, std::move(id), false});
  request.timeoutSeconds = TRANSFER_LIMIT_SECONDS;
  return request;
}

void ParseCall::call(Completion completion, const std::string& address, const std::string& method,
                     const nlohmann::json& params, const nlohmann::json& where,
                     ParseFailFunc onFailure, Finished finished) {
  eng::HttpRequest request = prepared(address, method);
  nlohmann::json vars = params.is_object() ? params : nlohmann::json::object();
  if (!where.is_null()) vars["where"] = jsonText(where);
  if (method == "GET") {
    for (const auto& [name, value] : vars.items()) request.query.emplace_back(name, textOf(value));
  } else {
    request.body = jsonText(vars);
  }
  resend(std::move(request), address, std::move(completion), std::move(onFailure),
         std::move(finished));
}

void ParseCall::callWithBody(Completion completion, const std::string& address,
                             const std::string& method, std::string body, ParseFailFunc onFailure,
                             Finished finished) {
  eng::HttpRequest request = prepared(address, method);
  request.body = std::move(body);
  resend(std::move(request), address, std::move(completion), std::move(onFailure),
         std::move(finished));
}

void ParseCall::resend(eng::HttpRequest request, std::string address, Completion completion,
                       ParseFailFunc onFailure, Finished finished) {
  request_ = std::move(request);
  path_ = std::move(address);
  completion_ = std::move(completion);
  onFailure_ = std::move(onFailure);
  finished_ = std::move(finished);
  tries_ = 0;
  timeouts_ = 0;
  sessionRenewed_ = false;
  send();
}

void ParseCall::send() {
  backoff_.reset();
  ++tries_;
  manager_.applySession(request_, withSession_);
  timeout_.reset();
  timeout_.start();
  inFlight_ = eng::http().request(
      request_, [this](const eng::HttpResponse& response) { onAnswer(response); });
}

void ParseCall::onAnswer(const eng::HttpResponse& response) {
  timeout_.reset();
  if (response.status == 0) {
    retryLater(ParseFailure::Reason::Unreachable, 0, 0, response.error);
    return;
  }
  if (response.status == 404 && manager_.onHTTPStatus404Func) manager_.onHTTPStatus404Func();

  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  if (answer.is_discarded()) {
    fail({ParseFailure::Reason::NotJson, 0, response.status, "the answer is not JSON", {}, 0, {}});
    return;
  }
  // Parse errors carry "error" (and "code"); some internal errors carry "code" and "message"
  // with a failing status.
  const bool isError = answer.is_object() && (answer.contains("error") ||
                                              (response.status >= 400 && answer.contains("code")));
  if (isError) {
    // An error's code and text as far as they can be read: a code of another type is no code.
    JsonReader read(answer, "the error answer");
    const int code = read.integerOr("code", 0);
    const char* textKey = answer.contains("error") ? "error" : "message";
    const std::string text = answer.contains(textKey) ? textOf(answer[textKey]) : std::string();
    if (code == ParseCodes::INVALID_SESSION_TOKEN && withSession_ && !sessionRenewed_ &&
        manager_.renewsSessions()) {
      sessionRenewed_ = true;
      manager_.renewSession([this, text](bool renewed) {
        if (renewed) {
          send();
        } else {
          fail({ParseFailure::Reason::ErrorCode,
                ParseCodes::INVALID_SESSION_TOKEN,
                400,
                text,
                {},
                0,
                {}});
        }
      });
      return;
    }
    if (ParseCodes::retryHelps(code) || response.status == ParseCodes::TOO_MANY_REQUESTS_STATUS) {
      retryLater(ParseFailure::Reason::Overloaded, code, response.status, text);
    } else if (code == ParseCodes::OBJECT_NOT_FOUND) {
      finishWith(answer);
    } else {
      fail({ParseFailure::Reason::ErrorCode, code, response.status, text, {}, 0, {}});
    }
    return;
  }
  finishWith(answer);
}

void ParseCall::onTimeout() {
  inFlight_.reset();
  // Its process may have stopped with it: the same request (its id too) goes again at once, and
  // reaches a process that answers.
  if (timeouts_++ < TIMEOUT_RETRIES) {
    send();
    return;
  }
  fail({ParseFailure::Reason::TimedOut, 0, 0, "no answer in time", {}, 0, {}});
}

void ParseCall::retryLater(ParseFailure::Reason reason, int code, int status, std::string message) {
  if (tries_ > MAX_RETRIES) {
    fail({reason, code, status, std::move(message), {}, 0, {}});
    return;
  }
  backoff_.setDelay(retryDelayMs(tries_));
  backoff_.start();
}

void ParseCall::fail(ParseFailure failure) {
  failure.path = path_;
  failure.tries = tries_;
  ParseManager* manager = &manager_;
  failure.retry = [life = manager_.lifeline_.callback, manager, pooled = pooled_,
                   withSession = withSession_, request = request_, path = path_,
                   completion = completion_, onFailure = onFailure_, finished = finished_] {
    life([&] {
      ParseCall& c = pooled ? manager->pooledCall() : manager->freshCall();
      if (!withSession) c.withoutSession();
      c.resend(request, path, completion, onFailure, finished);
    });
  };
  ParseFailFunc own = std::move(onFailure_);
  end();  // may destroy this call
  manager->reportFailure(failure, own);
}

void ParseCall::finishWith(const nlohmann::json& answer) {
  Completion completion = std::move(completion_);
  ParseFailFunc own = std::move(onFailure_);
  std::string path = path_;
  const int tries = tries_;
  auto life = manager_.lifeline_.callback;
  ParseManager* manager = &manager_;
  end();  // may destroy this call
  if (!completion) return;
  // A completion that throws (an answer read in a way that cannot cope with it) fails the
  // request like an unusable answer: its failure handler hears of it, the game goes on.
  std::string thrown;
  try {
    completion(answer);
    return;
  } catch (const std::exception& e) {
    thrown = e.what();
  } catch (...) {
    thrown = "an exception";
  }
  life([&] {
    ParseFailure failure = ParseFailure::unusable("reading the answer failed: " + thrown, path);
    failure.tries = tries;
    manager->reportFailure(failure, own);
  });
}

void ParseCall::end() {
  timeout_.reset();
  backoff_.reset();
  completion_ = nullptr;
  onFailure_ = nullptr;
  Finished finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(*this);
}

}  // namespace pairora
