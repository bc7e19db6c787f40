#pragma once
// The card-matching game page. An empty page of its class for now.
#include "game/toolkit/Page.h"

namespace pairora {

class GamePage : public Page {
 public:
  GamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
      : Page(gameWidth, gameHeight, parentWidth, parentHeight) {}
};

}  // namespace pairora
