#include "game/ui/window/AlertWindow.h"

#include "engine/display/Image.h"
#include "game/lang/Translations.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/ui/window/DialogParts.h"

namespace pairora {

AlertWindow::AlertWindow(std::string text) : Window(WIDTH, HEIGHT), text_(std::move(text)) {}

void AlertWindow::addedToStage() {
  Window::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(own(dialog::backTexture(w, h))));
  addChild(dialog::message(w, h, text_));

  auto ok = addChild(makeButton(GameAssetManager::current().defaultAsset().getTexture("ok_btn"),
                                "ok_btn", 200, 84, tr("OK")));
  ok->alignPivot();
  ok->setPosition(float(w) / 2, float(h) - 80);
  wire(*ok, [this] {
    close();
    // Taken out before it runs, so a callback that sets a new one keeps it.
    auto callback = std::move(closeFunc_);
    closeFunc_ = nullptr;
    if (callback) callback();
  });
}

}  // namespace pairora
