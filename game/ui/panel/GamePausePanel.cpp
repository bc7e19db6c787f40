#include "game/ui/panel/GamePausePanel.h"

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/toolkit/Container.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

GamePausePanel::GamePausePanel(int width, int height, AssetHelper* assetHelper,
                               std::function<void()> resumeFunc, std::function<void()> mainFunc,
                               EventManager::TouchFunc touchBeganFunc)
    : Panel(width, height),
      assetHelper_(assetHelper),
      resumeFunc_(std::move(resumeFunc)),
      mainFunc_(std::move(mainFunc)),
      touchBeganFunc_(std::move(touchBeganFunc)) {}

GamePausePanel::~GamePausePanel() = default;

void GamePausePanel::addedToStage() {
  Panel::addedToStage();
  // The veil covers the design canvas of the page the panel lies on.
  const auto* page = dynamic_cast<const Container*>(parent());
  const float designW =
      page ? static_cast<float>(page->gameWidth()) : static_cast<float>(GameConfig::GAME_WIDTH);
  const float designH = page ? static_cast<float>(page->gameHeight()) : 720.0f;
  const float w = static_cast<float>(declaredWidth()), h = static_cast<float>(declaredHeight());

  auto veil =
      addChild(std::make_shared<eng::Quad>(designW * VEIL_SIZE, designH * VEIL_SIZE, 0x000000));
  veil->setAlpha(VEIL_ALPHA);
  if (page && scaleX() > 0) {
    // Centred on the page's canvas, wherever the panel lies on it and whatever its shape.
    const float margin = (VEIL_SIZE - 1) / 2;
    veil->setPosition(-x() / scaleX() - margin * designW, -y() / scaleX() - margin * designH);
  } else {
    veil->setPosition((w - veil->contentWidth()) / 2, -VEIL_ABOVE * (veil->contentHeight() - h));
  }

  panelTexture_ = DisplayObjectHelper::makeRoundRectTexture(declaredWidth(), declaredHeight(),
                                                            0xFFFFFF, 1, 40, 0x000000, 8);
  addChild(std::make_shared<eng::Image>(panelTexture_));

  resumeButton_ = makeButton("resumeBtn", h * RESUME_AT);
  mainButton_ = makeButton("mainBtn", h * MAIN_AT);
  EventManager& events = EventManager::current();
  events.addTouchEvent_3(
      touches_, *resumeButton_, [this](eng::Event&) { resume(); }, touchBeganFunc_);
  events.addTouchEvent_3(
      touches_, *mainButton_, [this](eng::Event&) { main(); }, touchBeganFunc_);
}

eng::ButtonPtr GamePausePanel::makeButton(const char* name, float centreY) {
  auto button =
      std::make_shared<eng::Button>(assetHelper_ ? assetHelper_->getTexture(name) : nullptr);
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  button->setPivot(button->faceWidth() / 2, button->faceHeight() / 2);
  button->setPosition(static_cast<float>(declaredWidth()) / 2, centreY);
  return addChild(button);
}

void GamePausePanel::resume() { answer(resumeFunc_); }

void GamePausePanel::main() { answer(mainFunc_); }

void GamePausePanel::answer(const std::function<void()>& fn) {
  auto self = ptr();  // the page may drop its reference while we are still running
  if (fn) fn();
  close();
}

void GamePausePanel::removedFromStage() {
  touches_.clear();
  resumeButton_.reset();
  mainButton_.reset();
  Panel::removedFromStage();
  if (panelTexture_) panelTexture_->dispose();
  panelTexture_.reset();
}

}  // namespace pairora
