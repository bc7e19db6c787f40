#include "game/ui/page/GamePage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayTweens.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/helper/GameHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/UIManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/gage/GameCoinGage.h"
#include "game/ui/gage/MaxComboGage.h"
#include "game/ui/gage/NewFeverGage.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/gage/TimeGage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/panel/GamePausePanel.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace pairora {
namespace {

constexpr float BACKGROUND_SCALE = 1.35f;
constexpr double FEVER_BACKGROUND_SPEED = 10;
constexpr double BRIGHTNESS = 0.25;
constexpr float HINT_BUTTON_SCALE = 0.9f;
constexpr int ITEM_STEP = 150;
constexpr double INDICATOR_GROW = 0.2;
constexpr double INDICATOR_STAY = 0.5;
constexpr double INDICATOR_FADE = 0.2;
constexpr double TIME_OVER_GROW = 0.25;
constexpr double SCORE_FADE = 0.2;
constexpr double SCORE_IN_AT = 0.1;
constexpr double SCORE_OUT_AT = 1;
constexpr float SCORE_RISE = 15;
constexpr double ICON_APPEAR = 0.1;
constexpr double ICON_VANISH = 0.1;
constexpr double ICON_VANISH_AFTER = 0.03;
constexpr double ICON_FLIGHT = 1.5;  // seconds for the board's diagonal
const double BOARD_DIAGONAL = std::sqrt(790.0 * 790.0 + 602.0 * 602.0);
constexpr double STAR_FALL = 0.25;
constexpr double STAR_SHIFT = 300;  // design units to the left
constexpr int STAR_X_STEP = 40;
constexpr double AUTO_ITEM_GROW = 0.2;
constexpr double AUTO_ITEM_WAIT = 1;
constexpr double AUTO_ITEM_FLY = 0.3;
constexpr float AUTO_ITEM_ALPHA = 0.25f;

// Takes a passing picture off the page once its last tween is done (it may have gone before).
std::function<void()> removeWhenDone(const eng::DisplayObjectPtr& object) {
  return [weak = std::weak_ptr(object)] {
    if (auto gone = weak.lock()) gone->removeFromParent(true);
  };
}

bool isAutomatic(int itemID) { return itemID == 101 || itemID == 103 || itemID == 104; }

template <class List, class T>
bool holds(const List& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

}  // namespace

GamePage::GamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(gameWidth, gameHeight, parentWidth, parentHeight,
           FileList{std::vector<std::string>{ATLAS}}) {}

GamePage::~GamePage() {
  for (const auto& t : {gameClock_, comboTimer_, restoreCall_, autoHintCall_, feverEnd_})
    if (t) t->kill();
  if (readyPhase_) readyPhase_->kill();
  stopActivateListener();
}

void GamePage::stopActivateListener() {
  if (auto* app = eng::Application::current(); app && activateId_ != 0)
    app->removeEventListener(eng::Application::ACTIVATE, activateId_);
  activateId_ = 0;
}

std::shared_ptr<GamePage> GamePage::self() { return std::static_pointer_cast<GamePage>(ptr()); }

std::function<void()> GamePage::guard(std::function<void()> fn) {
  return [alive = weak_from_this(), fn = std::move(fn)] {
    if (auto page = alive.lock(); page && !page->isDisposed()) fn();
  };
}

eng::TweenPtr GamePage::later(double delay, std::function<void()> fn) {
  return eng::tweens().delayedCall(delay, guard(std::move(fn)));
}

void GamePage::playSound(const std::string& name) const {
  SoundManager::current().playEffect(name);
}

eng::ImagePtr GamePage::picture(const std::string& name) const {
  auto image =
      std::make_shared<eng::Image>(assetHelper() ? assetHelper()->getTexture(name) : nullptr);
  image->alignPivot();
  return image;
}

CharacterLogPtr GamePage::characterLog() const {
  if (const auto& me = GameManager::current().me()) {
    if (auto log = me->characterLog()) return log;
  }
  static const CharacterLogPtr fallback =
      std::make_shared<CharacterLog>(GameConfig::DEFAULT_CHARACTER_ID, 1);
  return fallback;
}

const std::shared_ptr<GamePausePanel>& GamePage::pausePanel() {
  if (!pausePanel_) {
    pausePanel_ =
        std::make_shared<GamePausePanel>(CARD_BACK_WIDTH, CARD_BACK_HEIGHT, self(), assetHelper());
  }
  return pausePanel_;
}

double GamePage::timeLeft() const {
  return gameClock_ ? gameClock_->duration() - gameClock_->time() : playDuration_;
}

bool GamePage::clockRunning() const {
  return gameClock_ && gameClock_->active() && !gameClock_->paused();
}

bool GamePage::isClosing(const CardSymbol* card) const { return holds(closingCards_, card); }

// --- opening ------------------------------------------------------------------------------------

void GamePage::addedToStage() {
  Page::addedToStage();
  UIManager::current().showProgress(false);

  brightness_ = std::make_shared<eng::ColorMatrixFilter>();
  brightness_->adjustBrightness(static_cast<float>(BRIGHTNESS));
  paused_ = false;
  coin_ = 0;
  score_ = 0;
  frameCounter_ = 0;
  dealtCards_.clear();
  selectedCards_.clear();
  closingCards_.clear();
  itemSymbols_.clear();
  matchedCards_ = 0;
  setNumber_ = 0;
  comboCount_ = maxComboCount_ = feverChainCount_ = feverCount_ = 0;
  feverFlag_ = feverRunning_ = timeOver_ = hintDisabled_ = false;
  feverFrames_ = 0;
  brightOn_ = false;
  comboTimer_ = restoreCall_ = autoHintCall_ = feverEnd_ = nullptr;
  CardSymbol::setAssetHelper(assetHelper());
  // Looked up once: a fever adds a star every other frame.
  starTexture_ = assetHelper() ? assetHelper()->getTexture("bigStar") : nullptr;

  // Nothing waits for the effects.
  effectHelper_ = std::make_unique<SkeletonHelper>(1);
  effectHelper_->loadAssets({}, {EFFECT_SKELETONS});

  applyProperties();
  buildBackgrounds();

  // Stars fall in the page's own pixels.
  effectLayer_ = addChild(std::make_shared<eng::Sprite>());
  effectLayer_->setTouchable(false);
  effectLayer_->setName("effectLayer");

  board_ = std::make_shared<CardSymbolPanel>(
      CARD_BACK_WIDTH, CARD_BACK_HEIGHT, effectHelper_.get(),
      [this](const CardSymbolPtr& card) { selectCardSymbol(card); });
  board_->setName("board");
  add(board_, -395, -622, "center", "bottom");
  scoreGage_ = add(std::make_shared<ScoreGage>(200, 70), -395, -702, "center", "bottom");
  scoreGage_->setName("scoreGage");
  scoreGage_->reset(0, false);
  feverGage_ =
      add(std::make_shared<NewFeverGage>(300, 60, assetHelper(), GameConfig::POINT_FOR_FEVER), -150,
          -692, "center", "bottom");
  feverGage_->setName("feverGage");
  feverGage_->reset(0, false);
  timeGage_ = add(std::make_shared<TimeGage>(200, 70), 195, -702, "center", "bottom");
  timeGage_->setName("timeGage");
  timeGage_->setMaxValue(static_cast<int>(playDuration_));
  timeGage_->reset(playDuration_, false);
  maxComboGage_ = add(std::make_shared<MaxComboGage>(80, 40), -495, -281, "center", "center");
  maxComboGage_->setName("maxComboGage");
  maxComboGage_->reset(0, false);
  coinGage_ =
      add(std::make_shared<GameCoinGage>(140, 40, assetHelper()), -545, -191, "center", "center");
  coinGage_->setName("coinGage");
  coinGage_->reset(0, false);

  SoundManager::current().playBGM("gameBgm");
  createGameClock();
  buildButtons();
  buildItemsColumn();
  board_->setTouchable(false);

  timeOverPicture_ = picture("gameTimeOver");
  add(timeOverPicture_, 0, 0, "center", "center");
  timeOverPicture_->setVisible(false);
  timeOverPicture_->setName("timeOver");

  // Coming back to the application resumes every tween; a paused game stays paused.
  if (auto* app = eng::Application::current(); app && activateId_ == 0) {
    activateId_ = app->addEventListener(eng::Application::ACTIVATE, [this](eng::Event&) {
      if (paused_) eng::tweens().pauseAll();
    });
  }

  readyStage();
}

void GamePage::applyProperties() {
  if (const auto& me = GameManager::current().me()) {
    playDuration_ = me->timeVal();
    comboDuration_ = me->comboVal();
    hintCount_ = static_cast<int>(me->hintVal());
    feverDuration_ = me->feverVal();
  } else {
    playDuration_ = GUEST_PLAY_DURATION;
    comboDuration_ = GUEST_COMBO_DURATION;
    hintCount_ = GUEST_HINTS;
    feverDuration_ = GUEST_FEVER_DURATION;
  }
  // A character effect adds to the page's writable property of the same name; of the effect
  // names only "playDuration" is one.
  const CharacterLogPtr log = characterLog();
  const Character* character = log ? log->character() : nullptr;
  if (!character) return;
  for (std::size_t i = 0; i < character->effectNames().size(); ++i) {
    if (character->effectNames()[i] == CharacterEffect::PLAY_DURATION) {
      playDuration_ += character->effectValue(i, log->lv());
    }
  }
}

void GamePage::buildBackgrounds() {
  auto& factory = GameAssetManager::current().bgSkeletonHelper().factory();
  normalBg_ = factory.buildArmature("bg");
  feverBg_ = factory.buildArmature("night_bg");
  for (const auto& bg : {normalBg_, feverBg_}) {
    if (!bg) continue;
    add(bg, -640, -480, "center", "center");
    bg->setScale(bg->scaleX() * BACKGROUND_SCALE);
    eng::skeleton::clock().add(bg);
  }
  // The night sky (soft gradients, running ten times as fast) is drawn without filtering when
  // scaled: a filtered, scaled copy of the whole screen is the dearest draw of a software
  // renderer, and a fever frame has the most to draw.
  if (feverBg_) {
    for (const auto& part : feverBg_->children())
      if (auto image = std::dynamic_pointer_cast<eng::Image>(part)) image->setSmoothing(false);
  }
  if (normalBg_) {
    normalBg_->setName("normalBackground");
    normalBg_->play("0");
  }
  prepareBrightSky();
  if (feverBg_) {
    feverBg_->setName("feverBackground");
    feverBg_->setTimeScale(FEVER_BACKGROUND_SPEED);
    feverBg_->setVisible(false);
  }
}

void GamePage::buildButtons() {
  auto& events = EventManager::current();
  auto began = [](eng::TouchEvent& e) { UIManager::current().onButtonTouchBegan(e); };
  const auto scaleWhenDown = static_cast<float>(GameConfig::SCALE_WHEN_DOWN);

  pauseButton_ = std::make_shared<eng::Button>(assetHelper() ? assetHelper()->getTexture("pauseBtn")
                                                             : nullptr);
  pauseButton_->setScaleWhenDown(scaleWhenDown);
  pauseButton_->setName("pauseButton");
  add(pauseButton_, -pauseButton_->faceWidth() - 10, 10, "right", "top");
  events.addTouchEvent_3(
      *pauseButton_, [this](eng::Event&) { openPausePanel(); }, began);

  hintButton_ = std::make_shared<eng::Button>(
      assetHelper() ? assetHelper()->getTexture("showHintBtn") : nullptr);
  hintButton_->setScaleWhenDown(scaleWhenDown);
  hintButton_->setName("hintButton");
  const float w = hintButton_->faceWidth(), h = hintButton_->faceHeight();
  hintButton_->setPivot(w / 2, h / 2);
  const CharacterLogPtr log = characterLog();
  const Character* character = log ? log->character() : nullptr;
  if (character) {
    auto face = picture(character->assetPrefix() + "_hint");
    face->setPosition(w / 2, h / 2 - 12);  // above the button's ribbon
    face->setTouchable(false);
    hintButton_->addChild(face);
  }
  // The count sits at the lower right, above the button's ribbon.
  hintText_ = std::make_shared<eng::TextField>(w - 8, 44, "", "num_2", 36, 0xFFFFFF);
  hintText_->setHAlign(eng::HAlign::Right);
  hintText_->setPosition(0, h - 74);
  hintText_->setTouchable(false);
  hintButton_->addChild(hintText_);
  add(hintButton_, -395 - w / 2 - 5, 301 - h / 2 - 10, "center", "center");
  hintButton_->setScale(hintButton_->scaleX() * HINT_BUTTON_SCALE);
  events.addTouchEvent_3(
      *hintButton_, [this](eng::Event&) { showHint(); }, began);
  refreshHintButton();
}

void GamePage::buildItemsColumn() {
  const auto& me = GameManager::current().me();
  if (!me) return;
  itemBackTexture_ = DisplayObjectHelper::makeRoundRectTexture(
      EquippedItemSymbol::SIZE, EquippedItemSymbol::SIZE, 0x000000, 0.5, 40);
  int row = 0;
  for (const auto& log : me->equippedItemLogs) {
    const Item* item = log ? log->item() : nullptr;
    if (!item) continue;
    const int y = -201 + ITEM_STEP * row++;
    add(std::make_shared<eng::Image>(itemBackTexture_), -170, y, "right", "center");
    const int half = EquippedItemSymbol::SIZE / 2;
    itemSymbols_.push_back(
        add(EquippedItemSymbol::make(*item, self()), -170 + half, y + half, "right", "center"));
  }
}

void GamePage::refreshHintButton() {
  if (hintText_) hintText_->setText(std::to_string(hintCount_));
  if (hintButton_) hintButton_->setEnabled(!hintDisabled_ && hintCount_ > 0);
}

// --- the game clock -----------------------------------------------------------------------------

void GamePage::createGameClock() {
  gameClock_ = eng::tweens().to(&gameClock_, playDuration_);
  gameClock_->onUpdate(guard([this] { onClockStep(); })).onComplete(guard([this] {
    onTimeOver();
  }));
  gameClock_->pause();
}

void GamePage::onClockStep() {
  ++frameCounter_;
  if (frameCounter_ % WINK_EVERY_FRAMES == 0 && !dealtCards_.empty()) {
    const CardSymbolPtr& card = dealtCards_[GameHelper::drawIndex(dealtCards_.size())];
    if (card->opened()) card->wink();
  }
  timeGage_->reset(std::max(0.0, timeLeft()), false);
}

void GamePage::onTimeOver() {
  timeOver_ = true;
  playSound("timeOver");
  board_->setTouchable(false);
  timeGage_->reset(0, false);

  const float s = static_cast<float>(scale());
  timeOverPicture_->setVisible(true);
  timeOverPicture_->setAlpha(1);
  timeOverPicture_->setScale(0.1f * s);
  eng::dtween::to(timeOverPicture_, TIME_OVER_GROW, {{"scale", s}})->ease(eng::ease::bounceOut);
  later(TIME_OVER_HIDE_AFTER, [this] { timeOverPicture_->setVisible(false); });
  later(RESULT_AFTER, [this] {
    recordResult();
    openResultWindow();
  });
}

void GamePage::recordResult() {
  const auto& me = GameManager::current().me();
  if (!me) return;
  const double score = scoreGage_->currentValue();
  const double lv = characterLog()->lv();
  const auto levelBonus = static_cast<long long>(std::floor(lv / 100 * score * 0.5 + score * 0.01));
  me->game1Score = static_cast<long long>(score) + levelBonus;
  me->game1MaxComboCount = maxComboCount_;
  me->game1FeverCount = feverCount_;
  me->game1SetNo = setNumber_;
  me->game1LevelBonus = levelBonus;
}

void GamePage::openResultWindow() {
  // RESULT WINDOW: the game result window opens here over the page (openWindow of the screen
  // manager); it applies and saves what was recorded above. Until it exists the game ends with
  // the board stopped.
}

// --- sets ---------------------------------------------------------------------------------------

void GamePage::readyStage() {
  ++setNumber_;
  selectedCards_.clear();
  matchedCards_ = 0;
  if (restoreCall_) restoreCall_->kill();
  if (autoHintCall_) autoHintCall_->kill();
  board_->removeCards();
  closingCards_.clear();
  dealtCards_ = board_->deal(setNumber_, feverRunning_, superFever() ? Card::COIN : "");
  if (setNumber_ == 1) {
    runReadyPhase();
  } else {
    startStage();
  }
}

void GamePage::runReadyPhase() {
  std::vector<std::shared_ptr<EquippedItemSymbol>> automatic;
  for (const auto& symbol : itemSymbols_)
    if (isAutomatic(symbol->item().id)) automatic.push_back(symbol);

  readyPhase_ = eng::tweens().timeline();
  double at = READY_ITEMS_AT + AUTO_ITEM_OFFSET;
  for (const auto& symbol : automatic) {
    scheduleAutoItem(symbol, at);
    at += AUTO_ITEM_GAP;
  }
  const double readyAt =
      READY_ITEMS_AT + READY_AFTER_ITEMS + AUTO_ITEM_GAP * static_cast<double>(automatic.size());
  readyPhase_->call(guard([this] { showIndicator("gameReady", "ready"); }), readyAt);
  readyPhase_->call(guard([this] {
                      showIndicator("gameGo", "go");
                      startStage();
                    }),
                    readyAt + GO_AFTER_READY);
}

void GamePage::showIndicator(const std::string& name, const std::string& sound) {
  auto image = picture(name);
  add(image, 0, -240, "center", "center");
  const float s = image->scaleX();
  image->setScale(0.1f * s);
  image->setAlpha(0);
  image->setTouchable(false);
  playSound(sound);
  eng::dtween::to(image, INDICATOR_GROW, {{"scale", 0.9 * static_cast<double>(s)}, {"alpha", 1}})
      ->ease(eng::ease::bounceOut);
  eng::dtween::to(image, INDICATOR_FADE, {{"alpha", 0}})
      ->delay(INDICATOR_GROW + INDICATOR_STAY)
      .onComplete(removeWhenDone(image));
}

void GamePage::startStage() {
  closingCards_ = board_->makeClosingCards_4x6(setNumber_);
  const int set = setNumber_;
  auto firstLookEnds = [this, set] {
    if (setNumber_ == set) closeClosingCards();  // a set completed meanwhile has its own look
  };
  if (setNumber_ == 1) {
    gameClock_->resume();
    openAllCards();
    later(FIRST_LOOK, firstLookEnds);
  } else if (!feverRunning_) {
    openAllCards();
    later(FIRST_LOOK + FIRST_LOOK_PER_SET * setNumber_, firstLookEnds);
  }
  // A set dealt by a match resolved after time-over takes no touches.
  board_->setTouchable(!timeOver_);
}

void GamePage::completeStage() {
  closingCards_.clear();
  later(NEXT_SET_DELAY, [this] { readyStage(); });
}

void GamePage::openAllCards() {
  for (const auto& card : dealtCards_) card->open(true);
}

void GamePage::closeClosingCards() {
  if (feverFlag_) return;
  for (const auto& card : dealtCards_) card->open(!isClosing(card.get()));
}

// --- selecting and matching ---------------------------------------------------------------------

void GamePage::selectCardSymbol(const CardSymbolPtr& card) {
  if (!card) return;
  if (restoreCall_) restoreCall_->kill();
  if (autoHintCall_) autoHintCall_->kill();

  if (auto it = std::find(selectedCards_.begin(), selectedCards_.end(), card);
      it != selectedCards_.end()) {
    if (isClosing(card.get())) card->open(false);
    selectedCards_.erase(it);
    card->showCardSelected(false);
    return;
  }
  if (selectedCards_.size() >= 2) restore();

  selectedCards_.push_back(card);
  card->open(true);
  card->showCardSelected(true);
  playSound("selectCard");

  if (selectedCards_.size() == 2) {
    const CardSymbolPtr p0 = selectedCards_[0];
    const CardSymbolPtr p1 = selectedCards_[1];
    if (p0->idx() == p1->idx()) {
      p0->setTouchable(false);
      p1->setTouchable(false);
      selectedCards_.clear();
      later(GameConfig::CARD_FLIP_TIME, [this, p0, p1] { resolveMatch(p0, p1); });
    } else {
      restoreCall_ = later(RESTORE_DELAY, [this] { restore(); });
      if (!feverFlag_) feverGage_->reset(0);
      later(2 * GameConfig::CARD_FLIP_TIME, [this] { playSound("matchFail"); });
    }
  } else {
    autoHintCall_ = later(AUTO_HINT_DELAY, [this, card] { showAutoHint(card); });
  }
}

void GamePage::restore() {
  for (const auto& card : selectedCards_) {
    card->showCardSelected(false);
    if (isClosing(card.get())) card->open(false);
  }
  selectedCards_.clear();
}

void GamePage::resolveMatch(const CardSymbolPtr& p0, const CardSymbolPtr& p1) {
  playSound("matchSuccess");
  p0->pop();
  p1->pop();
  if (p1->card() && !p1->card()->gain().empty())
    showGain(p1->card()->gain(), p1->x(), p1->y(), false);
  if (!p1->bonusGain().empty()) showGain(p1->bonusGain(), p1->x(), p1->y(), true);
  scoreMatch(*p1);
  matchedCards_ += 2;

  if (comboPending()) {
    ++feverChainCount_;
    if (!feverFlag_) feverGage_->reset(feverGage_->currentValue() + 1);
    ++comboCount_;
    if (comboCount_ > maxComboCount_) {
      maxComboCount_ = comboCount_;
      maxComboGage_->reset(maxComboCount_);
    }
    if (comboCount_ > 1)
      playSound("combo_" + std::to_string(std::clamp(feverChainCount_ - 1, 1, 3)));
  }
  if (matchedCards_ >= static_cast<int>(dealtCards_.size())) completeStage();
  if (!feverFlag_ && feverGage_->isFull()) {
    feverFlag_ = true;
    ++feverCount_;
    startFever(feverDuration_);
  }
  armComboTimer();
}

void GamePage::scoreMatch(const CardSymbol& at) {
  const long long amount = static_cast<long long>(GameConfig::SCORE) * setNumber_ *
                           (comboCount_ + 1) * (feverFlag_ ? 2 : 1);
  score_ += amount;
  scoreGage_->reset(static_cast<double>(score_));

  const auto& layer = board_->popContainer();
  if (!layer) return;
  // Centred on the card's cell; the box is wider than the cell so that long amounts stay on one
  // line.
  constexpr float boxWidth = 3 * CardSymbol::WIDTH;
  auto text = std::make_shared<eng::TextField>(boxWidth, CardSymbol::HEIGHT, std::to_string(amount),
                                               "stroke", 48, 0xFFFFFF);
  const float y = at.y();
  text->setPosition(at.x() - (boxWidth - CardSymbol::WIDTH) / 2, y);
  text->setAlpha(0);
  text->setTouchable(false);
  layer->addChild(text);
  eng::dtween::to(text, SCORE_FADE, {{"alpha", 1}, {"y", y - SCORE_RISE}})->delay(SCORE_IN_AT);
  eng::dtween::to(text, SCORE_FADE, {{"alpha", 0}, {"y", y - 2 * SCORE_RISE}})
      ->delay(SCORE_OUT_AT)
      .onComplete(removeWhenDone(text));
}

void GamePage::armComboTimer() {
  if (comboTimer_) comboTimer_->kill();
  comboTimer_ = later(comboDuration_, [this] { endCombo(); });
}

void GamePage::endCombo() {
  feverGage_->reset(0);
  comboCount_ = 0;
  feverChainCount_ = 0;
}

void GamePage::showAutoHint(const CardSymbolPtr& selected) {
  playSound("showAutoHint");
  CardSymbolPtr other;  // with two pairs of the kind, the last one dealt
  for (const auto& card : dealtCards_) {
    if (card != selected && card->idx() == selected->idx() && !card->popped() && card->touchable())
      other = card;
  }
  if (other) other->open(true);
}

// --- gains --------------------------------------------------------------------------------------

eng::Point GamePage::boardToPage(float x, float y) const {
  const auto& layer = board_->symbolContainer();
  if (!layer) return eng::Point(0, 0);
  return globalToLocal(layer->localToGlobal(eng::Point(x, y)));
}

eng::Point GamePage::centreOf(const Panel& panel) const {
  return globalToLocal(
      panel.localToGlobal(eng::Point(static_cast<float>(panel.declaredWidth()) / 2,
                                     static_cast<float>(panel.declaredHeight()) / 2)));
}

void GamePage::showGain(const std::string& gain, float x, float y, bool isBonus) {
  const eng::Point from = boardToPage(x, y);
  if (gain == Card::TIME) {
    // The clock runs back, never below its start: the time left stays within the game's length.
    if (gameClock_ && gameClock_->active() && !timeOver_)
      gameClock_->setTime(std::max(0.0, gameClock_->time() - TIME_GAIN));
    flyIcon(gain, from, centreOf(*timeGage_), isBonus, {});
  } else if (gain == Card::COIN) {
    coin_ += isBonus ? BONUS_COIN_GAIN : COIN_GAIN;
    flyIcon(gain, from, centreOf(*coinGage_), isBonus,
            guard([this] { coinGage_->reset(static_cast<double>(coin_)); }));
  }
}

void GamePage::flyIcon(const std::string& gain, eng::Point from, eng::Point to, bool isBonus,
                       std::function<void()> arrived) {
  auto icon = picture(gain + "Icon");
  icon->setTouchable(false);
  const double base = scale() * (isBonus ? 0.75 : 1.0);
  icon->setPosition(from.x, from.y);
  icon->setScale(static_cast<float>(0.1 * base));
  icon->setAlpha(0);
  addChild(icon);

  const double dx = static_cast<double>(to.x - from.x), dy = static_cast<double>(to.y - from.y);
  // A quarter of the way across towards the target, and a tenth of the height away from it.
  const eng::BezierPoint mid{static_cast<double>(from.x) + std::abs(dx) * 0.25 * (dx < 0 ? -1 : 1),
                             static_cast<double>(from.y) - dy * 0.1};
  const eng::BezierPoint target{static_cast<double>(to.x), static_cast<double>(to.y)};
  const double flight = ICON_FLIGHT * (std::hypot(dx, dy) / scale()) / BOARD_DIAGONAL;

  auto line = eng::tweens().timeline();
  auto appear = line->to(icon.get(), ICON_APPEAR, 0);
  eng::dtween::fade(*appear, icon, 1);
  eng::dtween::prop(*appear, icon, "scale", 1.2 * base);
  appear->ease(eng::ease::backOut);
  auto fly = line->to(icon.get(), flight, ICON_APPEAR);
  eng::dtween::prop(*fly, icon, "scale", base);
  eng::dtween::bezier(*fly, icon, {mid, target}, eng::BezierPath::Quadratic);
  fly->ease(eng::ease::quadInOut);
  const double landedAt = ICON_APPEAR + flight;
  if (arrived) line->call(std::move(arrived), landedAt);
  auto vanish = line->to(icon.get(), ICON_VANISH, landedAt + ICON_VANISH_AFTER);
  eng::dtween::prop(*vanish, icon, "scale", 0.15 * base);
  eng::dtween::fade(*vanish, icon, 0);
  line->call(removeWhenDone(icon));
}

// --- fever --------------------------------------------------------------------------------------

void GamePage::startFever(double duration) {
  if (superFever()) board_->addBonusGains(Card::COIN);
  playSound("fever");
  feverGage_->setFeverCount(feverCount_);
  feverGage_->reset(feverGage_->currentValue(), false);
  if (!feverRunning_) showFeverSky(true);
  openAllCards();

  // A fever starting while another one shows keeps the scene until the later of the two ends.
  double length = duration;
  if (feverEnd_ && feverEnd_->active()) {
    length = std::max(length, feverEnd_->duration() - feverEnd_->time());
    feverEnd_->kill();
  } else {
    feverFrames_ = 0;
  }
  feverRunning_ = true;
  feverEnd_ = eng::tweens().to(&feverEnd_, length);
  feverEnd_->onUpdate(guard([this] { onFeverFrame(); })).onComplete(guard([this] { endFever(); }));
}

void GamePage::showFeverSky(bool fever) {
  if (normalBg_) {
    if (fever) {
      normalBg_->stop();
    } else {
      normalBg_->play("0");
    }
    normalBg_->setVisible(!fever);
  }
  if (feverBg_) {
    if (fever) {
      feverBg_->play("0");
    } else {
      feverBg_->stop();
    }
    feverBg_->setVisible(fever);
  }
}

void GamePage::onFeverFrame() {
  // A star every other frame; the sky brightens with every other star.
  if (++feverFrames_ % 2 != 0) return;
  addStar();
  setBrightness(feverFrames_ % 4 == 0);
}

void GamePage::addStar() {
  auto star = std::make_shared<eng::Image>(starTexture_);
  star->setTouchable(false);
  const int columns = static_cast<int>(1.5 * GameConfig::GAME_WIDTH) / STAR_X_STEP;
  const float x = static_cast<float>(STAR_X_STEP * static_cast<int>(columns * eng::random()));
  star->setPosition(x, 0);
  effectLayer_->addChild(star);
  eng::dtween::to(
      star, STAR_FALL,
      {{"x", static_cast<double>(x) - STAR_SHIFT * scale()}, {"y", 0.6 * parentHeight()}})
      ->ease(eng::ease::linear)
      .onComplete(removeWhenDone(star));
}

void GamePage::prepareBrightSky() {
  brightParts_.clear();
  if (!feverBg_ || !brightness_) return;
  const auto& m = brightness_->matrix();
  std::map<const eng::Texture*, eng::TexturePtr> made;
  for (const auto& part : feverBg_->children()) {
    auto image = std::dynamic_pointer_cast<eng::Image>(part);
    if (!image || !image->texture()) continue;
    const eng::TexturePtr& normal = image->texture();
    eng::TexturePtr& bright = made[normal.get()];
    if (!bright) {
      eng::Pixels px = normal->pixels();
      for (std::size_t i = 0; i + 3 < px.data.size(); i += 4) {
        const float r = px.data[i], g = px.data[i + 1], b = px.data[i + 2], a = px.data[i + 3];
        for (int c = 0; c < 4; ++c) {
          const float v =
              m[5 * c] * r + m[5 * c + 1] * g + m[5 * c + 2] * b + m[5 * c + 3] * a + m[5 * c + 4];
          px.data[i + static_cast<std::size_t>(c)] =
              static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
        }
      }
      bright = eng::Texture::fromPixels(std::move(px), normal->name() + " bright");
      bright->setPivot(normal->pivot());
    }
    brightParts_.push_back({image, normal, bright});
  }
}

void GamePage::setBrightness(bool on) {
  if (on == brightOn_) return;
  brightOn_ = on;
  for (const auto& part : brightParts_) part.image->setTexture(on ? part.bright : part.normal);
}

void GamePage::endFever() {
  feverFlag_ = false;
  feverRunning_ = false;
  showFeverSky(false);
  if (effectLayer_) effectLayer_->removeChildren(0, -1, true);
  setBrightness(false);
  feverChainCount_ = 0;
  feverGage_->reset(0);
  closeClosingCards();
}

// --- hints and items ----------------------------------------------------------------------------

void GamePage::showHint() {
  if (!clockRunning() || paused_ || timeOver_) return;
  if (hintDisabled_ || hintCount_ <= 0) return;
  --hintCount_;
  refreshHintButton();

  std::vector<CardSymbolPtr> faceDown;
  for (const auto& card : closingCards_)
    if (!card->opened()) faceDown.push_back(card);
  if (faceDown.empty()) return;
  const CardSymbolPtr card = faceDown[GameHelper::drawIndex(faceDown.size())];
  closingCards_.erase(std::find(closingCards_.begin(), closingCards_.end(), card));
  card->open(true);
}

void GamePage::useItem(EquippedItemSymbol& itemSymbol) {
  itemSymbol.enabled(false);
  const int set = setNumber_;
  switch (itemSymbol.item().id) {
    case 101:
      comboDuration_ += ITEM_COMBO_BONUS;
      break;
    case 102:
      openAllCards();
      later(ITEM_SHOW_ALL_TIME, [this, set] {
        if (setNumber_ != set) return;  // a new set has its own first look
        for (const auto& card : closingCards_) card->open(false);
      });
      break;
    case 103:
      playDuration_ += ITEM_TIME_BONUS;
      if (gameClock_) gameClock_->setDuration(playDuration_);
      timeGage_->setMaxValue(static_cast<int>(playDuration_));
      timeGage_->reset(playDuration_);
      break;
    case 104:
      feverDuration_ += ITEM_FEVER_BONUS;
      break;
    case 105:
      revealColumns();
      break;
    case 106:
      startFever(ITEM_FEVER_DURATION);
      break;
    default:  // 107 and others: only the symbol is disabled
      break;
  }
}

void GamePage::revealColumns() {
  hintDisabled_ = true;
  hintCount_ = std::max(0, hintCount_ - 1);
  refreshHintButton();

  std::vector<CardSymbolPtr> cards = dealtCards_;
  std::stable_sort(cards.begin(), cards.end(), [](const CardSymbolPtr& a, const CardSymbolPtr& b) {
    if (std::lround(a->x()) != std::lround(b->x())) return a->x() < b->x();
    return a->y() < b->y();
  });
  const int set = setNumber_;
  const double stay = 0.8 * GameConfig::HINT_CARD_OPEN_DURATION;
  auto openColumn = [this, set, stay](const std::vector<CardSymbolPtr>& column) {
    if (setNumber_ != set) return;
    for (const auto& card : column) {
      card->open(true);
      later(stay, [this, set, card] {
        if (setNumber_ != set) return;
        if (isClosing(card.get()) && !holds(selectedCards_, card.get())) card->open(false);
      });
    }
  };
  std::vector<std::vector<CardSymbolPtr>> columns;
  for (const auto& card : cards) {
    if (columns.empty() || std::lround(columns.back().front()->x()) != std::lround(card->x()))
      columns.emplace_back();
    columns.back().push_back(card);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i == 0) {
      openColumn(columns[i]);
    } else {
      later(COLUMN_REVEAL_GAP * static_cast<double>(i),
            [openColumn, column = columns[i]] { openColumn(column); });
    }
  }
}

