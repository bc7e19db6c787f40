// The rules of a game's result without a screen: what it earns and shows, its one save (also
// after a failed one), the bonus score joining it, the level-up reward, and the earnings kept in
// the local store until saved and paid once at the next start.
#include <gtest/gtest.h>

#include "game/data/Character.h"
#include "game/log/CharacterLog.h"
#include "game/play/CharacterBonus.h"
#include "game/play/GameResult.h"
#include "game/play/LevelUpReward.h"
#include "tests/game/ResultFixture.h"

namespace pairora::test {
namespace {

class GameResultTest : public ResultFixture {
 protected:
  // Confirms, counting what ran.
  void confirm(GameResult& result) {
    result.confirm([this] { ++saved; }, [this](const ParseFailure&) { ++failed; });
  }
  int saved = 0;
  int failed = 0;
};

TEST_F(GameResultTest, EarningsScoresShownAndTheEntryKeptInTheStore) {
  struct Case {
    long long score;
    long long xp;
  };
  for (const Case& c : {Case{999, 0}, Case{1000, 1}, Case{25400, 25}, Case{0, 0}})
    EXPECT_EQ(GameResult::xpOf(c.score), c.xp) << c.score;

  me->set_best_score(30000);
  me->set_season_score(20000);
  me->set_exp(900);
  me->setCoin(77);
  GameResult result(me, pending.get(), 25400, 340);
  // The scores shown are those from before the game, even when the game beats them.
  EXPECT_EQ(result.bestScore(), 30000);
  EXPECT_EQ(result.seasonScore(), 20000);
  EXPECT_EQ(result.xp(), 25);
  EXPECT_EQ(me->earnedScore, 25400);
  EXPECT_EQ(me->earnedCoin, 340);
  EXPECT_EQ(me->earnedXp, 25);

  // The entry is on the disk at once, with the record's values from before.
  const auto entry = pending->read();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->recordId, "Stored01");
  EXPECT_EQ(entry->score, 25400);
  EXPECT_EQ(entry->coin, 340);
  EXPECT_EQ(entry->xp, 25);
  EXPECT_EQ(entry->expBefore, 900);
  EXPECT_EQ(entry->coinBefore, 77);
  EXPECT_EQ(entry->rubyBefore, 5);
  auto disk = reread();
  EXPECT_TRUE(disk.has("pending_result"));
}

// What the player's character adds: its bonuses' percentages of the score (card and bonus game
// together), of the experience that score earns and of the coins, rounded up; what the result
// pays and saves, and the effect as the card, the level-up window and the result write it.
TEST_F(GameResultTest, TheCharactersEffectsPayTheirPercentOfTheEarnings) {
  struct Case {
    int character;
    int level;
    long long bonusScore;
    long long score, xp, coin;  // paid, from a card game of 25,400 points and 340 coins
    const char* line;           // the first effect at that level
  };
  const Case cases[] = {
      {1, 1, 0, 25400, 25, 340, "Playtime : +0 sec."},  // play time only, no earning
      {1, 20, 0, 25400, 25, 340, "Playtime : +19 sec."},
      {2, 1, 0, 25400, 25, 340, "Bonus XP : +0%"},        // level 1 gives nothing
      {2, 2, 0, 25400, 26, 340, "Bonus XP : +1%"},        // 0.25 of a point, rounded up
      {2, 20, 0, 25400, 30, 340, "Bonus XP : +19%"},      // 25 + 4.75
      {3, 5, 0, 26416, 26, 340, "Bonus score : +4%"},     // 25,400 + 1,016; its xp follows
      {3, 20, 0, 30226, 30, 340, "Bonus score : +19%"},   // + 4,826
      {3, 999, 0, 30226, 30, 340, "Bonus score : +19%"},  // a damaged level counts as 20
      {4, 10, 0, 25400, 25, 371, "Bonus coins : +9%"},    // 340 + 30.6
      {5, 20, 0, 30226, 30, 405, "Bonus score : +19%"},   // and 340 + 64.6 coins
      {5, 5, 8000, 34736, 34, 354, "Bonus score : +4%"},  // 33,400 with the bonus game + 1,336
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.character) + " level " + std::to_string(c.level));
    auto player = makePlayer();
    player->set_exp(0);
    player->setCoin(0);
    if (auto log = player->characterLogIndex().findByKey(c.character)) {
      log->setLv(c.level);
    } else {
      player->characterLogIndex().add(std::make_shared<CharacterLog>(c.character, c.level));
    }
    player->setCharacterID(c.character);
    GameResult result(player, nullptr, 25400, 340);
    result.setBonusScore(c.bonusScore);
    EXPECT_EQ(result.score(), c.score);
    EXPECT_EQ(result.xp(), c.xp);
    EXPECT_EQ(result.coin(), c.coin);
    EXPECT_EQ(result.scoreAdded(), c.score - 25400 - c.bonusScore);
    EXPECT_EQ(player->earnedScore, c.score) << "what waits on the record is what is paid";
    EXPECT_EQ(player->earnedXp, c.xp);
    EXPECT_EQ(player->earnedCoin, c.coin);
    const Character& character = *Character::find(c.character);
    EXPECT_EQ(character.effectLine(0, result.bonus().level()), c.line);
    EXPECT_EQ(CharacterBonus::percentOf(result.gameScore(),
                                        result.bonus().percent(CharacterEffect::SCORE_BONUS)),
              result.scoreAdded());
  }
  // A guest's result has no character to add anything.
  GameResult guest(nullptr, nullptr, 25400, 340);
  EXPECT_EQ(guest.score(), 25400);
  EXPECT_EQ(guest.bonus().character(), nullptr);
}

