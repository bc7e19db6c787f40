#include "engine/core/Random.h"

#include <random>

namespace eng {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random& Random::app() {
  static Random source{std::random_device{}()};
  return source;
}

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t seed) {
  state_[0] = splitmix64(seed);
  state_[1] = splitmix64(seed);
}

// xorshift128+: small, fast and identical on every platform, unlike the std distributions.
std::uint32_t Random::nextU32() {
  std::uint64_t s1 = state_[0];
  const std::uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<std::uint32_t>((state_[1] + s0) >> 32);
}

double Random::next() {
  // 53 random bits from two draws give every double in [0, 1) on a uniform grid.
  const std::uint64_t hi = nextU32() >> 5;
  const std::uint64_t lo = nextU32() >> 6;
  return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

double random() { return Random::app().next(); }

}  // namespace eng
