#pragma once
// The application's one random source. Seeded (--seed N), every draw of a run is reproducible.
#include <cstdint>

namespace eng {

class Random {
 public:
  // The application-wide source.
  static Random& app();

  explicit Random(std::uint64_t seed);

  void seed(std::uint64_t seed);
  // Uniform in [0, 1).
  double next();
  // Uniform over all 32-bit values.
  std::uint32_t nextU32();

 private:
  std::uint64_t state_[2]{};
};

// Random::app().next(): uniform in [0, 1).
double random();

}  // namespace eng