void GamePage::scheduleAutoItem(const std::shared_ptr<EquippedItemSymbol>& symbol, double at) {
  // The whole flight is placed on the ready phase's timeline, so it keeps to its times whatever
  // the frame steps.
  auto copy = EquippedItemSymbol::make(symbol->item(), self());
  const float s = symbol->scaleX();
  const double grown = 2.0 * static_cast<double>(s), landed = 0.5 * static_cast<double>(s);
  readyPhase_->call(guard([this, symbol, copy, s] {
                      playSound("useItem");
                      symbol->setAlpha(AUTO_ITEM_ALPHA);
                      symbol->setTouchable(false);
                      copy->setScale(s);
                      copy->setPosition(symbol->x(), symbol->y());
                      addChild(copy);
                      copy->setTouchable(false);
                    }),
                    at);
  auto grow = readyPhase_->to(copy.get(), AUTO_ITEM_GROW, at);
  eng::dtween::prop(*grow, copy, "scale", grown);
  eng::dtween::prop(*grow, copy, "x", parentWidth() / 2.0);
  eng::dtween::prop(*grow, copy, "y", parentHeight() / 2.0);

  const Panel& gauge = symbol->item().id == 103 ? static_cast<const Panel&>(*timeGage_)
                                                : static_cast<const Panel&>(*feverGage_);
  const eng::Point target = centreOf(gauge);
  const double flyAt = at + AUTO_ITEM_GROW + AUTO_ITEM_WAIT;
  auto fly = readyPhase_->to(copy.get(), AUTO_ITEM_FLY, flyAt);
  eng::dtween::prop(*fly, copy, "x", static_cast<double>(target.x));
  eng::dtween::prop(*fly, copy, "y", static_cast<double>(target.y));
  eng::dtween::prop(*fly, copy, "scale", landed);
  readyPhase_->call(guard([this, symbol, copy] {
                      useItem(*symbol);
                      copy->removeFromParent(true);
                    }),
                    flyAt + AUTO_ITEM_FLY);
}

