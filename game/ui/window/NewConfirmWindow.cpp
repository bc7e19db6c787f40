#include "game/ui/window/NewConfirmWindow.h"

#include "engine/display/Image.h"
#include "game/lang/Translations.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/ui/window/DialogParts.h"

namespace pairora {

NewConfirmWindow::NewConfirmWindow(std::string text, std::function<void()> yesFunc)
    : Window(WIDTH, HEIGHT), text_(std::move(text)), yesFunc_(std::move(yesFunc)) {}

void NewConfirmWindow::addedToStage() {
  Window::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(own(dialog::backTexture(w, h))));
  addChild(dialog::message(w, h, text_));

  AssetHelper& shared = GameAssetManager::current().defaultAsset();
  auto no = addChild(makeButton(shared.getTexture("no_btn"), "no_btn", 180, 84, tr("NO")));
  auto yes = addChild(makeButton(shared.getTexture("yes_btn"), "yes_btn", 180, 84, tr("YES")));
  for (const auto& button : {no, yes}) button->alignPivot();
  no->setPosition(float(w) / 2 - 100, float(h) - 80);
  yes->setPosition(float(w) / 2 + 100, float(h) - 80);
  wire(*no, [this] { chooseNo(); });
  wire(*yes, [this] { chooseYes(); });
}

void NewConfirmWindow::chooseYes() {
  if (closing()) return;
  const auto keep = ptr();
  // The answer first: a window it opens goes on top while this one fades.
  if (yesFunc_) yesFunc_();
  close();
}

void NewConfirmWindow::chooseNo() {
  if (!closing()) close();
}

}  // namespace pairora
