#include "game/ui/page/BonusGamePage.h"

#include "engine/display/DisplayTweens.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/gage/TimeGage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/BonusGameResultWindow.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

const std::vector<std::string> ATLASES = {"bonusGame_new.png", "character_all_2.png", "tobo_3.atf",
                                          "wela_3.png",        "kemi_3.atf",          "rapa_3.atf",
                                          "popo_3.atf"};

constexpr float SKY_SCALE = 1.35f;
// The row, in design units from the bottom of the screen: the characters' feet, the numbers'
// centres above them, the success and fail pictures above the numbers, the touch places.
constexpr double FEET = -80;
constexpr double NUMBER_ABOVE_FEET = 340;
constexpr double POP_ABOVE_FEET = 450;
constexpr int TARGET_WIDTH = 200;
constexpr int TARGET_HEIGHT = 500;
constexpr double TARGET_ABOVE_FEET = 200;
// The introduction: the arch (the middle highest) and the glide to the row, outer places first.
constexpr std::array<int, BonusGame::POSITIONS> ARCH_X = {-330, -170, 0, 170, 330};
constexpr std::array<double, BonusGame::POSITIONS> ARCH_FEET = {-80, -115, -150, -115, -80};
constexpr std::array<double, BonusGame::POSITIONS> GLIDE = {1.5, 1.25, 1, 1.25, 1.5};
constexpr double TITLE_Y = -255;  // from the screen's centre
constexpr double INTRO_Y = -140;
constexpr double OK_Y = -56;
constexpr int INTRO_WIDTH = 1040;
constexpr int INTRO_HEIGHT = 70;
constexpr float NUMBER_PULSE = 1.2f;

}  // namespace

BonusGamePage::BonusGamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).width,
           canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).height, parentWidth, parentHeight,
           FileList{ATLASES}),
      screenCanvas_{gameWidth, gameHeight} {}

BonusGamePage::~BonusGamePage() = default;

std::shared_ptr<BonusGamePage> BonusGamePage::self() {
  return std::static_pointer_cast<BonusGamePage>(ptr());
}

EventManager::TouchFunc BonusGamePage::click() {
  return [page = std::weak_ptr<BonusGamePage>(self())](eng::TouchEvent& e) {
    if (auto p = page.lock(); p && p->pageManagable()) p->pageManagable()->onButtonTouchBegan(e);
  };
}

void BonusGamePage::playSound(const std::string& name) const {
  SoundManager::current().playEffect(name);
}

eng::ImagePtr BonusGamePage::picture(const std::string& name) const {
  auto image =
      std::make_shared<eng::Image>(assetHelper() ? assetHelper()->getTexture(name) : nullptr);
  image->alignPivot();
  image->setTouchable(false);
  return image;
}

eng::MovieClipPtr BonusGamePage::clip(const std::string& prefix, const std::string& pivotName,
                                      double fps) {
  std::vector<eng::TexturePtr> frames;
  if (assetHelper()) frames = assetHelper()->getTextures(prefix);
  auto movie = std::make_shared<eng::MovieClip>(std::move(frames), fps);
  const eng::Point pivot = assetHelper() ? assetHelper()->getFramePivot(pivotName) : eng::Point();
  movie->setPivot(pivot.x, pivot.y);
  movie->setTouchable(false);
  return movie;
}

// A point of a place, `fromFeet` design units above the row's feet, in the page's pixels.
eng::Point BonusGamePage::placePoint(int position, double fromFeet) const {
  const auto& place = PLACES[static_cast<std::size_t>(position)];
  return placement(place.x, FEET - fromFeet, "center", "bottom");
}

const std::shared_ptr<PauseWindow>& BonusGamePage::pauseWindow() {
  if (pauseWindowFunc_) {
    if (auto shared = pauseWindowFunc_()) {
      pauseWindow_ = std::move(shared);
      return pauseWindow_;
    }
  }
  if (!pauseWindow_)
    pauseWindow_ = std::make_shared<PauseWindow>(GameConfig::GAME_WIDTH / 2, gameHeight() / 2);
  return pauseWindow_;
}

