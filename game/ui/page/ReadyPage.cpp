#include "game/ui/page/ReadyPage.h"

#include "game/manager/media/SoundManager.h"
#include "game/toolkit/IPageManagable.h"

namespace pairora {

ReadyPage::ReadyPage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(gameWidth, gameHeight, parentWidth, parentHeight, std::vector<std::string>{ATLAS}) {}

void ReadyPage::addedToStage() {
  Page::addedToStage();
  if (auto* manager = pageManagable()) manager->showProgress(false);
  SoundManager::current().playBGM("mainBgm");
  entry_.addSky(*this, "ready_bg");
  entry_.addStartButton(*this, "startGameBtn_new", -220);
}

void ReadyPage::onKeyDown(eng::KeyboardEvent& event) {
  if (!isBackKey(event.keyCode())) return;
  consume(event);
  goPrev();
}

void ReadyPage::close() {
  entry_.close();
  Page::close();
}

}  // namespace pairora
