#pragma once
// The result of one finished card game, and of the bonus game played after it: what it earned,
// the scores the result windows show beside it, and its one save on the player record.
//
// Made when the result shows: the earnings (score, coins, and a point of experience for every
// XP_PER_SCORE points of score, each with what the player's character adds, CharacterBonus) then
// wait on the record (earnedScore, earnedCoin, earnedXp) and
// in the device's store (PendingResults) until the record's save has completed, so a run that
// ends meanwhile pays them at the next start. A bonus score joins the card game's before the
// save. Confirming applies the earnings to the record once (updateGameResult) and saves; a
// confirmation after a failed save saves again without applying anything again.
//
// Without a player (a guest game) the earnings are only shown: nothing waits, nothing is saved.
//
// A game played on a record awaiting its load (the backend was out of reach) leaves its
// earnings waiting the same way; its saves fail until the record is loaded. Once the player
// source (the game manager's player) holds the loaded record, the result moves to it and pays
// it there, once.
#include <functional>
#include <memory>

#include "game/play/CharacterBonus.h"
#include "game/play/PendingResults.h"
#include "game/play/RecordSave.h"

namespace pairora {

class FacebookMe;

class GameResult {
 public:
  // Experience of a score: floor(score / XP_PER_SCORE).
  static long long xpOf(long long score);

  // `pending` may be null (nothing kept in the store); it outlives the saves it is given to. The
  // bonus is that of the player's character at its level (none without a player).
  GameResult(const std::shared_ptr<FacebookMe>& player, PendingResults* pending, long long score,
             long long coin);
  // The same with a given bonus (a guest's result shown with a character, tests).
  GameResult(std::shared_ptr<FacebookMe> player, PendingResults* pending, long long score,
             long long coin, CharacterBonus bonus);

  const std::shared_ptr<FacebookMe>& player() const { return player_; }
  // Where the loaded record will be found when the result's player awaits its load.
  void setPlayerSource(std::function<std::shared_ptr<FacebookMe>()> source) {
    playerSource_ = std::move(source);
  }

  // The bonus game's score joins the card game's (the last call counts, so showing the bonus
  // result again adds nothing). After the earnings were applied it changes nothing.
  void setBonusScore(long long bonusScore);

  long long cardScore() const { return cardScore_; }
  long long bonusScore() const { return bonusScore_; }
  const CharacterBonus& bonus() const { return bonus_; }
  // What is paid: the combined score, its experience, the card game's coins, each with what the
  // character adds (CharacterBonus), which the ...Added() tell.
  long long score() const { return gameScore() + scoreAdded(); }
  long long xp() const { return xpOf(score()) + xpAdded(); }
  long long coin() const { return coin_ + coinAdded(); }
  long long gameScore() const { return cardScore_ + bonusScore_; }
  long long scoreAdded() const;
  long long xpAdded() const;
  long long coinAdded() const;
  // The player's best and season scores from before this game (0 for a guest).
  long long bestScore() const { return bestScore_; }
  long long seasonScore() const { return seasonScore_; }

  // Applies the earnings (the first time) and saves the record; see RecordSave::run for when
  // `saved` and `failed` run. A guest's result is "saved" at once.
  bool confirm(RecordSave::Done saved, ParseFailFunc failed);
  RecordSave::State saveState() const { return save_.state(); }
  bool applied() const { return applied_; }
  // After the save: the level-up window when the level rose (it continues with next), else next.
  void continueTo(std::function<void()> next) const;

 private:
  // Puts the earnings on the record and in the store.
  void leaveWaiting();
  // Moves to the loaded record once the source has it (see the top of this file).
  void followLoadedPlayer();

  std::shared_ptr<FacebookMe> player_;
  std::function<std::shared_ptr<FacebookMe>()> playerSource_;
  PendingResults* pending_;
  long long cardScore_;
  long long bonusScore_ = 0;
  long long coin_;
  CharacterBonus bonus_;
  long long bestScore_ = 0;
  long long seasonScore_ = 0;
  bool applied_ = false;
  RecordSave save_;
};

}  // namespace pairora