TEST_F(GameResultTest, AFailedSaveCanBeConfirmedAgainAndPaysOnce) {
  me->set_exp(900);
  GameResult result(me, pending.get(), 2000, 50);
  confirm(result);
  EXPECT_TRUE(result.applied());
  EXPECT_EQ(result.saveState(), RecordSave::State::Saving);
  confirm(result);  // a second OK while saving does nothing
  ASSERT_EQ(client->sent.size(), 1u);
  EXPECT_EQ(client->nextBody()["exp"], 902);
  client->refuse();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(result.saveState(), RecordSave::State::Waiting);
  EXPECT_TRUE(pending->read()) << "kept while unsaved";

  // Confirmed again: the same values are sent, nothing is added twice, and the level-up (900
  // to 902 does not rise) is known as before.
  confirm(result);
  ASSERT_EQ(client->sent.size(), 2u);
  EXPECT_EQ(client->nextBody()["exp"], 902);
  EXPECT_EQ(client->nextBody()["private_data"]["itemLogs"][2]["qty"], 50);
  client->store();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(me->exp(), 902);
  EXPECT_EQ(me->coin(), 50);
  EXPECT_FALSE(pending->read()) << "gone once saved";
  confirm(result);
  EXPECT_EQ(saved, 2) << "a saved result answers at once";
  EXPECT_EQ(client->sent.size(), 2u);
}

TEST_F(GameResultTest, TheBonusScoreJoinsTheCardGameAndTheHigherBestScoreStays) {
  me->set_best_score(30000);
  me->set_season_score(10000);
  GameResult result(me, pending.get(), 12500, 340);
  result.setBonusScore(8000);
  result.setBonusScore(8000);  // shown twice, counted once
  EXPECT_EQ(result.score(), 20500);
  EXPECT_EQ(result.xp(), 20);
  EXPECT_EQ(result.coin(), 340);
  EXPECT_EQ(me->earnedScore, 20500);
  EXPECT_EQ(me->earnedXp, 20);
  EXPECT_EQ(pending->read()->score, 20500);
  EXPECT_EQ(pending->read()->xp, 20);
  EXPECT_EQ(result.bestScore(), 30000);

  confirm(result);
  client->store();
  EXPECT_EQ(me->best_score(), 30000);
  EXPECT_EQ(me->season_score(), 20500);
  EXPECT_EQ(me->exp(), 20);
  result.setBonusScore(9000);  // after the save it changes nothing
  EXPECT_EQ(me->earnedScore, 0);

  // A bonus score of 0 leaves the card game's score and experience.
  GameResult alone(makePlayer("Stored02"), nullptr, 12500, 340);
  alone.setBonusScore(0);
  EXPECT_EQ(alone.score(), 12500);
  EXPECT_EQ(alone.xp(), 12);
}

TEST_F(GameResultTest, AGuestsResultIsOnlyShown) {
  GameResult result(nullptr, pending.get(), 5400, 120);
  EXPECT_EQ(result.xp(), 5);
  EXPECT_EQ(result.bestScore(), 0);
  EXPECT_FALSE(pending->read());
  confirm(result);
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(client->sent.empty());
}

