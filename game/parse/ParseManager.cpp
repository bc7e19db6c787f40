#include "game/parse/ParseManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/parse/ParseBatchHelper.h"

namespace pairora {

namespace {

std::unique_ptr<ParseManager>& shared() {
  static std::unique_ptr<ParseManager> manager;
  return manager;
}

bool holds(const LoggableList& list, const LoggablePtr& record) {
  return std::find(list.begin(), list.end(), record) != list.end();
}

void drop(LoggableList& list, const LoggablePtr& record) {
  auto it = std::find(list.begin(), list.end(), record);
  if (it != list.end()) list.erase(it);
}

template <typename T>
std::vector<T> take(std::vector<T>& list) {
  std::vector<T> out;
  out.swap(list);
  return out;
}

// Runs the completions of the hand-ins in order.
void complete(const std::vector<ParseManager::SaveCompletion>& completions) {
  for (const auto& c : completions)
    if (c) c();
}

}  // namespace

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
      debounce_(DEBOUNCE_MS, 1) {
  while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
  pool_.push_back(std::make_unique<ParseCall>(*this, true));
  debounce_.onTimer = [this] { onDebounce(); };
}

ParseManager::~ParseManager() {
  *alive_ = false;
  // Calls cancel their transfers as they go.
  active_.clear();
  pool_.clear();
}

std::vector<eng::HttpHeader> ParseManager::headers() const {
  std::vector<eng::HttpHeader> h{
      {"X-Parse-Application-Id", applicationId_, true},
      {"X-Parse-REST-API-Key", restApiKey_, true},
  };
  if (!sessionToken_.empty()) h.push_back({"X-Parse-Session-Token", sessionToken_, true});
  return h;
}

std::string ParseManager::url(const std::string& path) const { return endpoint_ + path; }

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
  pool_.clear();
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
                               const nlohmann::json& where, ParseFailFunc onFailure) {
  freshCall().call(std::move(completion), address, method, params, where, std::move(onFailure),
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

void ParseManager::findAll(ListCompletion completion, const std::string& className,
                           const nlohmann::json& addedParams, const nlohmann::json& where,
                           ParseFailFunc onFailure) {
  findPage(std::make_shared<nlohmann::json>(nlohmann::json::array()), 0, std::move(completion),
           className, addedParams, where, std::move(onFailure));
}

void ParseManager::findPage(std::shared_ptr<nlohmann::json> gathered, int skip,
                            ListCompletion completion, std::string className,
                            nlohmann::json addedParams, nlohmann::json where,
                            ParseFailFunc onFailure) {
  nlohmann::json params = {{"limit", PARSE_GET_LIMIT}, {"skip", skip}};
  if (addedParams.is_object())
    for (const auto& [k, v] : addedParams.items()) params[k] = v;
  auto next = [this, gathered, skip, completion, className, addedParams, where,
               onFailure](const nlohmann::json& answer) {
    std::size_t count = 0;
    if (answer.is_object() && answer.contains("results") && answer["results"].is_array()) {
      const auto& results = answer["results"];
      count = results.size();
      for (const auto& o : results) gathered->push_back(o);
    }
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
                                 const nlohmann::json& params, ParseFailFunc onFailure) {
  executeCall(std::move(completion), PARSE_CLOUD_CODE + functionName, "POST", params,
              nlohmann::json::object(), std::move(onFailure));
}

void ParseManager::batch(Completion completion, const nlohmann::json& requests,
                         ParseFailFunc onFailure) {
  pooledCall().call(std::move(completion), PARSE_BATCH_API, "POST", {{"requests", requests}},
                    nlohmann::json::object(), std::move(onFailure),
                    [this](ParseCall& c) { release(c, true); });
}

// ---- the save queue ----

void ParseManager::applyLoggables(SaveCompletion completion, LoggableList&& records,
                                  ParseFailFunc onFailure) {
  LoggableList list = std::move(records);
  applyLoggables(std::move(completion), list, std::move(onFailure));
}

void ParseManager::applyLoggables(SaveCompletion completion, LoggableList& records,
                                  ParseFailFunc onFailure) {
  LoggableList list = take(records);
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  if (completion) {
    queueLoggables(std::move(list), {Handin{std::move(completion), std::move(onFailure)}});
    return;
  }
  debounce_.reset();
  debounce_.start();
  for (auto& r : list)
    if (!holds(loggables_, r)) loggables_.push_back(r);
  if (onFailure) debounced_.push_back(Handin{nullptr, std::move(onFailure)});
}

void ParseManager::onDebounce() {
  LoggableList list = take(loggables_);
  HandinList handins = take(debounced_);
  if (list.empty()) return;
  queueLoggables(std::move(list), std::move(handins));
}

void ParseManager::queueLoggables(LoggableList records, HandinList handins) {
  for (auto& r : records) {
    if (holds(pending_, r)) continue;
    if (holds(executing_, r)) {
      pending_.push_back(r);
    } else if (!holds(willExecute_, r)) {
      willExecute_.push_back(r);
      executing_.push_back(r);
    }
  }
  if (!willExecute_.empty()) {
    executeLoggable(std::move(handins));
  } else {
    for (auto& h : handins)
      if (h.completion || h.onFailure) waitingCompletions_.push_back(std::move(h));
  }
}

void ParseManager::executeLoggable(HandinList handins) {
  LoggableList records = take(willExecute_);
  nlohmann::json requests = nlohmann::json::array();
  for (const auto& r : records)
    requests.push_back(ParseBatchHelper::convertLogToBatchObj(*r).toObj());

  auto shared = std::make_shared<HandinList>(std::move(handins));
  auto onAnswer = [this, records, shared, requests](const nlohmann::json& answer) {
    if (!answer.is_array()) {
      ParseFailure failure{ParseFailure::Reason::UnexpectedAnswer,
                           0,
                           200,
                           "the batch answer is not a list",
                           PARSE_BATCH_API,
                           1,
                           {}};
      failSave(records, std::move(*shared), std::move(failure));
      return;
    }
    ParseBatchHelper::applyResults(records, answer);
    ParseBatchHelper::applyStored(records, requests, answer);
    for (const auto& r : records) drop(executing_, r);
    if (!pending_.empty()) {
      LoggableList deferred = take(pending_);
      HandinList chain = std::move(*shared);
      for (auto& h : take(waitingCompletions_)) chain.push_back(std::move(h));
      queueLoggables(std::move(deferred), std::move(chain));
      return;
    }
    std::vector<SaveCompletion> completions;
    for (auto& h : *shared) completions.push_back(std::move(h.completion));
    for (auto& h : take(waitingCompletions_)) completions.push_back(std::move(h.completion));
    complete(completions);
  };
  auto onFailure = [this, records, shared](const ParseFailure& failure) {
    failSave(records, std::move(*shared), failure);
  };
  batch(std::move(onAnswer), requests, std::move(onFailure));
}

void ParseManager::failSave(const LoggableList& records, HandinList handins, ParseFailure failure) {
  // Release everything the failed batch held up, so later saves are not deferred behind it.
  for (const auto& r : records) drop(executing_, r);
  LoggableList again = records;
  for (auto& r : take(pending_))
    if (!holds(again, r)) again.push_back(r);
  for (auto& h : take(waitingCompletions_)) handins.push_back(std::move(h));

  // The retry saves the same records, whole, for the same hand-ins.
  std::weak_ptr<bool> alive = alive_;
  failure.retry = [this, alive, again, handins] {
    auto a = alive.lock();
    if (!a || !*a) return;
    queueLoggables(again, handins);
  };
  bool told = false;
  for (const auto& h : handins) {
    if (!h.onFailure) continue;
    h.onFailure(failure);
    told = true;
  }
  if (!told && onFailFunc) onFailFunc(failure);
}

}  // namespace pairora
