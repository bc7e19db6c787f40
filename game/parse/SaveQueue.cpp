#include "game/parse/SaveQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "game/core/object/JsonReader.h"
#include "game/parse/ParseBatchHelper.h"
#include "game/parse/ParseCall.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"

namespace pairora {

namespace {

bool holds(const LoggableList& list, const LoggablePtr& record) {
  return std::find(list.begin(), list.end(), record) != list.end();
}

void addOnce(LoggableList& list, const LoggablePtr& record) {
  if (!holds(list, record)) list.push_back(record);
}

template <typename T>
std::vector<T> take(std::vector<T>& list) {
  std::vector<T> out;
  out.swap(list);
  return out;
}

ParseFailure batchFailure(ParseFailure::Reason reason, int code, std::string message, int tries) {
  return {reason, code, 200, std::move(message), ParseManager::PARSE_BATCH_API, tries, {}};
}

}  // namespace

// One batch request of the queue: its records and operations in order, the hand-ins waiting for
// it, and how many times this save has been sent.
struct SaveQueue::Batch {
  LoggableList records;
  nlohmann::json requests = nlohmann::json::array();
  HandinList handins;
  int tries = 1;
};

SaveQueue::SaveQueue(std::weak_ptr<BatchClient> client)
    : client_(std::move(client)), debounce_(DEBOUNCE_MS, 1) {
  debounce_.onTimer = [this] { onDebounce(); };
}

// ---- the records' states ----

SaveQueue::Entry* SaveQueue::find(const LoggablePtr& record) {
  for (auto& e : entries_)
    if (e.record == record) return &e;
  return nullptr;
}

const SaveQueue::Entry* SaveQueue::find(const LoggablePtr& record) const {
  for (const auto& e : entries_)
    if (e.record == record) return &e;
  return nullptr;
}

SaveQueue::Entry& SaveQueue::track(const LoggablePtr& record) {
  if (Entry* e = find(record)) return *e;
  entries_.push_back(Entry{record, SaveState::Idle, false});
  return entries_.back();
}

void SaveQueue::prune() {
  std::erase_if(entries_, [](const Entry& e) { return e.state == SaveState::Idle && !e.gathered; });
}

SaveState SaveQueue::stateOf(const LoggablePtr& record) const {
  const Entry* e = find(record);
  return e ? e->state : SaveState::Idle;
}

bool SaveQueue::isGathered(const LoggablePtr& record) const {
  const Entry* e = find(record);
  return e && e->gathered;
}

LoggableList SaveQueue::executingLoggables() const {
  LoggableList out;
  for (const auto& e : entries_)
    if (e.state != SaveState::Idle) out.push_back(e.record);
  return out;
}

LoggableList SaveQueue::pendingLoggables() const {
  LoggableList out;
  for (const auto& e : entries_)
    if (e.state == SaveState::SendingThenAgain) out.push_back(e.record);
  return out;
}

LoggableList SaveQueue::loggables() const {
  LoggableList out;
  for (const auto& e : entries_)
    if (e.gathered) out.push_back(e.record);
  return out;
}

const std::string& SaveQueue::proposedId(const LoggablePtr& record) {
  auto it = proposedIds_.find(record);
  if (it != proposedIds_.end()) return it->second;
  std::erase_if(proposedIds_, [](const auto& p) { return p.first.expired(); });
  return proposedIds_.emplace(record, ParseIds::newObjectId()).first->second;
}

// ---- handing in ----

void SaveQueue::applyLoggables(SaveCompletion completion, LoggableList&& records,
                               ParseFailFunc onFailure) {
  LoggableList list = std::move(records);
  applyLoggables(std::move(completion), list, std::move(onFailure));
}

void SaveQueue::applyLoggables(SaveCompletion completion, LoggableList& records,
                               ParseFailFunc onFailure) {
  LoggableList list = take(records);
  std::erase(list, nullptr);
  if (completion) {
    queueLoggables(list, {Handin{std::move(completion), std::move(onFailure)}});
    return;
  }
  debounce_.reset();
  debounce_.start();
  for (auto& r : list) track(r).gathered = true;
  if (onFailure) debounced_.push_back(Handin{nullptr, std::move(onFailure)});
}

void SaveQueue::onDebounce() {
  LoggableList list;
  for (auto& e : entries_) {
    if (!e.gathered) continue;
    e.gathered = false;
    list.push_back(e.record);
  }
  HandinList handins = take(debounced_);
  prune();
  if (list.empty()) return;
  queueLoggables(list, std::move(handins));
}

void SaveQueue::queueLoggables(const LoggableList& records, HandinList handins) {
  LoggableList next;
  for (auto& r : records) {
    Entry& e = track(r);
    if (e.state == SaveState::Sending) {
      e.state = SaveState::SendingThenAgain;
    } else if (e.state == SaveState::Idle) {
      e.state = SaveState::Sending;
      next.push_back(r);
    }
  }
  if (!next.empty()) {
    executeLoggable(std::move(next), std::move(handins), 1);
  } else {
    for (auto& h : handins)
      if (h.completion || h.onFailure) waiting_.push_back(std::move(h));
  }
}

// ---- sending and reading the answer ----

void SaveQueue::executeLoggable(LoggableList records, HandinList handins, int tries) {
  auto batch = std::make_shared<Batch>();
  batch->records = std::move(records);
  batch->handins = std::move(handins);
  batch->tries = tries;
  for (const auto& r : batch->records) {
    nlohmann::json op = ParseBatchHelper::convertLogToBatchObj(*r).toObj();
    if (op["method"] == ParseBatchObject::POST) op["body"]["objectId"] = proposedId(r);
    batch->requests.push_back(std::move(op));
  }

  auto client = client_.lock();
  if (!client) {
    ParseFailure failure =
        batchFailure(ParseFailure::Reason::Unreachable, 0, "no backend client", 0);
    failure.status = 0;
    eng::log::warn(failure.describe());
    failSave(batch->records, batch->records, std::move(batch->handins), std::move(failure));
    return;
  }
  client->sendBatch(
      batch->requests,
      [life = lifeline_.callback, this, batch](const nlohmann::json& answer) {
        life([&] { onAnswer(batch, answer); });
      },
      [life = lifeline_.callback, this, batch](const ParseFailure& failure) {
        life([&] { failSave(batch->records, batch->records, std::move(batch->handins), failure); });
      });
}

void SaveQueue::onAnswer(const BatchPtr& batch, const nlohmann::json& answer) {
  using Kind = BatchEntryResult::Kind;
  if (!answer.is_array()) {
    // An error object in place of the list ({"code":1,"error":...}).
    JsonReader read(answer, "the batch answer");
    const int c = read.isObject() ? read.integerOr("code", 0) : 0;
    std::string message = read.isObject() ? read.textOr("error", "") : std::string();
    if (message.empty()) message = "the batch answer is not a list";
    if (ParseCodes::retryHelps(c)) {
      sendAgain(batch, batch->records, true,
                batchFailure(ParseFailure::Reason::Overloaded, c, message, batch->tries));
      return;
    }
    ParseFailure failure =
        batchFailure(c ? ParseFailure::Reason::ErrorCode : ParseFailure::Reason::UnexpectedAnswer,
                     c, std::move(message), batch->tries);
    eng::log::warn(failure.describe());
    failSave(batch->records, batch->records, std::move(batch->handins), std::move(failure));
    return;
  }

  LoggableList unfinished;
  std::optional<ParseFailure> refusal;
  std::optional<ParseFailure> overload;
  for (std::size_t i = 0; i < batch->records.size(); ++i) {
    const LoggablePtr& r = batch->records[i];
    const nlohmann::json& op = batch->requests[i];
    const BatchEntryResult result =
        ParseBatchHelper::readResult(op, i < answer.size() ? &answer[i] : nullptr);
    switch (result.kind) {
      case Kind::Stored:
        if (op["method"] == ParseBatchObject::POST) {
          r->setId(result.objectId);
          proposedIds_.erase(r);
        }
        r->stored(op["body"]);
        break;
      case Kind::Exists:
        // An earlier try of this create was stored: update the object it made.
        r->setId(result.objectId);
        proposedIds_.erase(r);
        unfinished.push_back(r);
        break;
      case Kind::Retry:
        unfinished.push_back(r);
        if (!overload)
          overload = batchFailure(ParseFailure::Reason::Overloaded, result.code, result.message,
                                  batch->tries);
        break;
      case Kind::Refused:
      case Kind::Unusable: {
        unfinished.push_back(r);
        if (refusal) break;
        const bool refused = result.kind == Kind::Refused;
        std::string message = op.value("method", "") + " " + op.value("path", "") + ": " +
                              (result.message.empty() ? "refused" : result.message);
        refusal = batchFailure(
            refused ? ParseFailure::Reason::ErrorCode : ParseFailure::Reason::UnexpectedAnswer,
            result.code, std::move(message), batch->tries);
        break;
      }
    }
  }

  if (refusal) {
    eng::log::warn(refusal->describe());
    failSave(batch->records, std::move(unfinished), std::move(batch->handins), std::move(*refusal));
  } else if (!unfinished.empty()) {
    ParseFailure failure =
        overload ? std::move(*overload)
                 : batchFailure(ParseFailure::Reason::UnexpectedAnswer, 0,
                                "a created object could not be updated", batch->tries);
    sendAgain(batch, std::move(unfinished), overload.has_value(), std::move(failure));
  } else {
    finish(batch);
  }
}

void SaveQueue::finish(const BatchPtr& batch) {
  LoggableList again;
  for (const auto& r : batch->records) {
    Entry* e = find(r);
    if (!e) continue;
    if (e->state == SaveState::SendingThenAgain) again.push_back(r);
    e->state = SaveState::Idle;
  }
  const bool deferred =
      !again.empty() || std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.state == SaveState::SendingThenAgain;
      });
  prune();
  if (deferred) {
    // The hand-ins wait until what was deferred behind the batch has been saved too.
    HandinList chain = std::move(batch->handins);
    for (auto& h : take(waiting_)) chain.push_back(std::move(h));
    queueLoggables(again, std::move(chain));
    return;
  }
  std::vector<SaveCompletion> completions;
  for (auto& h : batch->handins) completions.push_back(std::move(h.completion));
  for (auto& h : take(waiting_)) completions.push_back(std::move(h.completion));
  for (const auto& c : completions)
    if (c) c();
}

