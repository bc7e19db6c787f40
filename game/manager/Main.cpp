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
  onStage_ = connect(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) { onAddedToStage(); });
}

Main::~Main() {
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
      subscriptions_ +=
          app->connect(eng::Application::DEACTIVATE, [this](eng::Event&) { disable(); });
      subscriptions_ += app->connect(eng::Application::ACTIVATE, [this](eng::Event&) { enable(); });
    }
  }

  registerFrameHandler();

  // Both start now; the second to finish starts the screen manager. Neither has a time-out:
  // one that never completes leaves the screen empty. The shared loaders may outlive this
  // object, so a completion after it is gone does nothing.
  auto& assets = GameAssetManager::current();
  auto fonts = eng::guard([this] { fontsLoaded(); });
  auto sounds = eng::guard([this] { soundsLoaded(); });
  subscriptions_ += std::move(fonts.connection);
  subscriptions_ += std::move(sounds.connection);
  assets.loadFonts(std::move(fonts.callback));
  assets.loadSounds(std::move(sounds.callback));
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
  if (frame_.connected()) return;
  frame_ = connect<eng::EnterFrameEvent>(
      eng::Event::ENTER_FRAME, [this](eng::EnterFrameEvent& e) { frame(e.passedTime()); });
}

void Main::removeFrameHandler() { frame_.reset(); }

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
