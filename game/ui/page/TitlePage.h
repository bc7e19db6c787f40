#pragma once
// The title page. Until sign-in is built it is the entrance to a guest game: the sky, the logo
// and the guest button, which starts the game page. Opening it loads the shared atlases.
#include "game/toolkit/Page.h"
#include "game/ui/page/InterimEntry.h"

namespace pairora {

class TitlePage : public Page {
 public:
  static constexpr const char* ATLAS = "title_new.png";
  static constexpr const char* LOGO_SKELETON = "title_logo.png";

  TitlePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  void close() override;

 protected:
  void addedToStage() override;

 private:
  InterimEntry entry_;
};

}  // namespace pairora
