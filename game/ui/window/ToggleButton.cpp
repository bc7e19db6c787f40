#include "game/ui/window/ToggleButton.h"

#include "game/toolkit/EventManager.h"

namespace pairora {

ToggleButton::ToggleButton(eng::ButtonPtr onButton, eng::ButtonPtr offButton,
                           std::function<void(bool)> toggleFunc)
    : Panel(onButton ? int(onButton->faceWidth()) : 0, onButton ? int(onButton->faceHeight()) : 0),
      onButton_(std::move(onButton)),
      offButton_(std::move(offButton)),
      toggleFunc_(std::move(toggleFunc)) {}

ToggleButton::~ToggleButton() {
  for (const auto& button : {onButton_, offButton_})
    if (button && !button->isDisposed()) button->dispose();
}

void ToggleButton::setBool(bool on) {
  on_ = on;
  refresh();
}

void ToggleButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  for (const auto& button : {onButton_, offButton_})
    if (button) button->setEnabled(enabled);
}

void ToggleButton::addedToStage() {
  Panel::addedToStage();
  for (const auto& button : {onButton_, offButton_}) {
    if (!button) continue;
    button->setScaleWhenDown(SCALE_WHEN_DOWN);
    button->setEnabled(enabled_);
    addChild(button);
  }
  // The wiring ends as the toggle leaves the stage. The trigger is not stopped: it goes on to
  // the ancestors.
  if (onButton_)
    EventManager::current().addTouchEvent_3(whileOnStage(), *onButton_,
                                            [this](eng::Event&) { flip(false); });
  if (offButton_)
    EventManager::current().addTouchEvent_3(whileOnStage(), *offButton_,
                                            [this](eng::Event&) { flip(true); });
  refresh();
}

void ToggleButton::removedFromStage() {
  for (const auto& button : {onButton_, offButton_})
    if (button) removeChild(button);
  Panel::removedFromStage();
}

void ToggleButton::flip(bool on) {
  on_ = on;
  if (auto toggleFunc = toggleFunc_) toggleFunc(on_);
  refresh();
}

void ToggleButton::refresh() {
  if (onButton_) onButton_->setVisible(on_);
  if (offButton_) offButton_->setVisible(!on_);
}

}  // namespace pairora
