#pragma once
// The title page: sign-in and loading. An empty page of its class for now.
#include "game/toolkit/Page.h"

namespace pairora {

class TitlePage : public Page {
 public:
  TitlePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
      : Page(gameWidth, gameHeight, parentWidth, parentHeight) {}
};

}  // namespace pairora
