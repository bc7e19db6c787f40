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
  long long expBefore = 0;
  long long coinBefore = 0;
  long long rubyBefore = 0;

  // The record's pending gains (earnedScore, earnedCoin, earnedXp) and its values now.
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
  // record shows it paid. An entry of another record is left alone.
  Settlement settle(FacebookMe& me) const;

 private:
  eng::LocalStore& store_;
};

}  // namespace pairora
