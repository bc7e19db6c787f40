#include "game/parse/ParseManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/core/object/JsonReader.h"
#include "game/parse/JsonText.h"

namespace pairora {

namespace {

std::unique_ptr<ParseManager>& shared() {
  static std::unique_ptr<ParseManager> manager;
  return manager;
}

}  // namespace

// Sends the save queue's batches through the manager's call pool.
class ParseManager::QueueClient : public BatchClient {
 public:
  explicit QueueClient(ParseManager& manager) : manager_(manager) {}
  void sendBatch(const nlohmann::json& requests, Answer answered, ParseFailFunc failed) override {
    manager_.batch(std::move(answered), requests, std::move(failed));
  }
  void reportUnhandled(const ParseFailure& failure) override {
    if (manager_.onFailFunc) manager_.onFailFunc(failure);
  }

 private:
  ParseManager& manager_;
};

const nlohmann::json& ParseManager::none() {
  static const nlohmann::json null;
  return null;
}

ParseManager& ParseManager::make(std::string endpoint, std::string applicationId,
                                 std::string restApiKey, std::string sessionToken,
                                 ParseFailFunc onFailFunc) {
  if (!shared()) {
    shared() = std::make_unique<ParseManager>(std::move(endpoint), std::move(applicationId),
                                              std::move(restApiKey), std::move(sessionToken),
                                              std::move(onFailFunc));
  }
  return *shared();
}

ParseManager* ParseManager::current() { return shared().get(); }

void ParseManager::destroy() { shared().reset(); }

ParseManager::ParseManager(std::string endpoint, std::string applicationId, std::string restApiKey,
                           std::string sessionToken, ParseFailFunc onFail)
    : onFailFunc(std::move(onFail)),
      endpoint_(std::move(endpoint)),
      applicationId_(std::move(applicationId)),
      restApiKey_(std::move(restApiKey)),
      sessionToken_(std::move(sessionToken)),
      queueClient_(std::make_shared<QueueClient>(*this)),
      saveQueue_(std::make_shared<SaveQueue>(queueClient_)) {
  while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
  makeHeaders();
  pool_.push_back(std::make_unique<ParseCall>(*this, true));
}

ParseManager::~ParseManager() {
  lifeline_.connection.reset();
  // Calls cancel their transfers as they go.
  active_.clear();
  pool_.clear();
}

void ParseManager::makeHeaders() {
  auto list = [this](bool withSession) {
    std::vector<eng::HttpHeader> h{
        {"X-Parse-Application-Id", applicationId_, true},
        {"X-Parse-REST-API-Key", restApiKey_, true},
    };
    if (withSession) h.push_back({SESSION_HEADER, sessionToken_, true});
    h.push_back({"Content-Type", "application/json", false});
    return std::make_shared<const eng::HttpHeaderList>(std::move(h));
  };
  keyHeaders_ = list(false);
  sessionHeaders_ = sessionToken_.empty() ? keyHeaders_ : list(true);
}

std::string ParseManager::url(const std::string& path) const { return endpoint_ + path; }

void ParseManager::applySession(eng::HttpRequest& request, bool withSession) const {
  request.sharedHeaders = withSession ? sessionHeaders_ : keyHeaders_;
}

void ParseManager::renewSession(std::function<void(bool)> then) {
  waitingForSession_.push_back(std::move(then));
  if (renewing_) return;
  renewing_ = true;
  renewer_([life = lifeline_.callback, this](const std::optional<std::string>& token) {
    life([&] {
      if (!renewing_) return;  // answered twice
      renewing_ = false;
      if (token) setSessionToken(*token);
      // Taken out first: a request sent again may be refused and wait anew.
      auto waiting = std::move(waitingForSession_);
      waitingForSession_.clear();
      for (auto& w : waiting) w(token.has_value());
    });
  });
}

void ParseManager::reportFailure(const ParseFailure& failure, const ParseFailFunc& own) {
  eng::log::warn(failure.describe());
  if (own) {
    own(failure);
  } else if (onFailFunc) {
    onFailFunc(failure);
  }
}

void ParseManager::setSessionToken(const std::string& token) {
  sessionToken_ = token;
  makeHeaders();
  // Calls in flight stay with their requests; the pool starts afresh with one call.
  pool_.clear();
  pool_.push_back(std::make_unique<ParseCall>(*this, true));
}

// ---- calls ----

ParseCall& ParseManager::freshCall() {
  active_.push_back(std::make_unique<ParseCall>(*this, false));
  return *active_.back();
}

ParseCall& ParseManager::pooledCall() {
  std::unique_ptr<ParseCall> call;
  if (!pool_.empty()) {
    call = std::move(pool_.front());
    pool_.pop_front();
  } else {
    call = std::make_unique<ParseCall>(*this, true);
  }
  active_.push_back(std::move(call));
  return *active_.back();
}

void ParseManager::release(ParseCall& call, bool toPool) {
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&call](const auto& p) { return p.get() == &call; });
  if (it == active_.end()) return;
  std::unique_ptr<ParseCall> owned = std::move(*it);
  active_.erase(it);
  if (toPool) pool_.push_back(std::move(owned));
  // A fresh call is dropped here; it is inside its own handler, which touches nothing after.
}

