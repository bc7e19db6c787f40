#pragma once
// What a finished game still owes the player record, kept in the device's store from the moment
// its result shows until everything it pays is saved (the result, then the level-up reward when
// the level rose), so a run that ends meanwhile (closed, killed, a failed save not confirmed
// again) pays it at the next start: once, never twice.
//
// Whether a stored record already has it is read from the record's own values, noted when the
// result showed: experience and coins tell whether the result was applied, rubies whether the
// level-up reward was paid. A record that shows neither the values from before nor those from
// after has moved on elsewhere and is paid nothing, so nothing is ever paid twice.
//
// A result earned while the record could not be loaded (the backend was out of reach) knows no
// values from before: the record that was not loaded cannot have it, since a record awaiting
// its load is never saved. Once the record is loaded, its values become the ones from before,
// written to the entry before anything is paid; from then on it is settled like any other.
#include <optional>
#include <string>

namespace eng {
class LocalStore;
}

namespace pairora {

class FacebookMe;

// One pending result: what it pays and what the record held before it.
struct PendingResult {
  std::string recordId;
  long long score = 0;
  long long coin = 0;
  long long xp = 0;
  // Whether the values below are known (false: earned while the record was not loaded).
  bool beforeKnown = true;
  long long expBefore = 0;
  long long coinBefore = 0;
  long long rubyBefore = 0;

  // The record's pending gains (earnedScore, earnedCoin, earnedXp) and its values now (unknown
  // for a record awaiting its load).
  static PendingResult of(const FacebookMe& me);
  // The result raises the player's level (a level-up reward is due).
  bool levelRises() const;
  bool operator==(const PendingResult&) const = default;
};

class PendingResults {
 public:
  // What settle() did to a record.
  struct Settlement {
    bool resultPaid = false;  // the result was applied now
    bool rewardPaid = false;  // the level-up reward was paid now
    bool owed = false;        // an entry for this record was there (settled now or before)
    bool learned = false;     // the record's values became the entry's values from before
    // The record changed and must be saved; the entry goes once that save has completed.
    bool changed() const { return resultPaid || rewardPaid; }
  };

  // Over the device's store (GameHelper::getLocalStore() in the game, a store of its own in
  // tests). The store outlives this object.
  explicit PendingResults(eng::LocalStore& store);

  // The entry, if any (a malformed one is dropped with a warning).
  std::optional<PendingResult> read() const;
  // Writes the entry and flushes the store at once (it must survive a crash).
  void write(const PendingResult& result);
  // Removes the entry and flushes the store.
  void clear();
  // Removes the entry only when it is this one (a newer result keeps its own).
  void clearIf(const PendingResult& result);

  // Applies to a record just loaded from the backend what the entry still owes it, in memory:
  // the result unless the record shows it applied, then the reward of a level rise unless the
  // record shows it paid. An entry of another record is left alone. An entry whose values from
  // before are unknown learns them from the record first (an entry without a record id belongs
  // to the device's record: deviceRecord tells whether `me` is it); with learnOnly nothing more
  // happens (a result window of this run pays it).
  Settlement settle(FacebookMe& me, bool deviceRecord = false, bool learnOnly = false) const;
  // Whether the entry of unknown values from before was written by this run (a result of it
  // still shows).
  bool writtenThisRun(const PendingResult& entry) const {
    return lastWritten_ && *lastWritten_ == entry;
  }

 private:
  eng::LocalStore& store_;
  // The entry this run wrote last (learned values from before included).
  mutable std::optional<PendingResult> lastWritten_;
};

}  // namespace pairora