void SaveQueue::sendAgain(const BatchPtr& batch, LoggableList unfinished, bool backOff,
                          ParseFailure failure) {
  if (batch->tries > MAX_RETRIES) {
    eng::log::warn(failure.describe());
    failSave(batch->records, std::move(unfinished), std::move(batch->handins), std::move(failure));
    return;
  }
  // The records of the batch that were stored leave it; those handed in again meanwhile go with
  // the unfinished ones, so they are saved once more before the hand-ins complete.
  for (const auto& r : batch->records) {
    if (holds(unfinished, r)) continue;
    Entry* e = find(r);
    if (!e) continue;
    if (e->state == SaveState::SendingThenAgain) {
      e->state = SaveState::Sending;
      unfinished.push_back(r);
    } else {
      e->state = SaveState::Idle;
    }
  }
  prune();
  const int tries = batch->tries + 1;
  if (!backOff) {
    executeLoggable(std::move(unfinished), std::move(batch->handins), tries);
    return;
  }
  retries_ +=
      eng::delay(ParseCall::retryDelayMs(batch->tries),
                 [this, records = std::move(unfinished), handins = std::move(batch->handins),
                  tries] { executeLoggable(records, handins, tries); });
}

void SaveQueue::failSave(const LoggableList& released, LoggableList again, HandinList handins,
                         ParseFailure failure) {
  // Release everything the failed save held up, so later saves are not deferred behind it; what
  // was handed in again meanwhile goes with the retry action.
  for (const auto& r : released) {
    Entry* e = find(r);
    if (!e) continue;
    if (e->state == SaveState::SendingThenAgain) addOnce(again, r);
    e->state = SaveState::Idle;
  }
  for (auto& e : entries_) {
    if (e.state != SaveState::SendingThenAgain) continue;
    e.state = SaveState::Sending;
    addOnce(again, e.record);
  }
  prune();
  for (auto& h : take(waiting_)) handins.push_back(std::move(h));

  // The retry saves the same records, whole, for the same hand-ins.
  failure.retry = [life = lifeline_.callback, this, again, handins] {
    life([&] { queueLoggables(again, handins); });
  };
  bool told = false;
  for (const auto& h : handins) {
    if (!h.onFailure) continue;
    h.onFailure(failure);
    told = true;
  }
  if (told) return;
  if (auto client = client_.lock()) client->reportUnhandled(failure);
}

}  // namespace pairora