void ParseManager::executeCall(Completion completion, const std::string& address,
                               const std::string& method, const nlohmann::json& params,
                               const nlohmann::json& where, ParseFailFunc onFailure,
                               std::string requestId) {
  ParseCall& call = freshCall();
  if (!requestId.empty()) call.withRequestId(std::move(requestId));
  call.call(std::move(completion), address, method, params, where, std::move(onFailure),
            [this](ParseCall& c) { release(c, false); });
}

void ParseManager::findByID(Completion completion, const std::string& className,
                            const std::string& id, ParseFailFunc onFailure) {
  executeCall(std::move(completion), PARSE_API + className + "/" + id, "GET", nullptr, nullptr,
              std::move(onFailure));
}

void ParseManager::find(Completion completion, const std::string& className,
                        const nlohmann::json& params, const nlohmann::json& where,
                        ParseFailFunc onFailure) {
  executeCall(std::move(completion), PARSE_API + className, "GET", params, where,
              std::move(onFailure));
}

void ParseManager::findAll(const ListCompletion& completion, const std::string& className,
                           const nlohmann::json& addedParams, const nlohmann::json& where,
                           const ParseFailFunc& onFailure) {
  findPage(std::make_shared<nlohmann::json>(nlohmann::json::array()), 0, completion, className,
           addedParams, where, onFailure);
}

void ParseManager::findPage(const std::shared_ptr<nlohmann::json>& gathered, int skip,
                            const ListCompletion& completion, const std::string& className,
                            const nlohmann::json& addedParams, const nlohmann::json& where,
                            const ParseFailFunc& onFailure) {
  nlohmann::json params = {{"limit", PARSE_GET_LIMIT}, {"skip", skip}};
  if (addedParams.is_object())
    for (const auto& [k, v] : addedParams.items()) params[k] = v;
  auto next = [this, gathered, skip, completion, className, addedParams, where,
               onFailure](const nlohmann::json& answer) {
    // A page that is not a list of results ends the query as a failure, not as its last page.
    JsonReader read(answer, "a query page");
    const std::vector<JsonReader> results = read.list("results");
    if (!read.ok()) {
      return reportFailure(ParseFailure::unusable(read.failure(), PARSE_API + className),
                           onFailure);
    }
    const std::size_t count = results.size();
    for (const JsonReader& o : results) gathered->push_back(o.json());
    if (count == static_cast<std::size_t>(PARSE_GET_LIMIT)) {
      findPage(gathered, skip + PARSE_GET_LIMIT, completion, className, addedParams, where,
               onFailure);
    } else if (completion) {
      completion(*gathered);
    }
  };
  find(std::move(next), className, params, where, onFailure);
}

void ParseManager::callCloudFunc(Completion completion, const std::string& functionName,
                                 const nlohmann::json& params, ParseFailFunc onFailure,
                                 std::string requestId) {
  executeCall(std::move(completion), PARSE_CLOUD_CODE + functionName, "POST", params,
              nlohmann::json::object(), std::move(onFailure), std::move(requestId));
}

void ParseManager::signIn(Completion completion, const nlohmann::json& authData,
                          ParseFailFunc onFailure) {
  ParseCall& call = freshCall();
  call.withoutSession();
  call.call(std::move(completion), SIGN_IN_PATH, "POST", {{"authData", authData}}, nullptr,
            std::move(onFailure), [this](ParseCall& c) { release(c, false); });
}

void ParseManager::batch(Completion completion, const nlohmann::json& requests,
                         ParseFailFunc onFailure) {
  // The text of {"requests": requests, "where": "{}"} (what call() makes of the parameters and
  // an empty where), written straight from the operations instead of from a copy of them.
  std::string body = R"({"requests":)";
  appendJsonText(body, requests);
  body += R"(,"where":"{}"})";
  pooledCall().callWithBody(std::move(completion), PARSE_BATCH_API, "POST", std::move(body),
                            std::move(onFailure), [this](ParseCall& c) { release(c, true); });
}

// ---- the save queue ----

void ParseManager::applyLoggables(SaveCompletion completion, LoggableList& records,
                                  ParseFailFunc onFailure) {
  saveQueue_->applyLoggables(std::move(completion), records, std::move(onFailure));
}

void ParseManager::applyLoggables(SaveCompletion completion, LoggableList&& records,
                                  ParseFailFunc onFailure) {
  saveQueue_->applyLoggables(std::move(completion), records, std::move(onFailure));
}

}  // namespace pairora