TEST_F(GameResultTest, TheLevelUpRewardPaysOneRubyAndFillsTheHeartsOncePerWindow) {
  struct Case {
    int hearts;
    int heartsAfter;
  };
  for (const Case& c : {Case{3, 5}, Case{0, 5}, Case{5, 5}, Case{7, 7}}) {
    auto player = makePlayer();
    player->set_heart(c.hearts);
    LevelUpReward::applyTo(*player);
    EXPECT_EQ(player->heart(), c.heartsAfter) << c.hearts;
    EXPECT_EQ(player->ruby(), 6);
  }

  // Several levels at once (0 to 3000 experience: level 1 to 3) still pay one ruby, and the
  // result's entry stays until the reward is saved.
  GameResult result(me, pending.get(), 3'000'000, 0);
  confirm(result);
  client->store();
  EXPECT_TRUE(me->levelUpFlag());
  EXPECT_EQ(me->lv(), 3);
  EXPECT_TRUE(pending->read()) << "the reward is still owed";

  LevelUpReward reward(me, pending.get());
  reward.pay();
  reward.pay();
  EXPECT_EQ(me->ruby(), 6);
  int rewardSaved = 0;
  reward.save([&] { ++rewardSaved; }, {});
  EXPECT_EQ(client->nextBody()["private_data"]["itemLogs"][0]["qty"], 6);
  client->store();
  EXPECT_EQ(rewardSaved, 1);
  EXPECT_FALSE(pending->read());
}

TEST_F(GameResultTest, TheNextStartPaysWhatTheStoreStillOwesOnceNeverTwice) {
  // The run showed the result of 3100 points with 55 coins on a record at 900 experience and
  // 10 coins, then ended before its save.
  auto played = makePlayer();
  played->set_exp(900);
  played->setCoin(10);
  GameResult result(played, pending.get(), 3100, 55);
  const PendingResult entry = *pending->read();

  struct Case {
    const char* name;
    long long exp;
    int coin;
    int ruby;
    bool resultPaid;
    bool rewardPaid;
    long long expAfter;
    int coinAfter;
    int rubyAfter;
  };
  const Case cases[] = {
      // Killed before the save: the record is as it was.
      {"before the save", 900, 10, 5, true, false, 903, 65, 5},
      // Killed after the save, before the store was cleared: paid already.
      {"after the save", 903, 65, 5, false, false, 903, 65, 5},
      // The record moved on elsewhere: nothing is paid.
      {"moved on", 5000, 900, 5, false, false, 5000, 900, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pending->write(entry);
    auto loaded = makePlayer();
    loaded->set_exp(c.exp);
    loaded->setCoin(c.coin);
    loaded->setRuby(c.ruby);
    const auto settled = pending->settle(*loaded);
    EXPECT_TRUE(settled.owed);
    EXPECT_EQ(settled.resultPaid, c.resultPaid);
    EXPECT_EQ(settled.rewardPaid, c.rewardPaid);
    EXPECT_EQ(loaded->exp(), c.expAfter);
    EXPECT_EQ(loaded->coin(), c.coinAfter);
    EXPECT_EQ(loaded->ruby(), c.rubyAfter);
    if (c.resultPaid) {
      EXPECT_EQ(loaded->best_score(), 3100);
      EXPECT_EQ(loaded->earnedScore, 0);
      // Settled again (the save done, the store not yet cleared): nothing more.
      const auto again = pending->settle(*loaded);
      EXPECT_FALSE(again.changed());
      EXPECT_EQ(loaded->exp(), c.expAfter);
    }
  }

  // A level rise: the reward is owed until the rubies show it.
  PendingResult rises = entry;
  rises.xp = 200;  // 900 + 200: level 1 to 2
  pending->write(rises);
  auto before = makePlayer();
  before->set_exp(900);
  before->setCoin(10);
  before->set_heart(2);
  auto settled = pending->settle(*before);
  EXPECT_TRUE(settled.resultPaid);
  EXPECT_TRUE(settled.rewardPaid);
  EXPECT_EQ(before->ruby(), 6);
  EXPECT_EQ(before->heart(), 5);
  EXPECT_FALSE(pending->settle(*before).changed()) << "the ruby shows it paid";

  auto savedNoReward = makePlayer();
  savedNoReward->set_exp(1100);
  savedNoReward->setCoin(65);
  settled = pending->settle(*savedNoReward);
  EXPECT_FALSE(settled.resultPaid);
  EXPECT_TRUE(settled.rewardPaid);
  EXPECT_EQ(savedNoReward->ruby(), 6);

  // Another record's entry is left alone; a malformed entry is dropped.
  auto other = makePlayer("Other001");
  other->set_exp(900);
  other->setCoin(10);
  EXPECT_FALSE(pending->settle(*other).owed);
  EXPECT_EQ(other->exp(), 900);
  EXPECT_TRUE(pending->read());
  store->set("pending_result", "broken");
  EXPECT_FALSE(pending->read());
  EXPECT_FALSE(store->has("pending_result"));
}

}  // namespace
}  // namespace pairora::test
