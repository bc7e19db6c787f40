#pragma once
// The fixed numbers of the game. Secrets are not constants: the Parse keys come from the
// deployment settings (Settings.h) and are read through the two functions below.
#include <cstdint>
#include <string>

namespace pairora {

struct GameConfig {
  static constexpr int GAME_WIDTH = 1280;
  static constexpr int FPS = 60;
  static constexpr double SCALE_WHEN_DOWN = 1.04;
  static constexpr std::uint32_t TEXT_BLACK = 0x323232;
  static constexpr std::uint32_t TEXT_COLOR = 0x111111;
  static constexpr const char* GAME_KEY = "com.lumo.pairora";

  // Deployment settings; empty when the deployment supplies none (guest play only).
  static const std::string& PARSE_APP_ID();
  static const std::string& PARSE_API_KEY();

  static constexpr int PARSE_GET_LIMIT = 1000;

  static constexpr int DEFAULT_TIME = 30;
  static constexpr int ADDED_TIME = 1;
  static constexpr int DEFAULT_HINT = 1;
  static constexpr int ADDED_HINT = 1;
  static constexpr int DEFAULT_FEVER = 10;  // tenths of a second
  static constexpr int ADDED_FEVER = 1;     // tenths of a second
  static constexpr double DEFAULT_COMBO = 2;
  static constexpr double ADDED_COMBO = 0.1;

  static constexpr int SCORE = 100;
  static constexpr int POINT_FOR_FEVER = 8;
  static constexpr int XP_PER_SCORE = 1000;

  static constexpr double CARD_FLIP_TIME = 0.09996;
  static constexpr double CARD_POP_TIME = 0.1;
  static constexpr double HINT_CARD_OPEN_DURATION = 1;

  static constexpr int MAX_HEART_NUM = 5;
  static constexpr int DEFAULT_CHARACTER_ID = 1;
  static constexpr int MAX_CHARACTER_LV = 20;
  static constexpr int MAX_PLAYER_PROP_LV = 50;
  static constexpr int DEFAULT_LEVEL_UP_COIN = 1000;

  // Countdown separators after days, hours, minutes and seconds, split at "|".
  static constexpr const char* TIME_DELIMETER = ":|:|:|";
  static constexpr const char* KOR_TIME_DELIMETER = "일 |시 |분 |초 ";
};

}  // namespace pairora