std::shared_ptr<PauseWindow> BonusGamePage::shownPauseWindow() const {
  if (pauseWindow_ && pauseWindow_->stage() && !pauseWindow_->closing()) return pauseWindow_;
  return nullptr;
}

// --- opening ------------------------------------------------------------------------------------

void BonusGamePage::addedToStage() {
  Page::addedToStage();
  if (auto* manager = pageManagable()) manager->showProgress(false);
  if (auto ready = readyPage_.lock()) setNextPage(ready);
  setTouchable(true);
  leaving_ = false;
  resultWindow_.reset();
  // A bonus game reached without a card game before it stands alone.
  if (!cardResult_) cardResult_ = std::make_shared<GameResult>(nullptr, nullptr, 0, 0);

  BonusGameEvents& events = *this;
  game_ = std::make_unique<BonusGame>(events);
  if (draw_) game_->setDrawFunc(draw_);

  sky_ = GameAssetManager::current().bgSkeletonHelper().factory().buildArmature("bg");
  if (sky_) {
    // The sky covers the whole screen: it lies on the screen's own canvas, which is narrower
    // than the page's on a wide screen.
    auto skyLayer = addChild(std::make_shared<Container>(screenCanvas_.width, screenCanvas_.height,
                                                         parentWidth(), parentHeight()));
    skyLayer->setTouchable(false);
    skyLayer->add(sky_, -640, -480, "center", "center");
    sky_->setScale(sky_->scaleX() * SKY_SCALE);
    sky_->setName("sky");
    sky_->play("0");
    eng::skeleton::clock().add(sky_);
  }
  buildIntroduction();
  buildRow();

  pauseButton_ = std::make_shared<eng::Button>(assetHelper() ? assetHelper()->getTexture("pauseBtn")
                                                             : nullptr);
  pauseButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  pauseButton_->setName("pauseButton");
  add(pauseButton_, -pauseButton_->faceWidth() - 10, 10, "right", "top");
  EventManager::current().addTouchEvent_3(
      whileShown(), *pauseButton_, [this](eng::Event&) { openPauseWindow(); }, click());

  tweens().delayedCall(TITLE_AFTER, [this] { showTitle(); });
}

void BonusGamePage::buildIntroduction() {
  const auto s = static_cast<float>(scale());
  okButton_ =
      std::make_shared<eng::Button>(assetHelper() ? assetHelper()->getTexture("okBtn") : nullptr);
  okButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  okButton_->setName("okButton");
  const auto okWidth = static_cast<double>(okButton_->faceWidth());
  const auto okHeight = static_cast<double>(okButton_->faceHeight());
  add(okButton_, -okWidth / 2, OK_Y - okHeight / 2, "center", "center");
  okButton_->setVisible(false);
  EventManager::current().addTouchEvent_3(
      whileShown(), *okButton_, [this](eng::Event&) { startGame(); }, click());

  for (int i = 0; i < POSITIONS; ++i) {
    const auto& place = PLACES[static_cast<std::size_t>(i)];
    auto idle = clip(std::string(place.word) + "_300", std::string(place.word) + "_3", IDLE_FPS);
    idle->setName(std::string(place.word) + "Idle");
    add(idle, ARCH_X[static_cast<std::size_t>(i)], ARCH_FEET[static_cast<std::size_t>(i)], "center",
        "bottom");
    idle->setScale(s);
    if (animationClock_) animationClock_->add(idle);
    idles_[static_cast<std::size_t>(i)] = idle;
  }

  title_ = picture("bonusGameTitle");
  title_->setName("title");
  add(title_, 0, TITLE_Y, "center", "center");
  title_->setVisible(false);

  introBackTexture_ =
      DisplayObjectHelper::makeRoundRectTexture(INTRO_WIDTH, INTRO_HEIGHT, 0x000000, 0.55, 35);
  introBack_ = std::make_shared<eng::Sprite>();
  introBack_->setName("introduction");
  introBack_->addChild(std::make_shared<eng::Image>(introBackTexture_));
  introText_ = std::make_shared<eng::TextField>(float(INTRO_WIDTH), float(INTRO_HEIGHT),
                                                tr(INTRO_TEXT), "num_2", 30, 0xFFFFFF);
  introText_->setHAlign(eng::HAlign::Center);
  introText_->setVAlign(eng::VAlign::Center);
  introBack_->addChild(introText_);
  introBack_->setTouchable(false);
  add(introBack_, -INTRO_WIDTH / 2.0, INTRO_Y - INTRO_HEIGHT / 2.0, "center", "center");
  introBack_->setVisible(false);
}

