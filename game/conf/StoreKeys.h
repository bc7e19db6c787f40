#pragma once
// Keys of the device's local store (GameConfig::GAME_KEY) and the value a reader assumes when a
// key is absent. Read them through GameHelper (last_message_sent_at through the friend rows,
// FacebookGameFriend), which also cope with a value of the wrong type.
namespace pairora::StoreKeys {

inline constexpr const char* BGM_VOLUME = "bgmVolume";                   // number 0 or 1
inline constexpr const char* SOUND_EFFECT_VOLUME = "soundEffectVolume";  // number 0 or 1
inline constexpr const char* VIBRATION = "vibration";                    // number 0 or 1
inline constexpr const char* ID = "id";  // string: the player record's object id ("" for a guest)
// object: friend's user_id -> Ticker seconds of the last heart sent
inline constexpr const char* LAST_MESSAGE_SENT_AT = "last_message_sent_at";
// object: the earnings of a finished game not yet saved on the player record (PendingResults)
inline constexpr const char* PENDING_RESULT = "pending_result";
// string: the language the player chose in the settings window ("en", "ko"); absent: the system's
inline constexpr const char* LANGUAGE = "language";

inline constexpr double DEFAULT_BGM_VOLUME = 1;
inline constexpr double DEFAULT_SOUND_EFFECT_VOLUME = 1;
inline constexpr double DEFAULT_VIBRATION = 1;
inline constexpr int DEFAULT_LAST_MESSAGE_SENT_AT = 0;  // never sent

}  // namespace pairora::StoreKeys
