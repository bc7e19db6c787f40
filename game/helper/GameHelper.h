#pragma once
// Store access and the random draws of the card board. Every draw comes from eng::random(),
// the application's seedable source.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace eng {
class LocalStore;
}

namespace pairora {

struct GameHelper {
  // The device's store "com.lumo.pairora", the same one each time.
  static eng::LocalStore& getLocalStore();

  // Exchanges positions so that the list keeps its order and only x and y move: for each i in
  // order, j = floor(n * r); if j != i, symbols i and j swap x and y. Elements are pointer-like
  // with x(), y(), setX() and setY().
  template <class List>
  static void shuffle(List& symbols) {
    const std::size_t n = std::size(symbols);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = drawIndex(n);
      if (j == i) continue;
      auto& a = symbols[i];
      auto& b = symbols[j];
      const auto ax = a->x();
      const auto ay = a->y();
      a->setX(b->x());
      a->setY(b->y());
      b->setX(ax);
      b->setY(ay);
    }
  }

  // num distinct integers of minValue..maxValue, in the order drawn. Throws
  // std::invalid_argument when the range holds fewer than num values (it would never end).
  static std::vector<int> pickRandomIntegers(int minValue, int maxValue, int num = 1);

  // Store values with their defaults; a value of the wrong type reads as absent.
  static double storedNumber(const std::string& key, double fallback);
  static double bgmVolume();
  static double soundEffectVolume();
  static double vibration();
  // Writes a number and saves the store at once (the settings toggles must survive a crash).
  static void writeSetting(const std::string& key, double value);

  // The player record's id: none when no record exists on this device; "" for a guest.
  static std::optional<std::string> storedId();
  // Writes "id" and starts "last_message_sent_at" afresh (the friend rows read and write that
  // map themselves, FacebookGameFriend::last_message_sent_at).
  static void writeId(const std::string& id);

  // The language the player chose in the settings window; none when never chosen (or broken).
  static std::optional<std::string> storedLanguage();
  // Writes "language" and saves the store at once.
  static void writeLanguage(const std::string& code);

  // floor(n * r) for a draw r in [0, 1), kept below n.
  static std::size_t drawIndex(std::size_t n);
};

}  // namespace pairora
