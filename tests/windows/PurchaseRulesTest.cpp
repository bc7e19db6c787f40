// What a purchase, a character bought and a character chosen do to the player record.
#include <gtest/gtest.h>

#include "game/data/Character.h"
#include "game/data/Item.h"
#include "game/data/Sale.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"

namespace pairora {
namespace {

using Status = PlayerEconomy::CharacterStatus;

TEST(PurchaseRules, AnOfferPricedInRubiesNeedsThePriceInRubies) {
  const Sale& coins20000 = Sale::forCoinShop()[2];  // 20000 coins for 50 rubies
  struct Case {
    int rubies;
    bool bought;
    int rubiesAfter;
    int coinsAfter;
  };
  for (const Case c :
       {Case{50, true, 0, 20000}, Case{49, false, 49, 0}, Case{51, true, 1, 20000}}) {
    auto me = FacebookMe::makeFirstRun();
    me->setRuby(c.rubies);
    EXPECT_EQ(PlayerEconomy::canPay(*me, coins20000.cost()), c.bought) << c.rubies;
    EXPECT_EQ(PlayerEconomy::buySale(*me, coins20000), c.bought) << c.rubies;
    EXPECT_EQ(me->ruby(), c.rubiesAfter) << c.rubies;
    EXPECT_EQ(me->coin(), c.coinsAfter) << c.rubies;
  }
}

TEST(PurchaseRules, HeartsBoughtAreSpendableAboveTheRefillLimitAndLogged) {
  auto me = FacebookMe::makeFirstRun();  // 5 hearts stored, 5 rubies
  ASSERT_EQ(me->heart(), 5);
  EXPECT_TRUE(PlayerEconomy::buySale(*me, Sale::forHeartShop()[0]));  // 5 hearts for 5 rubies
  EXPECT_EQ(me->heart(), 10);
  EXPECT_EQ(me->totalHeartAt(0), 10);
  EXPECT_EQ(me->ruby(), 0);
  ASSERT_TRUE(me->itemLogIndex().findByKey(Item::HEART_ID));
  EXPECT_EQ(me->itemLogIndex().findByKey(Item::HEART_ID)->qty(), 5);
}

TEST(PurchaseRules, ARubyPackOnlyAddsItsRubies) {
  auto me = FacebookMe::makeFirstRun();
  me->setCoin(300);
  EXPECT_TRUE(PlayerEconomy::buySale(*me, Sale::forRubyShop()[4]));  // 56 rubies
  EXPECT_EQ(me->ruby(), 61);
  EXPECT_EQ(me->coin(), 300);
  EXPECT_EQ(me->heart(), 5);
}

TEST(PurchaseRules, CharactersStandByOwnershipAndPlayerLevel) {
  auto me = FacebookMe::makeFirstRun();
  me->set_exp(3000);  // level 3
  me->characterLogIndex().add(std::make_shared<CharacterLog>(2, 4));
  const std::vector<Status> expected = {Status::Selected, Status::Owned, Status::Buyable,
                                        Status::Locked, Status::Locked};
  for (const Character& c : Character::all())
    EXPECT_EQ(PlayerEconomy::characterStatus(*me, c), expected[std::size_t(c.id - 1)]) << c.id;
}

TEST(PurchaseRules, ACharacterCostsSevenRubiesAndIsNotChosenByBuying) {
  const Character& rapa = *Character::find(3);
  struct Case {
    int rubies;
    bool bought;
    int rubiesAfter;
  };
  for (const Case c : {Case{7, true, 0}, Case{6, false, 6}}) {
    auto me = FacebookMe::makeFirstRun();
    me->set_exp(3000);
    me->setRuby(c.rubies);
    EXPECT_EQ(PlayerEconomy::buyCharacter(*me, rapa), c.bought) << c.rubies;
    EXPECT_EQ(me->ruby(), c.rubiesAfter);
    EXPECT_EQ(me->characterLogIndex().findByKey(3) != nullptr, c.bought);
    EXPECT_EQ(me->characterID(), 1);
  }
  // Neither a locked character nor one owned already can be bought.
  auto me = FacebookMe::makeFirstRun();
  me->setRuby(100);
  EXPECT_FALSE(PlayerEconomy::buyCharacter(*me, *Character::find(5)));
  EXPECT_FALSE(PlayerEconomy::buyCharacter(*me, *Character::find(1)));
  EXPECT_EQ(me->ruby(), 100);
}

TEST(PurchaseRules, OnlyAnOwnedCharacterCanBeChosen) {
  auto me = FacebookMe::makeFirstRun();
  me->characterLogIndex().add(std::make_shared<CharacterLog>(4, 1));
  EXPECT_FALSE(PlayerEconomy::selectCharacter(*me, 3));
  EXPECT_FALSE(PlayerEconomy::selectCharacter(*me, 1));  // already playing
  EXPECT_TRUE(PlayerEconomy::selectCharacter(*me, 4));
  EXPECT_EQ(me->characterID(), 4);
  EXPECT_EQ(me->characterLog()->characterID(), 4);
}

}  // namespace
}  // namespace pairora
