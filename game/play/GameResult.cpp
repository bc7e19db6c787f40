#include "game/play/GameResult.h"

#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/log/FacebookMe.h"

namespace pairora {

long long GameResult::xpOf(long long score) {
  return score > 0 ? score / GameConfig::XP_PER_SCORE : 0;
}

GameResult::GameResult(const std::shared_ptr<FacebookMe>& player, PendingResults* pending,
                       long long score, long long coin)
    : GameResult(player, pending, score, coin,
                 CharacterBonus::of(player ? player->characterLog().get() : nullptr)) {}

GameResult::GameResult(std::shared_ptr<FacebookMe> player, PendingResults* pending, long long score,
                       long long coin, CharacterBonus bonus)
    : player_(std::move(player)), pending_(pending), cardScore_(score), coin_(coin), bonus_(bonus) {
  if (!player_) {
    save_.skip();
    return;
  }
  bestScore_ = player_->best_score();
  seasonScore_ = player_->season_score();
  leaveWaiting();
}

long long GameResult::scoreAdded() const {
  return bonus_.added(CharacterEffect::SCORE_BONUS, gameScore());
}

long long GameResult::xpAdded() const {
  return bonus_.added(CharacterEffect::XP_BONUS, xpOf(score()));
}

long long GameResult::coinAdded() const { return bonus_.added(CharacterEffect::COIN_BONUS, coin_); }

void GameResult::leaveWaiting() {
  if (!player_ || applied_) return;
  player_->earnedScore = score();
  player_->earnedCoin = coin();
  player_->earnedXp = xp();
  if (pending_) pending_->write(PendingResult::of(*player_));
}

void GameResult::followLoadedPlayer() {
  if (!player_ || !player_->awaitingLoad() || !playerSource_ || applied_) return;
  std::shared_ptr<FacebookMe> loaded = playerSource_();
  if (!loaded || loaded->awaitingLoad()) return;
  player_ = std::move(loaded);
  bestScore_ = player_->best_score();
  seasonScore_ = player_->season_score();
  leaveWaiting();
}

void GameResult::setBonusScore(long long bonusScore) {
  if (applied_) return;
  bonusScore_ = bonusScore;
  followLoadedPlayer();
  leaveWaiting();
}

bool GameResult::confirm(RecordSave::Done saved, ParseFailFunc failed) {
  if (!player_) return save_.run({}, std::move(saved), std::move(failed));
  if (!save_.saving()) followLoadedPlayer();
  return save_.run(
      [this](RecordSave::Done done, ParseFailFunc fail) {
        // The entry goes once the record holds the result, even when this result is gone by
        // then; with a level-up it stays until the reward is saved too.
        auto stored = [player = std::weak_ptr<FacebookMe>(player_), pending = pending_,
                       entry = pending_ ? pending_->read() : std::nullopt, done = std::move(done)] {
          const auto me = player.lock();
          if (pending && entry && !(me && me->levelUpFlag())) pending->clearIf(*entry);
          done();
        };
        // A record awaiting its load takes nothing: its save fails, the earnings stay waiting.
        if (applied_ || player_->awaitingLoad()) {
          player_->save(std::move(stored), std::move(fail));
        } else {
          applied_ = true;
          player_->updateGameResult(std::move(stored), std::move(fail));
        }
      },
      std::move(saved), std::move(failed));
}

void GameResult::continueTo(std::function<void()> next) const {
  if (player_) {
    player_->checkLevelUp(std::move(next));
  } else if (next) {
    next();
  }
}

}  // namespace pairora
