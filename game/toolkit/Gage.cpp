#include "game/toolkit/Gage.h"

#include "engine/anim/Ease.h"

namespace pairora {

Gage::Gage(int newWidth, int newHeight, double tweenDuration)
    : Panel(newWidth, newHeight), tweenDuration_(tweenDuration) {}

Gage::~Gage() = default;

void Gage::reset(double value, bool useTween) {
  currentValue_ = value;
  if (tween_) tween_->kill();
  if (!useTween) {
    tween_.reset();
    showingValue = value;
    update();
    return;
  }
  // The last move's tween, when it has ended, moves the gauge again: no allocation.
  tween_ = tweens_.again(std::move(tween_), this, tweenDuration_);
  tween_->prop([this] { return showingValue; }, [this](double v) { showingValue = v; }, value)
      .ease(eng::ease::linear)
      .onUpdate([this] { update(); });
}

}  // namespace pairora
