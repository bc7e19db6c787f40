#include "game/play/LevelUpReward.h"

#include "game/conf/GameConfig.h"
#include "game/log/FacebookMe.h"

namespace pairora {

void LevelUpReward::applyTo(FacebookMe& me) {
  me.setRuby(me.ruby() + RUBIES);
  if (me.heart() < GameConfig::MAX_HEART_NUM) me.set_heart(GameConfig::MAX_HEART_NUM);
}

LevelUpReward::LevelUpReward(std::shared_ptr<FacebookMe> player, PendingResults* pending)
    : player_(std::move(player)), pending_(pending) {}

void LevelUpReward::pay() {
  if (paid_) return;
  paid_ = true;
  if (!player_) return;
  if (pending_) entry_ = pending_->read();
  applyTo(*player_);
}

bool LevelUpReward::save(RecordSave::Done saved, ParseFailFunc failed) {
  if (!player_) {
    save_.skip();
    if (saved) saved();
    return true;
  }
  return save_.run(
      [this](RecordSave::Done done, ParseFailFunc fail) {
        // The entry goes even when this reward is gone by the time the save completes.
        player_->save(
            [pending = pending_, entry = entry_, done = std::move(done)] {
              if (pending && entry) pending->clearIf(*entry);
              done();
            },
            std::move(fail));
      },
      std::move(saved), std::move(failed));
}

}  // namespace pairora
