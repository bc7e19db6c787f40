#include "game/ui/page/TitlePage.h"

#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/IPageManagable.h"

namespace pairora {

TitlePage::TitlePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(gameWidth, gameHeight, parentWidth, parentHeight, std::vector<std::string>{ATLAS},
           std::vector<std::string>{LOGO_SKELETON}) {}

void TitlePage::addedToStage() {
  Page::addedToStage();
  if (auto* manager = pageManagable()) manager->showProgress(false);
  GameAssetManager::current().loadAssets([] {});
  SoundManager::current().playBGM("mainBgm");
  entry_.addSky(*this, "bg");
  entry_.addArmature(*this, "title_logo", 0, -120);
  entry_.addStartButton(*this, "title_new_guest_login", -160);
}

void TitlePage::close() {
  entry_.close();
  Page::close();
}

}  // namespace pairora