// --- pause, keys, leaving -----------------------------------------------------------------------

void GamePage::pause(bool paused) {
  paused_ = paused;
  const eng::skeleton::ArmaturePtr& showing =
      (feverBg_ && feverBg_->visible()) ? feverBg_ : normalBg_;
  if (paused) {
    eng::tweens().pauseAll();
    if (showing) showing->setTimeScale(0);
  } else {
    eng::tweens().resumeAll();
    if (showing) showing->setTimeScale(showing == feverBg_ ? FEVER_BACKGROUND_SPEED : 1);
  }
}

void GamePage::openPausePanel() {
  const auto& panel = pausePanel();
  if (panel->parent() == this) return;
  playSound("popup");
  add(panel, -395, -622, "center", "bottom");
  pause(true);
}

void GamePage::onKeyDown(eng::KeyboardEvent& event) {
  if (!isBackKey(event.keyCode())) return;
  consume(event);
  if (pausePanel_ && pausePanel_->parent() == this) {
    goPrev();
  } else {
    openPausePanel();
  }
}

void GamePage::goReady() {
  auto& ui = UIManager::current();
  ui.openPage(ui.readyPage());
}

void GamePage::close() {
  pausePanel_.reset();
  setBrightness(false);
  for (const auto& part : brightParts_) part.bright->dispose();
  brightParts_.clear();
  if (brightness_) brightness_->dispose();
  brightness_.reset();
  eng::tweens().killAll();
  if (gameClock_) gameClock_->kill();
  gameClock_ = nullptr;
  readyPhase_ = nullptr;
  comboTimer_ = restoreCall_ = autoHintCall_ = feverEnd_ = nullptr;
  stopActivateListener();
  for (const auto& bg : {normalBg_, feverBg_})
    if (bg) eng::skeleton::clock().remove(bg.get());

  dealtCards_.clear();
  selectedCards_.clear();
  closingCards_.clear();
  Page::close();
  if (effectHelper_) effectHelper_->dispose();
  if (itemBackTexture_) itemBackTexture_->dispose();
  itemBackTexture_.reset();
  starTexture_.reset();
  CardSymbol::setAssetHelper(nullptr);
  itemSymbols_.clear();
  normalBg_ = feverBg_ = nullptr;
  effectLayer_.reset();
  board_.reset();
  scoreGage_.reset();
  feverGage_.reset();
  timeGage_.reset();
  maxComboGage_.reset();
  coinGage_.reset();
  pauseButton_.reset();
  hintButton_.reset();
  hintText_.reset();
  timeOverPicture_.reset();
}

}  // namespace pairora
