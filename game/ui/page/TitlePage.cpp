#include "game/ui/page/TitlePage.h"

#include "engine/asset/PictureCache.h"
#include "engine/display/Button.h"
#include "engine/display/DisplayTweens.h"
#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/conf/VarConf.h"
#include "game/data/Character.h"
#include "game/data/GameInfo.h"
#include "game/helper/GameHelper.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

// Places on the 720-unit-high canvas, kept from the bottom or the top so they fit any height.
constexpr int LOGO_Y = 170;            // the logo's origin, from the top
constexpr int CHARACTER_GROUND = 160;  // the characters' feet, above the bottom
constexpr int SIGN_IN_Y = 70;          // the sign-in buttons' centres, above the bottom
constexpr int START_Y = 80;            // the start button's centre, above the bottom
constexpr int SHADOW_DROP = 8;         // the start button's shadow, below the button

}  // namespace

TitlePage::TitlePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).width,
           canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).height, parentWidth, parentHeight,
           std::vector<std::string>{ATLAS, CHARACTER_ATLAS},
           std::vector<std::string>{LOGO_SKELETON}),
      screenCanvas_{gameWidth, gameHeight} {}

void TitlePage::addedToStage() {
  Page::addedToStage();
  titleShown_ = false;
  GameInfo::make();
  SoundManager::current().playBGM("mainBgm");
  if (auto* manager = pageManagable()) manager->showProgress(false);
  addSky();
  addButtons();

  TitleSignIn::View view;
  view.showTitle = [this] { showTitle(); };
  view.showButtons = [this](TitleSignIn::Buttons buttons) { showButtons(buttons); };
  view.showProgress = [this](bool show) {
    if (auto* manager = pageManagable()) manager->showProgress(show);
  };
  view.confirmGuest = [this](std::function<void()> yes) {
    if (auto* manager = pageManagable())
      manager->openWindow(
          std::make_shared<NewConfirmWindow>(tr(WindowTexts::GUEST_DATA_WARNING), std::move(yes)));
  };
  view.alertConnection = [this](std::function<void()> retry) {
    auto alert = std::make_shared<AlertWindow>(tr(WindowTexts::FIRST_RECORD_FAILED));
    alert->setCloseFunc(std::move(retry));
    if (auto* manager = pageManagable()) manager->openWindow(alert);
  };
  view.offerRetry = [this](std::function<void()> retry) {
    if (auto* manager = pageManagable())
      manager->openWindow(std::make_shared<NewConfirmWindow>(
          tr(WindowTexts::SERVER_UNREACHABLE_RETRY), std::move(retry)));
  };
  view.openReadyPage = [this] { goNext(); };
  if (bridge_)
    signIn_ = std::make_unique<TitleSignIn>(*bridge_, std::move(view), VarConf::APP_ID());

  auto loaded = eng::guard([this] {
    if (signIn_) {
      signIn_->open();
    } else {
      // No bridge (tools, tests of other pages): the title with no sign-in to offer.
      showTitle();
    }
  });
  whileShown() += std::move(loaded.connection);
  GameAssetManager::current().loadAssets(std::move(loaded.callback));
}

void TitlePage::addSky() {
  auto sky = GameAssetManager::current().bgSkeletonHelper().factory().buildArmature("bg");
  if (!sky) return;
  // On the screen's own canvas, which is narrower than the page's on a wide screen.
  auto skyLayer = addChild(std::make_shared<Container>(screenCanvas_.width, screenCanvas_.height,
                                                       parentWidth(), parentHeight()));
  skyLayer->setTouchable(false);
  skyLayer->add(sky, -640, -480, "center", "center");
  sky->setScale(sky->scaleX() * SKY_SCALE);
  sky->play("0");
  eng::skeleton::clock().add(sky);
  armatures_.push_back(sky);
}

