#include "game/ui/window/ProgressWindow.h"

#include "game/helper/DisplayObjectHelper.h"

namespace pairora {

ProgressWindow::ProgressWindow(int newWidth, int newHeight)
    : Window(newWidth, newHeight, std::vector<std::string>{}) {
  timer_.onTimer = [this] { step(); };
}

ProgressWindow::~ProgressWindow() { timer_.reset(); }

void ProgressWindow::addedToStage() {
  Window::addedToStage();
  dotTexture_ =
      DisplayObjectHelper::makeRoundRectTexture(DOT_SIZE, DOT_SIZE, 0xFFFFFF, 1, DOT_SIZE);
  const float cx = float(declaredWidth()) / 2;
  const float cy = float(declaredHeight()) / 2;
  phases_ = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    dots_[i] = addChild(std::make_shared<eng::Image>(dotTexture_));
    dots_[i]->setTouchable(false);
    dots_[i]->setPosition(cx + float((i - 1) * DOT_GAP), cy);
    dots_[i]->setAlpha(i == 0 ? 1.0f : 0.0f);
  }
  timer_.start();
}

void ProgressWindow::step() {
  for (int i = 0; i < 3; ++i) {
    phases_[i] = (phases_[i] + 1) % 3;
    if (dots_[i]) dots_[i]->setAlpha(PHASE_ALPHA[phases_[i]]);
  }
}

void ProgressWindow::removedFromStage() {
  timer_.reset();
  if (dotTexture_) dotTexture_->dispose();
  dotTexture_.reset();
  dots_ = {};
  Window::removedFromStage();
}

}  // namespace pairora
