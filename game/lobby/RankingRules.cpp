#include "game/lobby/RankingRules.h"

#include <algorithm>
#include <cstdio>

#include "game/data/GameInfo.h"
#include "game/helper/StringHelper.h"
#include "game/lang/Translations.h"

namespace pairora {

void RankingRules::order(KeyIndex<FacebookGameFriend>& rows) {
  auto& all = rows.all();
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    if (a->installed() != b->installed()) return a->installed();
    return a->season_score() > b->season_score();
  });
}

std::uint32_t RankingRules::background(int rank, bool ownRow) {
  if (ownRow) return OWN_ROW;
  return rank % 2 == 1 ? ODD_ROW : EVEN_ROW;
}

std::string RankingRules::rankPicture(int rank) {
  if (rank < 1 || rank > 3) return {};
  return "rank_" + std::to_string(rank) + "_new.png";
}

RankingRules::Gift RankingRules::gift(const FacebookGameFriend& row, const std::string& ownUserId,
                                      long long now, long long interval) {
  if (row.user_id() == ownUserId) return Gift::None;
  if (!row.installed()) return Gift::Invite;
  if (row.message_blocked()) return Gift::Blocked;
  return row.last_message_sent_at() + interval < now ? Gift::Enabled : Gift::Waiting;
}

std::string RankingRules::waitTextOf(long long secondsLeft) {
  if (secondsLeft <= 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", secondsLeft / 3600,
                secondsLeft % 3600 / 60, secondsLeft % 60);
  return text;
}

std::string RankingRules::waitText(const FacebookGameFriend& row, long long now,
                                   long long interval) {
  return waitTextOf(row.last_message_sent_at() + interval - now);
}

std::string RankingRules::seasonLeft(long long now) {
  const long long left = std::max(0LL, GameInfo::nextScoreResetAt(now) - now);
  // The largest unit that is not zero, as getScoreResetTimeString writes it, in the player's
  // language.
  if (left >= 86400) return trf("%sd left", {std::to_string(left / 86400)});
  if (left >= 3600) return trf("%sh left", {std::to_string(left / 3600 % 24)});
  if (left >= 60) return trf("%sm left", {std::to_string(left % 3600 / 60)});
  return trf("%ss left", {std::to_string(left % 60)});
}

}  // namespace pairora
