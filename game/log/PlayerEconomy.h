#pragma once
// The rules of the player's economy, apart from the record that holds its state and from its
// saving: hearts and their refill, the four player properties and their upgrade, the items
// chosen for a game, and the gains of a finished game. Nothing here saves, reads a clock or opens
// a screen: the record (FacebookMe) applies these rules and then saves itself.
#include <memory>
#include <string>
#include <vector>

namespace pairora {

class Character;
class FacebookMe;
class ItemLog;
class Sale;
struct ItemQty;

struct PlayerEconomy {
  // The game settings of the heart refill.
  struct HeartRefill {
    int limit;     // hearts up to which the count refills by itself
    int interval;  // seconds for one heart to refill
    // The settings of GameInfo, or their fixed values before GameInfo is made.
    static HeartRefill current();
  };

  // Hearts that can be spent at now: heart plus one per whole interval since regenStartsAt, up
  // to the limit. A stopped refill clock (0) or a count at or above the limit refills nothing,
  // and so does a clock behind the refill start (it never takes hearts away).
  static int totalHeart(int heart, long long regenStartsAt, long long now, HeartRefill refill);
  // Spends one heart at now, when there is one to spend: above the limit the count drops by one
  // and the refill clock stops; otherwise the refilled hearts are folded into the count, the
  // clock keeps only the part of an interval already run, and a count one below the limit
  // starts a fresh interval now. Returns false, changing nothing, without a heart.
  static bool spendHeart(FacebookMe& me, long long now, HeartRefill refill);

  // What the four properties give at a level: seconds of play, hints per game, seconds of
  // fever, and seconds within which the next match keeps a combo.
  static int timeVal(int timeLv);
  static int hintVal(int hintLv);
  static double feverVal(int feverLv);
  static double comboVal(int comboLv);

  // Adds each pair's quantity to the player's log of its item (a new log for an item not held);
  // returns the logs touched, in the order of the pairs.
  static std::vector<std::shared_ptr<ItemLog>> applyItemLogs(FacebookMe& me,
                                                             const std::vector<ItemQty>& pairs);
  // Uses up one of each chosen item held and charges the coin price of each chosen item not held.
  static void applyEquippedItems(FacebookMe& me);
  // When the player has at least price coins and levelName names a property ("timeLv", "hintLv",
  // "feverLv", "comboLv"): raises that level by 1 and pays. Returns whether it did.
  static bool buyUpgrade(FacebookMe& me, const std::string& levelName, int price);
  // Closes a season that ended before now: when the record's season (known, not 0) is earlier
  // than the season at now, the season score starts again from 0 (in the own ranking row too),
  // the score just ended becomes last season's (0 when more than one season passed), and the
  // record belongs to the season at now. Returns whether it did.
  static bool rollSeason(FacebookMe& me, long long now);
  // Takes in the backend's count of heart gifts turned into hearts: the hearts credited since
  // the record's own count are added to its stored hearts. Returns how many were added.
  static long long creditReceivedHearts(FacebookMe& me, long long backendCount);

  // Applies the pending gains: experience, coins, and the best and season scores, which are also
  // copied into the player's own ranking row; the gains are then 0. Returns whether the level rose.
  static bool applyGameResult(FacebookMe& me);

  // Whether the player holds at least the price's absolute value of its item.
  static bool canPay(const FacebookMe& me, const ItemQty& price);
  // Buys a shop offer: one with a price needs canPay; the gain and the price are applied to the
  // item logs, and hearts bought are added to the spendable count too (above the refill limit
  // if need be). An offer without a price (a ruby pack) only adds its gain. Returns whether the
  // offer was bought.
  static bool buySale(FacebookMe& me, const Sale& sale);

  // Where a character stands for the player: the one playing, owned, ready to be bought (the
  // player's level reached its unlock level), or locked below that level.
  enum class CharacterStatus { Selected, Owned, Buyable, Locked };
  static CharacterStatus characterStatus(const FacebookMe& me, const Character& character);
  // Buys a buyable character for its unlock cost (7 rubies): a log of it at level 1 joins the
  // player's characters; the choice of character stays. Returns whether it was bought.
  static bool buyCharacter(FacebookMe& me, const Character& character);
  // Chooses an owned character to play. Returns whether the choice changed.
  static bool selectCharacter(FacebookMe& me, int characterID);
};

}  // namespace pairora
