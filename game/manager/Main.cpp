#include "game/manager/Main.h"

#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/display/Event.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/core/helper/ApplicationHelper.h"
#include "game/data/Character.h"
#include "game/data/Item.h"
#include "game/helper/GameHelper.h"
#include "game/manager/GameManager.h"
#include "game/manager/UIManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"

namespace pairora {

namespace {
Main* instance = nullptr;
}

Main* Main::current() { return instance; }

Main::Main() {
  instance = this;
  // Opacity tweens that switch visibility and Bezier motion are features of the display
  // tweens themselves (engine/display/DisplayTweens.h); nothing needs switching on.
  addEventListener(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) { onAddedToStage(); });
}

Main::~Main() {
  if (auto* app = eng::Application::current()) {
    if (activateId_ != 0) app->removeEventListener(eng::Application::ACTIVATE, activateId_);
    if (deactivateId_ != 0) app->removeEventListener(eng::Application::DEACTIVATE, deactivateId_);
  }
  if (instance == this) instance = nullptr;
}

void Main::onAddedToStage() {
  if (onStageOnce_) return;
  onStageOnce_ = true;

  // The catalogs are built by touching their full lists.
  (void)Character::all();
  (void)Item::all();

  if (!ApplicationHelper::isWindow()) {
    if (auto* app = eng::Application::current()) {
      deactivateId_ =
          app->addEventListener(eng::Application::DEACTIVATE, [this](eng::Event&) { disable(); });
      activateId_ =
          app->addEventListener(eng::Application::ACTIVATE, [this](eng::Event&) { enable(); });
    }
  }

  registerFrameHandler();

  // Both start now; the second to finish starts the screen manager. Neither has a time-out:
  // one that never completes leaves the screen empty. The shared loaders may outlive this
  // object, so a completion after it is gone does nothing.
  auto& assets = GameAssetManager::current();
  std::weak_ptr<bool> alive = alive_;
  assets.loadFonts([this, alive] {
    if (!alive.expired()) fontsLoaded();
  });
  assets.loadSounds([this, alive] {
    if (!alive.expired()) soundsLoaded();
  });
}

void Main::fontsLoaded() {
  fontsLoaded_ = true;
  maybeStart();
}

void Main::soundsLoaded() {
  soundsLoaded_ = true;
  maybeStart();
}

void Main::maybeStart() {
  if (!fontsLoaded_ || !soundsLoaded_ || startedScreens_) return;
  startedScreens_ = true;
  UIManager::current().start(*this);
}

void Main::registerFrameHandler() {
  if (frameId_ != 0) return;
  frameId_ = on<eng::EnterFrameEvent>(eng::Event::ENTER_FRAME,
                                      [this](eng::EnterFrameEvent& e) { frame(e.passedTime()); });
}

void Main::removeFrameHandler() {
  if (frameId_ == 0) return;
  removeEventListener(eng::Event::ENTER_FRAME, frameId_);
  frameId_ = 0;
}

void Main::frame(double passedTime) {
  GameManager& game = GameManager::current();
  game.animationClock().advanceTime(passedTime);
  eng::skeleton::clock().advanceTime(passedTime);
  game.update(passedTime);
}

void Main::disable() {
  SoundManager::current().setBgmVolume(0);
  removeFrameHandler();
  eng::tweens().pauseAll();
}

void Main::enable() {
  const double volume = GameHelper::bgmVolume();
  if (volume > 0) SoundManager::current().fadeBGM(volume);
  registerFrameHandler();
  eng::tweens().resumeAll();
}

void Main::openWindow(const std::shared_ptr<LoaderPanel>& window) {
  if (!window) return;
  UIManager::current().openWindow(window, -static_cast<double>(window->width()) / 2,
                                  -static_cast<double>(window->height()) / 2, "center", "center");
}

void Main::exit() {
  if (auto* app = eng::Application::current()) app->quit();
}

}  // namespace pairora
