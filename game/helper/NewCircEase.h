#pragma once
// The ease of a card's flip: ratio 1 - |1 - p|, which over 0..1 is p itself, so the turn runs
// at constant speed. One shared instance, NewCircEase::ease; it converts to eng::Ease.
#include <cmath>

namespace pairora {

struct NewCircEase {
  double operator()(double p) const { return 1 - std::abs(1 - p); }

  static const NewCircEase ease;
};

inline const NewCircEase NewCircEase::ease{};

}  // namespace pairora
