#include "game/ui/window/ErrorWindow.h"

#include "engine/text/TextField.h"
#include "game/helper/DisplayObjectHelper.h"

namespace pairora {

ErrorWindow::ErrorWindow() : Window(WIDTH, HEIGHT) {}

void ErrorWindow::addedToStage() {
  Window::addedToStage();
  auto face = own(
      DisplayObjectHelper::makeRoundRectTexture(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_COLOR, 1, 40));
  auto button = addChild(makeButton(face, "closeButton", BUTTON_WIDTH, BUTTON_HEIGHT, ""));
  auto label = std::make_shared<eng::TextField>(float(BUTTON_WIDTH), float(BUTTON_HEIGHT), "CLOSE",
                                                "num_2", 64, 0xFFFFFF);
  label->setTouchable(false);
  button->addChild(label);
  wire(*button, [this] {
    close();
    if (host()) host()->showProgress(false);
  });
}

}  // namespace pairora