void TitlePage::addButtons() {
  AssetHelper* assets = assetHelper();
  if (!assets) return;
  auto makeButton = [&](const char* texture, const char* name) {
    auto button = std::make_shared<eng::Button>(assets->getTexture(texture));
    button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
    button->setName(name);
    button->alignPivot();
    button->setVisible(false);
    return button;
  };
  startShadow_ = std::make_shared<eng::Image>(assets->getTexture("title_new_startBtn_shadow.png"));
  startShadow_->alignPivot();
  startShadow_->setName("startButtonShadow");
  startShadow_->setVisible(false);
  add(startShadow_, 0, -START_Y + SHADOW_DROP, "center", "bottom");
  startButton_ =
      add(makeButton("title_new_startBtn.png", "startButton"), 0, -START_Y, "center", "bottom");
  facebookButton_ = add(makeButton("title_new_kakao_login", "facebookButton"), -BUTTON_OFFSET,
                        -SIGN_IN_Y, "center", "bottom");
  guestButton_ = add(makeButton("title_new_guest_login", "guestButton"), BUTTON_OFFSET, -SIGN_IN_Y,
                     "center", "bottom");

  auto click = [this](eng::TouchEvent& e) {
    if (auto* manager = pageManagable()) manager->onButtonTouchBegan(e);
  };
  auto& events = EventManager::current();
  events.addTouchEvent_3(
      whileShown(), *startButton_,
      [this](eng::Event&) {
        if (signIn_) signIn_->startPressed();
      },
      click);
  events.addTouchEvent_3(
      whileShown(), *facebookButton_,
      [this](eng::Event&) {
        if (signIn_) signIn_->facebookPressed();
      },
      click);
  events.addTouchEvent_3(
      whileShown(), *guestButton_,
      [this](eng::Event&) {
        if (signIn_) signIn_->guestPressed();
      },
      click);
}

void TitlePage::showButtons(TitleSignIn::Buttons buttons) {
  using B = TitleSignIn::Buttons;
  const bool start = buttons == B::Start;
  if (startButton_) startButton_->setVisible(start);
  if (startShadow_) startShadow_->setVisible(start);
  if (facebookButton_) facebookButton_->setVisible(buttons == B::FacebookAndGuest);
  if (guestButton_)
    guestButton_->setVisible(buttons == B::FacebookAndGuest || buttons == B::GuestOnly);
}

void TitlePage::showTitle() {
  if (titleShown_) return;
  titleShown_ = true;
  idleTimer_.reset();
  idleTimer_.onTimer = [this] {
    // The first tick only starts the rhythm; every later one makes someone jump.
    if (idleTimer_.currentCount() >= 2) idle();
  };
  idleTimer_.start();
  dropLogo();
  raiseCharacters();
}

void TitlePage::dropLogo() {
  if (!skeletonHelper()) return;
  logo_ = skeletonHelper()->factory().buildArmature("title_logo");
  if (!logo_) return;
  add(logo_, 0, LOGO_Y, "center", "top");
  const float placeY = logo_->y();
  logo_->setY(placeY - static_cast<float>(LOGO_DROP * scale()));
  logo_->play("0");
  eng::skeleton::clock().add(logo_);
  armatures_.push_back(logo_);
  eng::dtween::to(logo_, ENTRANCE_TIME, {{eng::dtween::Prop::Y, placeY}}, tweens())
      ->delay(LOGO_DELAY)
      .ease(eng::ease::backOut);
}

void TitlePage::raiseCharacters() {
  AssetHelper* assets = assetHelper();
  if (!assets) return;
  double delay = 0;
  for (const CharacterPlace& place : CHARACTERS) {
    const Character* character = Character::find(place.id);
    if (!character) continue;
    const std::string frames = character->assetPrefix() + "_2";
    auto clip = std::make_shared<eng::MovieClip>(assets->getTextures(frames));
    const eng::Point pivot = assets->getFramePivot(frames);
    clip->setPivot(pivot.x, pivot.y);
    clip->setName(frames);
    clip->setLoop(false);
    clip->stop();
    add(clip, place.x, -CHARACTER_GROUND - place.lift, "center", "bottom");
    clip->setScale(clip->scaleX() * CHARACTER_SCALE);
    const float placeY = clip->y();
    // From just below the bottom edge of the screen.
    clip->setY(static_cast<float>(parentHeight()) + clip->height());
    if (animationClock_) animationClock_->add(clip);
    characters_.push_back(clip);
    eng::dtween::to(clip, ENTRANCE_TIME, {{eng::dtween::Prop::Y, placeY}}, tweens())
        ->delay(delay)
        .ease(eng::ease::backOut);
    delay += CHARACTER_STEP;
  }
}

void TitlePage::idle() {
  if (characters_.empty()) return;
  const auto& clip = characters_[GameHelper::drawIndex(characters_.size())];
  clip->stop();
  clip->play();
}

void TitlePage::close() {
  signIn_.reset();
  idleTimer_.reset();
  idleTimer_.onTimer = nullptr;
  for (const auto& a : armatures_) {
    a->stop();
    eng::skeleton::clock().remove(a.get());
  }
  armatures_.clear();
  logo_.reset();
  for (const auto& c : characters_) {
    c->stop();
    if (animationClock_) animationClock_->remove(c.get());
  }
  characters_.clear();
  startButton_.reset();
  startShadow_.reset();
  facebookButton_.reset();
  guestButton_.reset();
  Page::close();
  // The title shows once a run: what only it used is not kept for a next time (the next page
  // holds its own pictures already).
  eng::asset::PictureCache::shared().clear();
}

}  // namespace pairora
