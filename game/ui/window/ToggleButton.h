#pragma once
// An on/off switch made of two buttons: the on-button shows while the state is on, the
// off-button while it is off. Triggering either flips the state, runs toggleFunc with the new
// state and updates the buttons; the trigger then travels on to the toggle's ancestors, so a
// listener there sees the new state.
#include <functional>

#include "engine/display/Button.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class ToggleButton : public Panel {
 public:
  static constexpr float SCALE_WHEN_DOWN = 1.05f;

  ToggleButton(eng::ButtonPtr onButton, eng::ButtonPtr offButton,
               std::function<void(bool)> toggleFunc = nullptr);
  ~ToggleButton() override;

  // The state; true is on. Writing it updates the shown button.
  bool getBool() const { return on_; }
  void setBool(bool on);
  // Enables or disables both buttons.
  void setEnabled(bool enabled);
  const std::function<void(bool)>& toggleFunc() const { return toggleFunc_; }
  void setToggleFunc(std::function<void(bool)> toggleFunc) { toggleFunc_ = std::move(toggleFunc); }

  const eng::ButtonPtr& onButton() const { return onButton_; }
  const eng::ButtonPtr& offButton() const { return offButton_; }

 protected:
  void addedToStage() override;
  // The two buttons are the toggle's own: they are taken off, not disposed, so the toggle can
  // be shown again.
  void removedFromStage() override;

 private:
  void refresh();
  void flip(bool on);

  eng::ButtonPtr onButton_;
  eng::ButtonPtr offButton_;
  std::function<void(bool)> toggleFunc_;
  bool on_ = true;
  bool enabled_ = true;
};

}  // namespace pairora
