#include "game/ui/window/PauseWindow.h"

#include "engine/display/DropShadowFilter.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

PauseWindow::PauseWindow(int newWidth, int newHeight)
    : Window(newWidth, newHeight, std::vector<std::string>{"pauseWindow_2.png"}) {}

void PauseWindow::show() {
  if (closing()) return;  // closed while its atlas loaded
  const auto w = float(declaredWidth());
  AssetHelper& atlas = assetHelper();
  if (eng::TexturePtr backTexture = atlas.getTexture("pauseWindowBack")) {
    auto back = addChild(std::make_shared<eng::Image>(backTexture));
    back->setPosition((w - backTexture->width()) / 2, 14);
  }
  auto title = addChild(std::make_shared<eng::TextField>(w, 50, tr(TITLE), "namsan", 40, 0xFFFFFF));
  title->setVAlign(eng::VAlign::Top);
  title->setTouchable(false);
  title->setY(20);

  auto resume = addChild(makeButton(atlas.getTexture("pauseWindowResumeBtn"),
                                    "pauseWindowResumeBtn", 492, 92, "RESUME"));
  auto main = addChild(
      makeButton(atlas.getTexture("pauseWindowMainBtn"), "pauseWindowMainBtn", 492, 92, "MAIN"));
  resume->setPosition(74, 180);
  main->setPosition(74, 330);
  for (const auto& button : {resume, main})
    button->setFilter(std::make_shared<eng::DropShadowFilter>(4.0f, 0.785f, 0x000000, 0.4f, 4.0f));

  wireAnswer(*resume, resumeFunc_);
  wireAnswer(*main, mainFunc_);
}

}  // namespace pairora
