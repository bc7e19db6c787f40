#include "game/ui/window/Window.h"

#include "engine/display/DisplayTweens.h"
#include "engine/display/TouchEvent.h"
#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/toolkit/Container.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Viewport.h"

namespace pairora {

namespace {

// The design canvas's height: the host's, or without one the viewport's shape at 1280 wide.
int canvasHeightFor(const IWindowHost* host) {
  if (host) return host->gameHeight();
  if (Viewport::width() <= 0) return 0;
  return static_cast<int>(static_cast<long long>(GameConfig::GAME_WIDTH) * Viewport::height() /
                          Viewport::width());
}

}  // namespace

Window::Window(int newWidth, int newHeight, FileList fileNames, bool useBlack)
    : LoaderPanel(newWidth, newHeight, std::move(fileNames)), useBlack_(useBlack) {}

Window::~Window() = default;

void Window::addedToStage() {
  closing_ = false;
  LoaderPanel::addedToStage();
  if (useBlack_) makeBlack();
}

void Window::makeBlack() {
  // The design canvas of the layer the window lies on (wider than 1280 on a wide screen).
  const auto* layer = dynamic_cast<const Container*>(parent());
  const auto canvasWidth = static_cast<float>(layer ? layer->gameWidth() : GameConfig::GAME_WIDTH);
  const auto canvasHeight =
      static_cast<float>(layer ? layer->gameHeight() : canvasHeightFor(host_));
  black_ = std::make_shared<eng::Quad>(canvasWidth, canvasHeight, 0x000000);
  black_->setName("black");
  black_->setPosition((width() - canvasWidth) / 2, (height() - canvasHeight) / 2);
  black_->setAlpha(0);
  // Takes touches even while transparent; a touch on it goes nowhere and does nothing.
  whileOnStage() += black_->connect<eng::TouchEvent>(
      eng::Event::TOUCH, [](eng::TouchEvent& e) { e.stopPropagation(); });
  addChildAt(black_, 0);
  blackTween_ =
      eng::dtween::to(black_, BLACK_DURATION, {{eng::dtween::Prop::Alpha, BLACK_ALPHA}}, tweens());
  blackTween_->ease(eng::ease::linear);
}

void Window::removedFromStage() {
  stopAnimations();
  closing_ = false;
  black_.reset();
  for (const eng::TexturePtr& texture : ownTextures_) texture->dispose();
  ownTextures_.clear();
  LoaderPanel::removedFromStage();
}

void Window::stopAnimations() {
  if (blackTween_) blackTween_->kill();
  blackTween_.reset();
  if (showDelay_) showDelay_->kill();
  showDelay_.reset();
}

void Window::showChildren(const eng::DisplayObject* onlyDispObj) {
  for (const eng::DisplayObjectPtr& child : children())
    child->setVisible(onlyDispObj == nullptr || child.get() == onlyDispObj);
}

void Window::showAfterDelay(double delay) {
  if (black_) {
    showChildren(black_.get());
  } else {
    for (const eng::DisplayObjectPtr& child : children()) child->setVisible(false);
  }
  if (showDelay_) showDelay_->kill();
  showDelay_ = tweens().delayedCall(
      delay,
      [this] {
        showDelay_.reset();
        if (!closing_) showChildren();
      },
      this);
}

void Window::close() {
  if (closing_) return;
  if (!black_ || stage() == nullptr) {
    LoaderPanel::close();
    return;
  }
  closing_ = true;
  stopAnimations();
  showChildren(black_.get());
  blackTween_ = eng::dtween::fadeTo(black_, BLACK_DURATION, 0, tweens());
  blackTween_->ease(eng::ease::linear).onComplete([this] {
    blackTween_.reset();
    // The fade is killed when the window leaves the stage, so this runs on an open window.
    removeFromParent();
  });
}

void Window::cancelClose() {
  if (!closing_) return;
  closing_ = false;
  stopAnimations();
  showChildren();
  black_->setVisible(true);
  blackTween_ = eng::dtween::to(
      black_, BLACK_DURATION * (BLACK_ALPHA - double(black_->alpha())) / BLACK_ALPHA,
      {{eng::dtween::Prop::Alpha, BLACK_ALPHA}}, tweens());
  blackTween_->ease(eng::ease::linear);
}

eng::TexturePtr Window::own(eng::TexturePtr texture) {
  if (texture) ownTextures_.push_back(texture);
  return texture;
}

eng::ButtonPtr Window::makeButton(const eng::TexturePtr& face, const std::string& name,
                                  int fallbackWidth, int fallbackHeight, const std::string& label) {
  eng::ButtonPtr button =
      face ? std::make_shared<eng::Button>(face)
           : std::make_shared<eng::Button>(own(DisplayObjectHelper::makeRoundRectTexture(
                                               fallbackWidth, fallbackHeight, 0x888888, 1, 40)),
                                           label);
  button->setName(name);
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  return button;
}

void Window::wire(eng::DisplayObject& control, std::function<void()> action) {
  // Both listeners end as the window leaves the stage, so they may use the window.
  EventManager::current().addTouchEvent_3(
      whileOnStage(), control,
      [this, run = std::move(action)](eng::Event&) {
        if (closing_ || stage() == nullptr) return;
        // The window stays alive while the action runs, whatever the action does.
        const auto keep = ptr();
        if (run) run();
      },
      [this](eng::TouchEvent& e) {
        if (host_)
          host_->onButtonTouchBegan(e);
        else
          e.stopPropagation();
      });
}

void Window::wireAnswer(eng::DisplayObject& control, const std::function<void()>& answer) {
  wire(control, [this, &answer] {
    if (auto run = answer) run();
    close();
  });
}

}  // namespace pairora