void BonusGamePage::buildRow() {
  const auto s = static_cast<float>(scale());
  targetTexture_ =
      DisplayObjectHelper::makeRoundRectTexture(TARGET_WIDTH, TARGET_HEIGHT, 0x000000, 0, 0);
  for (int i = 0; i < POSITIONS; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const auto& place = PLACES[at];
    auto jump = clip(std::string(place.word) + "_20", std::string(place.word) + "_20000", JUMP_FPS);
    jump->setName(std::string(place.word) + "Jump");
    add(jump, place.x, FEET, "center", "bottom");
    jump->setScale(s);
    jump->setLoop(false);
    jump->stop();
    jump->setVisible(false);
    // A jump plays once, then rests rewound on its first frame.
    whileShown() += jump->connect(eng::Event::COMPLETE, [weak = std::weak_ptr(jump)](eng::Event&) {
      if (auto j = weak.lock()) j->stop();
    });
    jumps_[at] = jump;

    auto number = picture(place.number);
    number->setName(place.number);
    add(number, place.x, FEET - NUMBER_ABOVE_FEET, "center", "bottom");
    numberScale_[at] = number->scaleX();
    number->setVisible(false);
    numbers_[at] = number;

    auto target = std::make_shared<eng::Button>(targetTexture_);
    target->setName("place" + std::to_string(i + 1));
    target->setScaleWhenDown(1);
    add(target, place.x - TARGET_WIDTH / 2.0, FEET - TARGET_ABOVE_FEET - TARGET_HEIGHT / 2.0,
        "center", "bottom");
    target->setEnabled(false);
    target->setTouchable(false);
    EventManager::current().addTouchEvent_3(
        whileShown(), *target, [this, i](eng::Event&) { touchPlace(i); }, click());
    targets_[at] = target;
  }

  scoreGage_ = add(std::make_shared<ScoreGage>(240, 40), 20, 10, "left", "top");
  scoreGage_->setName("scoreGage");
  scoreGage_->reset(0, false);
  scoreGage_->setVisible(false);
  timeGage_ = add(std::make_shared<TimeGage>(480, 26), -240, 10, "center", "top");
  timeGage_->setName("timeGage");
  timeGage_->setMaxValue(static_cast<int>(BonusGame::ANSWER_TIME));
  timeGage_->reset(0, false);
  timeGage_->setVisible(false);
}

void BonusGamePage::showTitle() {
  const float s = title_->scaleX();
  title_->setScale(0.1f * s);
  title_->setVisible(true);
  using eng::dtween::Prop;
  eng::dtween::to(title_, TITLE_GROW, {{Prop::Scale, s}}, tweens())
      ->ease(eng::ease::bounceOut)
      .onComplete([this] {
        if (!game_ || game_->phase() != BonusGame::Phase::Introduction) return;
        introBack_->setVisible(true);
        okButton_->setVisible(true);
      });
}

// --- the flow -----------------------------------------------------------------------------------

void BonusGamePage::startGame() {
  if (!game_ || game_->phase() != BonusGame::Phase::Introduction || game_->isPaused()) return;
  game_->begin();
}

