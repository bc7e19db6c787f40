#pragma once
// The save queue: every change of a saveable record reaches the backend through applyLoggables.
// Waiting records go out together in one batch request; records without a backend id are
// created, the others updated. A record is never in two batches at once: handed in again while
// it is being saved, it is saved once more afterwards.
//
// The answer is read entry by entry. A record counts as saved only when its own entry says so (a
// create must name its object id). An entry refused for load or an internal error is sent again
// with back-off; any other refusal, and any entry that cannot be read, fails the save. Every save
// ends in its completion or in a failure report (the hand-ins' handlers, else the client's hook,
// with a retry action); a record whose save failed keeps its change, and its next save sends it
// whole.
//
// A create carries an object id chosen here and kept until a create of the record is stored, so a
// create sent again after a lost answer cannot store the record twice: the backend refuses the
// repeat as a duplicate, and the record is then updated under that id.
//
// Single thread: completions and failure handlers run from the client's answers and timers, never
// inside applyLoggables, except that a save without any backend client fails at once.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/time/Timer.h"
#include "game/parse/BatchClient.h"
#include "game/parse/IParseLoggable.h"
#include "game/parse/ParseFailure.h"
#include "game/parse/SaveState.h"

namespace pairora {

class SaveQueue {
 public:
  using SaveCompletion = std::function<void()>;

  static constexpr double DEBOUNCE_MS = 1000;
  // Sends of one save after the first, for refusals a retry can help.
  static constexpr int MAX_RETRIES = 6;

  // The client may go away before the queue; later saves then fail.
  explicit SaveQueue(std::weak_ptr<BatchClient> client);
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;
  // Nothing the queue started calls back afterwards.
  ~SaveQueue() = default;

  // Saves the records (the list is consumed). With a completion they are queued at once, and the
  // completion runs once they and any record deferred meanwhile are saved; without one they are
  // gathered and sent together DEBOUNCE_MS after the last such hand-in. When the save fails,
  // onFailure (else the client's hook) is told.
  void applyLoggables(SaveCompletion completion, LoggableList& records,
                      ParseFailFunc onFailure = {});
  void applyLoggables(SaveCompletion completion, LoggableList&& records,
                      ParseFailFunc onFailure = {});

  SaveState stateOf(const LoggablePtr& record) const;
  // Handed in without a completion and waiting for the debounce (a record may also be sending).
  bool isGathered(const LoggablePtr& record) const;

  // For tests and tools: the records in each situation, in the order the queue took them.
  LoggableList executingLoggables() const;  // Sending or SendingThenAgain
  LoggableList pendingLoggables() const;    // SendingThenAgain
  LoggableList loggables() const;           // gathered
  // Hand-ins whose records were all deferred behind a batch in flight.
  std::size_t waitingCompletionCount() const { return waiting_.size(); }

 private:
  // One hand-in of records: what to run when saved, whom to tell on failure.
  struct Handin {
    SaveCompletion completion;
    ParseFailFunc onFailure;
  };
  using HandinList = std::vector<Handin>;
  struct Entry {
    LoggablePtr record;
    SaveState state = SaveState::Idle;
    bool gathered = false;
  };
  struct Batch;
  using BatchPtr = std::shared_ptr<Batch>;

  Entry* find(const LoggablePtr& record);
  const Entry* find(const LoggablePtr& record) const;
  Entry& track(const LoggablePtr& record);
  void prune();
  const std::string& proposedId(const LoggablePtr& record);

  void onDebounce();
  void queueLoggables(const LoggableList& records, HandinList handins);
  void executeLoggable(LoggableList records, HandinList handins, int tries);
  void onAnswer(const BatchPtr& batch, const nlohmann::json& answer);
  void finish(const BatchPtr& batch);
  void sendAgain(const BatchPtr& batch, LoggableList unfinished, bool backOff,
                 ParseFailure failure);
  void failSave(const LoggableList& released, LoggableList again, HandinList handins,
                ParseFailure failure);

  std::weak_ptr<BatchClient> client_;
  // Records being saved or gathered, in the order the queue took them; idle ones are dropped.
  std::vector<Entry> entries_;
  HandinList debounced_;  // failure handlers of the hand-ins gathered for the debounce
  HandinList waiting_;    // hand-ins whose records were all deferred
  eng::Timer debounce_;
  eng::Connections retries_;  // back-off delays of saves sent again
  // The object id each record's create proposes, kept until a create of it is stored. Keyed by
  // owner, so a record that is gone never lends its id to a new one.
  std::map<std::weak_ptr<IParseLoggable>, std::string, std::owner_less<>> proposedIds_;
  // Every callback the queue hands out (the client's answers, retry actions) runs through this,
  // so none runs once the queue is gone. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
