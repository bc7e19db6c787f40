#include "game/parse/ParseIds.h"

#include <random>

namespace pairora::ParseIds {

namespace {

// Seeded once with 256 bits of the system's entropy: ids made on different devices, or by
// different runs, must not meet. Reading the entropy source for every id would cost a system call
// per draw.
std::mt19937_64& entropy() {
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return engine;
}

}  // namespace

std::string newRequestId() {
  static constexpr char HEX[] = "0123456789abcdef";
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  id.reserve(36);
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    int n = nibble(entropy());
    if (i == 12) n = 4;            // version 4
    if (i == 16) n = 8 | (n & 3);  // variant 10xx
    id += HEX[n];
  }
  return id;
}

std::string newObjectId() {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof ALPHABET) - 2);
  std::string id;
  for (int i = 0; i < 10; ++i) id += ALPHABET[pick(entropy())];
  return id;
}

}  // namespace pairora::ParseIds
