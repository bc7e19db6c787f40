#pragma once
// The rules of the friends ranking: the order of the rows, what each row shows (background,
// rank picture, the heart button and its wait), and the season countdown.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/index/KeyIndex.h"
#include "game/kakao/FacebookGameFriend.h"

namespace pairora {

struct RankingRules {
  static constexpr std::uint32_t OWN_ROW = 0xFFF384;
  static constexpr std::uint32_t ODD_ROW = 0xE6E6E6;  // the first, third, fifth... row
  static constexpr std::uint32_t EVEN_ROW = 0xFFFFFF;

  // Sorts the rows in place: the friends who play, highest season score first (equal scores
  // keep their order), then those who do not play yet, in their order.
  static void order(KeyIndex<FacebookGameFriend>& rows);

  // The background of the row at position `rank` (from 1).
  static std::uint32_t background(int rank, bool ownRow);
  // The rank picture of rows 1 to 3 ("rank_1_new.png"...); empty from row 4 (a number instead).
  static std::string rankPicture(int rank);

  enum class Gift {
    None,     // the player's own row
    Blocked,  // the friend takes no gifts
    Enabled,  // a heart can be sent
    Waiting,  // sent less than the interval ago
    Invite,   // the friend does not play: an invitation instead of a heart
  };
  // The heart button of a friend's row at now.
  static Gift gift(const FacebookGameFriend& row, const std::string& ownUserId, long long now,
                   long long interval);
  // The time left before the next gift: hours, minutes and seconds of two digits each
  // ("05:59:59"); empty once the time is up.
  static std::string waitText(const FacebookGameFriend& row, long long now, long long interval);
  static std::string waitTextOf(long long secondsLeft);

  // The season countdown: "3d left", "5h left", "59s left".
  static std::string seasonLeft(long long now);
};

}  // namespace pairora
