#pragma once
// The reward of a level-up: one ruby, and the stored hearts filled up to MAX_HEART_NUM (a count
// already above it, from gifts, stays). A level-up window pays it once, however many levels were
// gained, and saves it; once that save has completed the finished game owes nothing more, so its
// pending entry goes.
#include <functional>
#include <memory>
#include <optional>

#include "game/play/PendingResults.h"
#include "game/play/RecordSave.h"

namespace pairora {

class FacebookMe;

class LevelUpReward {
 public:
  static constexpr int RUBIES = 1;

  // The rule, applied to a record in memory.
  static void applyTo(FacebookMe& me);

  // `pending` may be null (nothing kept in the store).
  LevelUpReward(std::shared_ptr<FacebookMe> player, PendingResults* pending);

  // Pays the reward to the record; later calls do nothing.
  void pay();
  bool paid() const { return paid_; }

  // Saves the paid reward (see RecordSave::run); without a player, nothing is saved.
  bool save(RecordSave::Done saved, ParseFailFunc failed);
  RecordSave::State saveState() const { return save_.state(); }

 private:
  std::shared_ptr<FacebookMe> player_;
  PendingResults* pending_;
  // The entry of the result this reward belongs to, read as it is paid.
  std::optional<PendingResult> entry_;
  bool paid_ = false;
  RecordSave save_;
};

}  // namespace pairora
