#pragma once
// Game-wide settings of the heart economy and the weekly ranking, fixed when made.
#include <memory>

namespace pairora {

class GameInfo {
 public:
  static constexpr int SECONDS_PER_WEEK = 604800;
  // The values below, also what the records assume before the settings are made.
  static constexpr int RECHARGEABLE_HEART = 5;
  static constexpr int HEART_REGEN_INTERVAL = 300;
  static constexpr int GAME_MESSAGE_INTERVAL = 21600;

  // Creates the shared instance once; later calls do nothing.
  static void make();
  // Null before make().
  static const GameInfo* current();

  // Hearts up to which the count refills by itself.
  int rechargeable_heart() const { return RECHARGEABLE_HEART; }
  // Seconds for one heart to refill.
  int heart_regen_interval() const { return HEART_REGEN_INTERVAL; }
  // Seconds after a heart gift before the same friend can be sent another.
  int game_message_interval() const { return GAME_MESSAGE_INTERVAL; }
  // End of the current weekly ranking season at the game clock's present time.
  long long next_score_reset_timestamp() const;
  // The same at the given time (seconds since 1970): the next whole multiple of one week,
  // strictly after now.
  static long long nextScoreResetAt(long long now);
  // The number of the weekly season running at that time: whole weeks since 1970.
  static int seasonAt(long long now);

 private:
  GameInfo() = default;
  static std::unique_ptr<GameInfo>& instance();
};

}  // namespace pairora