void BonusGamePage::glideBegan() {
  for (const auto& object : std::initializer_list<eng::DisplayObjectPtr>{introBack_, title_})
    object->removeFromParent(true);
  okButton_->removeFromParent(true);
  playSound("click");
  using eng::dtween::Prop;
  for (std::size_t i = 0; i < idles_.size(); ++i) {
    const eng::Point to = placePoint(static_cast<int>(i), 0);
    eng::dtween::to(idles_[i], GLIDE[i], {{Prop::X, to.x}, {Prop::Y, to.y}}, tweens())
        ->ease(eng::ease::quadOut);
  }
}

void BonusGamePage::rowReady() {
  scoreGage_->setVisible(true);
  for (auto& idle : idles_) {
    if (!idle) continue;
    if (animationClock_) animationClock_->remove(idle.get());
    idle->removeFromParent(true);
    idle.reset();
  }
  for (std::size_t i = 0; i < jumps_.size(); ++i) {
    if (animationClock_) animationClock_->add(jumps_[i]);
    jumps_[i]->stop();
    jumps_[i]->setVisible(true);
    numbers_[i]->setVisible(true);
  }
}

void BonusGamePage::sequenceStarted(int) {
  timeGage_->setVisible(false);
  timeGage_->reset(0, false);
}

void BonusGamePage::jumped(int position) {
  const auto at = static_cast<std::size_t>(position);
  playSound("popup");
  // A new pulse takes over from one still running.
  const auto& number = numbers_[at];
  tweens().killTweensOf(number.get());
  const float s = numberScale_[at];
  number->setScale(s);
  using eng::dtween::Prop;
  eng::dtween::to(number, PULSE, {{Prop::Scale, NUMBER_PULSE * s}}, tweens());
  eng::dtween::to(number, PULSE, {{Prop::Scale, s}}, tweens())->delay(PULSE);

  const auto& jump = jumps_[at];
  jump->stop();
  jump->setFps(JUMP_FPS);
  jump->setCurrentFrame(1);
  jump->play();
}

void BonusGamePage::answeringBegan(double answerTime) {
  timeGage_->reset(answerTime, false);
  timeGage_->setVisible(true);
}

void BonusGamePage::answerClockTicked(double timeLeft) { timeGage_->reset(timeLeft, false); }

void BonusGamePage::answeredRight(int position) {
  popPicture("successImg", placePoint(position, POP_ABOVE_FEET));
}

void BonusGamePage::sequenceCompleted(int, long long score) {
  timeGage_->setVisible(false);
  scoreGage_->reset(static_cast<double>(score));
}

void BonusGamePage::touchesAllowed(bool allowed) {
  for (const auto& target : targets_) {
    target->setEnabled(allowed);
    target->setTouchable(allowed);
  }
}

void BonusGamePage::touchPlace(int position) {
  if (game_) game_->touch(position);
}

void BonusGamePage::lost(std::optional<int> position) {
  pauseButton_->setEnabled(false);
  const eng::Point at =
      position ? placePoint(*position, POP_ABOVE_FEET) : placement(0, 0, "center", "center");
  popPicture("failImg", at);
}

void BonusGamePage::ended() { openResultWindow(); }

void BonusGamePage::popPicture(const std::string& name, eng::Point at) {
  auto image = picture(name);
  image->setName(name);
  image->setPosition(at.x, at.y);
  const auto s = static_cast<float>(scale());
  image->setScale(0.1f * s);
  image->setAlpha(0);
  addChild(image);
  using eng::dtween::Prop;
  eng::dtween::to(image, POP_IN, {{Prop::Scale, s}, {Prop::Alpha, 1}}, tweens())
      ->ease(eng::ease::bounceOut);
  eng::dtween::to(image, POP_OUT, {{Prop::Alpha, 0}}, tweens())
      ->delay(POP_IN + POP_STAY)
      .onComplete([weak = std::weak_ptr(image)] {
        if (auto gone = weak.lock()) gone->removeFromParent(true);
      });
}

// --- the end ------------------------------------------------------------------------------------

