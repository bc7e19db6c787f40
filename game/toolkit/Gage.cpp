#include "game/toolkit/Gage.h"

#include "engine/anim/Ease.h"

namespace pairora {

Gage::Gage(int newWidth, int newHeight, double tweenDuration)
    : Panel(newWidth, newHeight), tweenDuration_(tweenDuration) {}

Gage::~Gage() = default;

void Gage::reset(double value, bool useTween) {
  currentValue_ = value;
  if (tween_) {
    tween_->kill();
    tween_.reset();
  }
  if (!useTween) {
    showingValue = value;
    update();
    return;
  }
  tween_ = tweens_.to(this, tweenDuration_);
  tween_->prop([this] { return showingValue; }, [this](double v) { showingValue = v; }, value)
      .ease(eng::ease::linear)
      .onUpdate([this] { update(); });
}

}  // namespace pairora
