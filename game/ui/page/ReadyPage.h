#pragma once
// The ready page (lobby). An empty page of its class for now.
#include "game/toolkit/Page.h"

namespace pairora {

class ReadyPage : public Page {
 public:
  ReadyPage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
      : Page(gameWidth, gameHeight, parentWidth, parentHeight) {}

  // Redraws the ruby and coin gauges and the hearts panel from the player record.
  virtual void refreshGages() {}
};

}  // namespace pairora
