#pragma once
// The bonus memory game page. An empty page of its class for now.
#include "game/toolkit/Page.h"

namespace pairora {

class BonusGamePage : public Page {
 public:
  BonusGamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
      : Page(gameWidth, gameHeight, parentWidth, parentHeight) {}
};

}  // namespace pairora
