#include "game/helper/GameHelper.h"

#include <stdexcept>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/conf/StoreKeys.h"
#include "game/core/object/JsonReader.h"

namespace pairora {

eng::LocalStore& GameHelper::getLocalStore() {
  return eng::LocalStore::named(GameConfig::GAME_KEY);
}

std::size_t GameHelper::drawIndex(std::size_t n) {
  if (n == 0) return 0;
  const auto j = static_cast<std::size_t>(std::floor(static_cast<double>(n) * eng::random()));
  return j < n ? j : n - 1;  // a draw a hair below 1 can round up to n
}

std::vector<int> GameHelper::pickRandomIntegers(int minValue, int maxValue, int num) {
  const std::int64_t range = static_cast<std::int64_t>(maxValue) + 1 - minValue;
  if (num < 0 || range < num) {
    throw std::invalid_argument("pickRandomIntegers: fewer values in the range than asked for");
  }
  std::vector<int> picked;
  picked.reserve(static_cast<std::size_t>(num));
  while (static_cast<int>(picked.size()) < num) {
    const auto k = static_cast<std::int64_t>(std::floor(eng::random() * 2147483647.0));
    const int value = static_cast<int>(k % range + minValue);
    bool seen = false;
    for (int v : picked) seen = seen || v == value;
    if (!seen) picked.push_back(value);
  }
  return picked;
}

double GameHelper::storedNumber(const std::string& key, double fallback) {
  const nlohmann::json value = getLocalStore().get(key);
  return JsonReader(value, "a stored setting").asNumber().value_or(fallback);
}

double GameHelper::bgmVolume() {
  return storedNumber(StoreKeys::BGM_VOLUME, StoreKeys::DEFAULT_BGM_VOLUME);
}
double GameHelper::soundEffectVolume() {
  return storedNumber(StoreKeys::SOUND_EFFECT_VOLUME, StoreKeys::DEFAULT_SOUND_EFFECT_VOLUME);
}
double GameHelper::vibration() {
  return storedNumber(StoreKeys::VIBRATION, StoreKeys::DEFAULT_VIBRATION);
}

void GameHelper::writeSetting(const std::string& key, double value) {
  auto& store = getLocalStore();
  store.set(key, value);
  store.flush();
}

std::optional<std::string> GameHelper::storedId() {
  const auto& store = getLocalStore();
  if (!store.has(StoreKeys::ID)) return std::nullopt;
  const nlohmann::json value = store.get(StoreKeys::ID);
  // A broken value still says that a record was made; it names none, like a guest's.
  return JsonReader(value, "the stored record id").asText().value_or("");
}

void GameHelper::writeId(const std::string& id) {
  auto& store = getLocalStore();
  store.set(StoreKeys::ID, id);
  store.set(StoreKeys::LAST_MESSAGE_SENT_AT, nlohmann::json::object());
}

std::optional<std::string> GameHelper::storedLanguage() {
  const nlohmann::json value = getLocalStore().get(StoreKeys::LANGUAGE);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

void GameHelper::writeLanguage(const std::string& code) {
  auto& store = getLocalStore();
  store.set(StoreKeys::LANGUAGE, code);
  store.flush();
}

}  // namespace pairora
