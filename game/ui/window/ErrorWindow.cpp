#include "game/ui/window/ErrorWindow.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/ui/window/DialogParts.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

ErrorWindow::ErrorWindow(std::string text)
    : Window(WIDTH, HEIGHT),
      text_(text.empty() ? tr(WindowTexts::SERVER_ERROR) : std::move(text)) {}

void ErrorWindow::addedToStage() {
  Window::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  // The dialogs' back and message; the button where their buttons stand, centred below it.
  addChild(std::make_shared<eng::Image>(own(dialog::backTexture(w, h))));
  addChild(dialog::message(w, h, text_));
  auto face = own(
      DisplayObjectHelper::makeRoundRectTexture(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_COLOR, 1, 40));
  auto button = addChild(makeButton(face, "closeButton", BUTTON_WIDTH, BUTTON_HEIGHT, ""));
  auto label = std::make_shared<eng::TextField>(float(BUTTON_WIDTH), float(BUTTON_HEIGHT),
                                                tr("CLOSE"), "num_2", 64, 0xFFFFFF);
  label->setTouchable(false);
  button->addChild(label);
  button->alignPivot();
  button->setPosition(float(w) / 2, float(h) - 80);
  wire(*button, [this] {
    close();
    if (host()) host()->showProgress(false);
  });
}

}  // namespace pairora