void BonusGamePage::openResultWindow() {
  if (resultWindow_ || leaving_) return;
  if (game_) game_->stop();
  pauseButton_->setEnabled(false);
  const std::weak_ptr<BonusGamePage> page = self();
  resultWindow_ = std::make_shared<BonusGameResultWindow>(cardResult_, score(), [page] {
    if (auto p = page.lock()) p->goReady();
  });
  if (auto* manager = pageManagable()) manager->openWindow(resultWindow_);
}

void BonusGamePage::saveAndLeave() {
  if (resultWindow_ || leaving_) return;
  if (game_) game_->stop();
  pauseButton_->setEnabled(false);
  cardResult_->setBonusScore(score());
  auto* manager = pageManagable();
  const std::weak_ptr<BonusGamePage> page = self();
  auto leave = [page] {
    if (auto p = page.lock()) p->goReady();
  };
  if (!cardResult_->player()) {
    leave();
    return;
  }
  if (manager) manager->showProgress(true);
  cardResult_->confirm(
      [page, leave] {
        const auto p = page.lock();
        if (!p) return;
        if (auto* m = p->pageManagable()) m->showProgress(false);
        p->cardResult_->continueTo(leave);
      },
      [page](const ParseFailure&) {
        // The player confirms again in the result window, which tells of the failed save.
        const auto p = page.lock();
        if (!p) return;
        p->openResultWindow();
        if (auto* m = p->pageManagable()) {
          m->showProgress(false);
          m->openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::SAVE_FAILED_RETRY)));
        }
      });
}

void BonusGamePage::goReady() {
  if (leaving_) return;
  leaving_ = true;
  setTouchable(false);
  if (auto ready = std::dynamic_pointer_cast<ReadyPage>(nextPage()))
    ready->setPreparePanelOpened(true);
  cardResult_.reset();
  goNext();
}

// --- pause and keys -----------------------------------------------------------------------------

void BonusGamePage::openPauseWindow() {
  if (!game_ || resultWindow_ || leaving_) return;
  const auto phase = game_->phase();
  if (phase == BonusGame::Phase::Lost || phase == BonusGame::Phase::Over ||
      phase == BonusGame::Phase::Stopped)
    return;
  if (shownPauseWindow()) return;
  const auto& window = pauseWindow();
  const std::weak_ptr<BonusGamePage> page = self();
  window->setResumeFunc([page] {
    if (auto p = page.lock()) p->resume();
  });
  window->setMainFunc([page] {
    if (auto p = page.lock()) p->openResultWindow();
  });
  playSound("popup");
  game_->setPaused(true);
  if (auto* manager = pageManagable()) manager->openWindow(window);
}

void BonusGamePage::resume() {
  if (game_) game_->setPaused(false);
}

void BonusGamePage::onKeyDown(eng::KeyboardEvent& event) {
  if (!isBackKey(event.keyCode())) return;
  consume(event);
  if (auto shown = shownPauseWindow()) {
    // The player leaves from the pause: what was won is saved first, not thrown away.
    shown->close();
    saveAndLeave();
  } else {
    openPauseWindow();
  }
}

void BonusGamePage::close() {
  // The game's timed steps end with it.
  game_.reset();
  for (auto* list : {&idles_, &jumps_})
    for (auto& movie : *list) {
      if (movie && animationClock_) animationClock_->remove(movie.get());
      movie.reset();
    }
  if (sky_) eng::skeleton::clock().remove(sky_.get());
  sky_.reset();
  Page::close();
  if (targetTexture_) targetTexture_->dispose();
  targetTexture_.reset();
  if (introBackTexture_) introBackTexture_->dispose();
  introBackTexture_.reset();
  okButton_.reset();
  pauseButton_.reset();
  title_.reset();
  introBack_.reset();
  introText_.reset();
  targets_ = {};
  numbers_ = {};
  scoreGage_.reset();
  timeGage_.reset();
  resultWindow_.reset();
}

}  // namespace pairora
