#include "game/ui/page/GamePage.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/display/DisplayTweens.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/SoundManager.h"
#include "game/play/ItemEffects.h"
#include "game/play/Scoring.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/gage/GameCoinGage.h"
#include "game/ui/gage/MaxComboGage.h"
#include "game/ui/gage/NewFeverGage.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/gage/TimeGage.h"
#include "game/ui/page/BonusGamePage.h"
#include "game/ui/page/FeverScene.h"
#include "game/ui/page/GainEffects.h"
#include "game/ui/panel/GamePausePanel.h"
#include "game/ui/symbol/EquippedItemSymbol.h"
#include "game/ui/window/GameResultWindow.h"

namespace pairora {
namespace {

constexpr float HINT_BUTTON_SCALE = 0.9f;
constexpr int HINT_BADGE_SIZE = 44;
constexpr std::uint32_t HINT_BADGE_COLOR = 0x23204A;
constexpr int ITEM_STEP = 150;
constexpr double INDICATOR_GROW = 0.2;
constexpr double INDICATOR_STAY = 0.5;
constexpr double INDICATOR_FADE = 0.2;
constexpr double TIME_OVER_GROW = 0.25;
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

// The items the player takes into the game, in the order of their column.
std::vector<const Item*> equippedItems(const FacebookMe* me) {
  std::vector<const Item*> items;
  if (!me) return items;
  for (const auto& log : me->equippedItemLogs)
    if (const Item* item = log ? log->item() : nullptr) items.push_back(item);
  return items;
}

const std::vector<DealtCardPtr> NO_CARDS;

}  // namespace

GamePage::GamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).width,
           canvasFor(gameWidth, gameHeight, LAYOUT_HEIGHT).height, parentWidth, parentHeight,
           FileList{std::vector<std::string>{ATLAS}}),
      screenCanvas_{gameWidth, gameHeight} {}

GamePage::~GamePage() = default;

std::shared_ptr<GamePage> GamePage::self() { return std::static_pointer_cast<GamePage>(ptr()); }

std::shared_ptr<FacebookMe> GamePage::player() const { return player_ ? player_() : nullptr; }

EventManager::TouchFunc GamePage::click() {
  return [page = std::weak_ptr<GamePage>(self())](eng::TouchEvent& e) {
    if (auto p = page.lock(); p && p->pageManagable()) p->pageManagable()->onButtonTouchBegan(e);
  };
}

eng::TweenPtr GamePage::later(double delay, std::function<void()> fn) {
  return tweens_.delayedCall(delay, std::move(fn));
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
  if (const auto me = player()) {
    if (auto log = me->characterLog()) return log;
  }
  static const CharacterLogPtr fallback =
      std::make_shared<CharacterLog>(GameConfig::DEFAULT_CHARACTER_ID, 1);
  return fallback;
}

const std::shared_ptr<GamePausePanel>& GamePage::pausePanel() {
  if (!pausePanel_) {
    const std::weak_ptr<GamePage> page = self();
    pausePanel_ = std::make_shared<GamePausePanel>(
        CARD_BACK_WIDTH, CARD_BACK_HEIGHT, assetHelper(),
        [page] {
          if (auto p = page.lock()) p->pause(false);
        },
        [page] {
          if (auto p = page.lock()) p->goPrev();
        },
        click());
  }
  return pausePanel_;
}

// --- the game's state ---------------------------------------------------------------------------

long long GamePage::score() const { return game_ ? game_->score() : 0; }
void GamePage::setScore(long long value) {
  if (game_) game_->setScore(value);
}
long long GamePage::coin() const { return game_ ? game_->coin() : 0; }
void GamePage::setCoin(long long value) {
  if (game_) game_->setCoin(value);
}
int GamePage::maxComboCount() const { return game_ ? game_->maxComboCount() : 0; }
int GamePage::feverCount() const { return game_ ? game_->feverCount() : 0; }
double GamePage::playDuration() const {
  return game_ ? game_->playDuration() : GameSettings::GUEST_PLAY_DURATION;
}
void GamePage::setPlayDuration(double seconds) {
  if (game_) game_->setPlayDuration(seconds);
}
double GamePage::comboDuration() const {
  return game_ ? game_->comboDuration() : GameSettings::GUEST_COMBO_DURATION;
}
int GamePage::setNumber() const { return game_ ? game_->setNumber() : 0; }
int GamePage::matchedCards() const { return game_ ? game_->matchedCards() : 0; }
int GamePage::comboCount() const { return game_ ? game_->comboCount() : 0; }
int GamePage::feverChainCount() const { return game_ ? game_->feverChainCount() : 0; }
bool GamePage::superFever() const { return game_ && game_->superFever(); }
int GamePage::hintCount() const { return game_ ? game_->hintCount() : 0; }
double GamePage::feverDuration() const {
  return game_ ? game_->feverDuration() : GameSettings::GUEST_FEVER_DURATION;
}
bool GamePage::feverFlag() const { return game_ && game_->feverFlag(); }
bool GamePage::feverRunning() const { return game_ && game_->feverRunning(); }
bool GamePage::isPaused() const { return game_ && game_->isPaused(); }
bool GamePage::timeIsOver() const { return game_ && game_->timeIsOver(); }
bool GamePage::comboPending() const { return game_ && game_->comboPending(); }
double GamePage::timeLeft() const { return game_ ? game_->timeLeft() : playDuration(); }
bool GamePage::clockRunning() const { return game_ && game_->clockRunning(); }

std::vector<CardSymbolPtr> GamePage::selectedCards() const {
  std::vector<CardSymbolPtr> out;
  for (const auto& card : game_ ? game_->selectedCards() : NO_CARDS)
    if (card->index() < symbols_.size()) out.push_back(symbols_[card->index()]);
  return out;
}

std::vector<CardSymbolPtr> GamePage::closingCards() const {
  std::vector<CardSymbolPtr> out;
  for (const auto& card : game_ ? game_->closingCards() : NO_CARDS)
    if (card->index() < symbols_.size()) out.push_back(symbols_[card->index()]);
  return out;
}

bool GamePage::isClosing(const CardSymbol* card) const {
  const DealtCardPtr dealt = cardOf(card);
  return dealt && game_->isClosing(dealt.get());
}

CardSymbol* GamePage::symbolOf(const DealtCard& card) const {
  if (!game_ || card.index() >= symbols_.size()) return nullptr;
  const auto& dealt = game_->dealtCards();
  if (card.index() >= dealt.size() || dealt[card.index()].get() != &card) return nullptr;
  return symbols_[card.index()].get();
}

DealtCardPtr GamePage::cardOf(const CardSymbol* symbol) const {
  if (!game_ || !symbol) return nullptr;
  const auto& dealt = game_->dealtCards();
  for (std::size_t i = 0; i < symbols_.size() && i < dealt.size(); ++i)
    if (symbols_[i].get() == symbol) return dealt[i];
  return nullptr;
}

const eng::skeleton::ArmaturePtr& GamePage::normalBackground() const {
  static const eng::skeleton::ArmaturePtr none;
  return feverScene_ ? feverScene_->normalBackground() : none;
}
const eng::skeleton::ArmaturePtr& GamePage::feverBackground() const {
  static const eng::skeleton::ArmaturePtr none;
  return feverScene_ ? feverScene_->feverBackground() : none;
}
const std::shared_ptr<eng::Sprite>& GamePage::effectLayer() const {
  static const std::shared_ptr<eng::Sprite> none;
  return feverScene_ ? feverScene_->effectLayer() : none;
}
const eng::ColorMatrixFilterPtr& GamePage::brightnessFilter() const {
  static const eng::ColorMatrixFilterPtr none;
  return feverScene_ ? feverScene_->brightnessFilter() : none;
}
bool GamePage::brightnessOn() const { return feverScene_ && feverScene_->brightnessOn(); }

// --- opening ------------------------------------------------------------------------------------

void GamePage::addedToStage() {
  Page::addedToStage();
  if (auto* manager = pageManagable()) manager->showProgress(false);
  CardSymbol::setAssetHelper(assetHelper());
  CardSymbol::setAnimationClock(animationClock_);
  itemSymbols_.clear();
  itemCopies_.clear();
  symbols_.clear();

  // Nothing waits for the effects.
  effectHelper_ = std::make_unique<SkeletonHelper>(1);
  effectHelper_->loadAssets({}, {EFFECT_SKELETONS});

  const std::shared_ptr<FacebookMe> me = player();
  const CharacterLogPtr log = characterLog();
  const GameSettings settings = GameSettings::of(me.get(), log.get());

  feverScene_ = addChild(std::make_shared<FeverScene>(
      screenCanvas_.width, screenCanvas_.height, parentWidth(), parentHeight(), assetHelper()));
  board_ = std::make_shared<CardSymbolPanel>(
      CARD_BACK_WIDTH, CARD_BACK_HEIGHT, effectHelper_.get(),
      [page = std::weak_ptr<GamePage>(self())](const CardSymbolPtr& card) {
        if (auto p = page.lock()) p->selectCardSymbol(card);
      });
  board_->setName("board");
  add(board_, -395, -622, "center", "bottom");
  buildGauges(settings.playDuration);

  SoundManager::current().playBGM("gameBgm");
  std::vector<int> itemIDs;
  for (const Item* item : equippedItems(me.get())) itemIDs.push_back(item->id);
  CardGameEvents& events = *this;
  game_ = std::make_unique<CardGame>(settings, std::move(itemIDs), events);
  if (kinds_) game_->setKindsFunc(kinds_);
  buildButtons();
  buildItemsColumn();
  board_->setTouchable(false);

  timeOverPicture_ = picture("gameTimeOver");
  add(timeOverPicture_, 0, 0, "center", "center");
  timeOverPicture_->setVisible(false);
  timeOverPicture_->setName("timeOver");
  gainEffects_ = addChild(std::make_shared<GainEffects>(assetHelper(), scale()));

  // Coming back to the application resumes every tween; a paused game stays paused.
  if (auto* app = eng::Application::current()) {
    activate_ = app->connect(eng::Application::ACTIVATE, [this](eng::Event&) {
      if (isPaused()) eng::tweens().pauseAll();
    });
  }

  game_->begin();
}

void GamePage::buildGauges(double playDuration) {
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
  timeGage_->setMaxValue(static_cast<int>(playDuration));
  timeGage_->reset(playDuration, false);
  maxComboGage_ = add(std::make_shared<MaxComboGage>(80, 40), -495, -281, "center", "center");
  maxComboGage_->setName("maxComboGage");
  maxComboGage_->reset(0, false);
  coinGage_ =
      add(std::make_shared<GameCoinGage>(140, 40, assetHelper()), -545, -191, "center", "center");
  coinGage_->setName("coinGage");
  coinGage_->reset(0, false);
}

void GamePage::buildButtons() {
  auto& events = EventManager::current();
  const EventManager::TouchFunc began = click();
  const auto scaleWhenDown = static_cast<float>(GameConfig::SCALE_WHEN_DOWN);

  pauseButton_ = std::make_shared<eng::Button>(assetHelper() ? assetHelper()->getTexture("pauseBtn")
                                                             : nullptr);
  pauseButton_->setScaleWhenDown(scaleWhenDown);
  pauseButton_->setName("pauseButton");
  add(pauseButton_, -pauseButton_->faceWidth() - 10, 10, "right", "top");
  events.addTouchEvent_3(
      buttons_, *pauseButton_, [this](eng::Event&) { openPausePanel(); }, began);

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
  // The count sits at the lower right, above the button's ribbon, on a dark badge: a white
  // digit straight on the button's pale rim can hardly be read.
  hintBadge_ = std::make_shared<eng::Image>(nullptr);
  hintBadge_->setName("hintBadge");
  hintBadge_->setTouchable(false);
  hintButton_->addChild(hintBadge_);
  hintText_ =
      std::make_shared<eng::TextField>(HINT_BADGE_SIZE, HINT_BADGE_SIZE, "", "num_2", 36, 0xFFFFFF);
  hintText_->setName("hintCount");
  hintText_->setTouchable(false);
  hintButton_->addChild(hintText_);
  add(hintButton_, -395 - w / 2 - 5, 301 - h / 2 - 10, "center", "center");
  hintButton_->setScale(hintButton_->scaleX() * HINT_BUTTON_SCALE);
  events.addTouchEvent_3(
      buttons_, *hintButton_, [this](eng::Event&) { showHint(); }, began);
  refreshHintButton();
}

void GamePage::buildItemsColumn() {
  const auto items = equippedItems(player().get());
  if (items.empty()) return;
  itemBackTexture_ = DisplayObjectHelper::makeRoundRectTexture(
      EquippedItemSymbol::SIZE, EquippedItemSymbol::SIZE, 0x000000, 0.5, 40);
  const std::weak_ptr<GamePage> page = self();
  auto use = [page](EquippedItemSymbol& symbol) {
    if (auto p = page.lock()) p->useItem(symbol);
  };
  int row = 0;
  for (const Item* item : items) {
    const int y = -201 + ITEM_STEP * row++;
    add(std::make_shared<eng::Image>(itemBackTexture_), -170, y, "right", "center");
    const int half = EquippedItemSymbol::SIZE / 2;
    itemSymbols_.push_back(add(EquippedItemSymbol::make(*item, use, click()), -170 + half, y + half,
                               "right", "center"));
  }
  itemCopies_.resize(itemSymbols_.size());
}

void GamePage::refreshHintButton() {
  if (!game_) return;
  if (hintText_) {
    hintText_->setText(std::to_string(game_->hintCount()));
    placeHintBadge();
  }
  if (hintButton_) hintButton_->setEnabled(game_->hintUsable());
}

void GamePage::placeHintBadge() {
  if (!hintButton_ || !hintBadge_ || !hintText_) return;
  // As wide as the digits need, at least round; made again only when that width changes.
  const float digits = hintText_->textBounds().width;
  const int width = std::max(HINT_BADGE_SIZE, static_cast<int>(std::ceil(digits)) + 16);
  if (!hintBadgeTexture_ || hintBadgeTexture_->width() != static_cast<float>(width)) {
    if (hintBadgeTexture_) hintBadgeTexture_->dispose();
    hintBadgeTexture_ = DisplayObjectHelper::makeRoundRectTexture(
        width, HINT_BADGE_SIZE, HINT_BADGE_COLOR, 0.9, HINT_BADGE_SIZE, 0xFFFFFF, 3);
    hintBadge_->setTexture(hintBadgeTexture_);
    hintBadge_->readjustSize();
  }
  // Centred on the rim to the right of the character, its right edge on the button's.
  const float right = hintButton_->faceWidth() - 4, centreY = hintButton_->faceHeight() - 54;
  hintBadge_->setPosition(right - static_cast<float>(width), centreY - HINT_BADGE_SIZE / 2.0f);
  hintText_->setWidth(static_cast<float>(width));
  hintText_->setPosition(hintBadge_->x(), hintBadge_->y());
}

// --- the flow -----------------------------------------------------------------------------------

void GamePage::readyPhaseBegan(const std::vector<AutomaticItem>& items) {
  flyAutomaticItems(items);
}

void GamePage::flyAutomaticItems(const std::vector<AutomaticItem>& items) {
  if (items.empty()) return;
  // Every flight is placed on one timeline made with the game's ready phase, so it keeps to the
  // game's times whatever the frame steps; the game uses the item as the copy lands.
  using eng::dtween::Prop;
  auto line = tweens_.timeline();
  for (const AutomaticItem& item : items) {
    if (item.slot >= itemSymbols_.size()) continue;
    const auto& symbol = itemSymbols_[item.slot];
    auto copy = EquippedItemSymbol::make(symbol->item(), nullptr);
    itemCopies_[item.slot] = copy;
    const float s = symbol->scaleX();
    const double at = item.startsAt;
    line->call(
        [this, symbol, copy, s] {
          playSound("useItem");
          symbol->setAlpha(AUTO_ITEM_ALPHA);
          symbol->setTouchable(false);
          copy->setScale(s);
          copy->setPosition(symbol->x(), symbol->y());
          addChild(copy);
          copy->setTouchable(false);
        },
        at);
    auto grow = line->to(copy.get(), AUTO_ITEM_GROW, at);
    eng::dtween::prop(*grow, copy, Prop::Scale, 2.0 * static_cast<double>(s));
    eng::dtween::prop(*grow, copy, Prop::X, parentWidth() / 2.0);
    eng::dtween::prop(*grow, copy, Prop::Y, parentHeight() / 2.0);

    const ItemEffect* effect = ItemEffects::find(item.itemID);
    const bool toTime = effect && effect->flightTarget == ItemEffect::Gauge::Time;
    const Panel& gauge =
        toTime ? static_cast<const Panel&>(*timeGage_) : static_cast<const Panel&>(*feverGage_);
    const eng::Point target = centreOf(gauge);
    auto fly = line->to(copy.get(), AUTO_ITEM_FLY, at + AUTO_ITEM_GROW + AUTO_ITEM_WAIT);
    eng::dtween::prop(*fly, copy, Prop::X, static_cast<double>(target.x));
    eng::dtween::prop(*fly, copy, Prop::Y, static_cast<double>(target.y));
    eng::dtween::prop(*fly, copy, Prop::Scale, 0.5 * static_cast<double>(s));
  }
}

void GamePage::automaticItemUsed(const AutomaticItem& item) {
  if (item.slot >= itemSymbols_.size()) return;
  itemSymbols_[item.slot]->enabled(false);
  if (auto& copy = itemCopies_[item.slot]) {
    copy->removeFromParent(true);
    copy.reset();
  }
}

void GamePage::readyAnnounced() { showIndicator("gameReady", "ready"); }

void GamePage::goAnnounced() { showIndicator("gameGo", "go"); }

void GamePage::showIndicator(const std::string& name, const std::string& sound) {
  auto image = picture(name);
  image->setName(name);
  std::erase_if(indicators_, [](const auto& shown) { return shown.expired(); });
  indicators_.push_back(image);
  add(image, 0, -240, "center", "center");
  const float s = image->scaleX();
  image->setScale(0.1f * s);
  image->setAlpha(0);
  image->setTouchable(false);
  playSound(sound);
  using eng::dtween::Prop;
  eng::dtween::to(image, INDICATOR_GROW,
                  {{Prop::Scale, 0.9 * static_cast<double>(s)}, {Prop::Alpha, 1}}, tweens_)
      ->ease(eng::ease::bounceOut);
  eng::dtween::to(image, INDICATOR_FADE, {{eng::dtween::Prop::Alpha, 0}}, tweens_)
      ->delay(INDICATOR_GROW + INDICATOR_STAY)
      .onComplete(removeWhenDone(image));
}

void GamePage::setDealt(int, const std::vector<DealtCardPtr>& cards) {
  board_->removeCards();
  symbols_ = board_->showCards(cards);
}

void GamePage::touchesAllowed(bool allowed) { board_->setTouchable(allowed); }

void GamePage::clockTicked(double left) { timeGage_->reset(left, false); }

void GamePage::playDurationChanged(double duration) {
  timeGage_->setMaxValue(static_cast<int>(duration));
  timeGage_->reset(duration);
}

void GamePage::timeOver() {
  playSound("timeOver");
  pauseButton_->setEnabled(false);
  timeGage_->reset(0, false);

  const float s = static_cast<float>(scale());
  timeOverPicture_->setVisible(true);
  timeOverPicture_->setAlpha(1);
  timeOverPicture_->setScale(0.1f * s);
  eng::dtween::to(timeOverPicture_, TIME_OVER_GROW, {{eng::dtween::Prop::Scale, s}}, tweens_)
      ->ease(eng::ease::bounceOut);
  later(TIME_OVER_HIDE_AFTER, [this] { timeOverPicture_->setVisible(false); });
  later(RESULT_AFTER, [this] {
    recordResult();
    openResultWindow();
  });
}

void GamePage::recordResult() {
  const auto me = player();
  if (!me || !game_) return;
  const double score = scoreGage_->currentValue();
  const long long levelBonus = Scoring::levelBonus(characterLog()->lv(), score);
  me->game1Score = static_cast<long long>(score) + levelBonus;
  me->game1MaxComboCount = game_->maxComboCount();
  me->game1FeverCount = game_->feverCount();
  me->game1SetNo = game_->setNumber();
  me->game1LevelBonus = levelBonus;
}

void GamePage::openResultWindow() {
  // The result window saves what the game earned; the bonus game, when chosen, takes it over.
  auto result = std::make_shared<GameResult>(player(), pendingResults_, score(), coin());
  // A game played while the record could not be loaded pays the record once it is.
  result->setPlayerSource(player_);
  const std::weak_ptr<GamePage> page = self();
  auto window = std::make_shared<GameResultWindow>(
      result,
      [page] {
        if (auto p = page.lock()) p->goReady();
      },
      [page, result] {
        const auto p = page.lock();
        if (!p) return;
        if (auto bonus = std::dynamic_pointer_cast<BonusGamePage>(p->nextPage()))
          bonus->setCardResult(result);
        p->goNext();
      });
  if (auto* manager = pageManagable()) manager->openWindow(window);
}

// --- cards --------------------------------------------------------------------------------------

void GamePage::selectCardSymbol(const CardSymbolPtr& card) {
  if (!game_) return;
  if (const DealtCardPtr dealt = cardOf(card.get())) game_->select(dealt);
}

void GamePage::cardTurned(const DealtCard& card) {
  if (CardSymbol* symbol = symbolOf(card)) symbol->open(card.opened);
}

void GamePage::cardSelected(const DealtCard& card, bool selected) {
  if (CardSymbol* symbol = symbolOf(card)) symbol->showCardSelected(selected);
  if (selected) playSound("selectCard");
}

void GamePage::cardWinked(const DealtCard& card) {
  if (CardSymbol* symbol = symbolOf(card)) symbol->wink();
}

void GamePage::pairFound(const DealtCard& first, const DealtCard& second) {
  for (const DealtCard* card : {&first, &second})
    if (CardSymbol* symbol = symbolOf(*card)) symbol->setTouchable(false);
}

void GamePage::missed(const DealtCard&, const DealtCard&) {
  later(2 * GameConfig::CARD_FLIP_TIME, [this] { playSound("matchFail"); });
}

void GamePage::autoHintShown(const DealtCard*) { playSound("showAutoHint"); }

void GamePage::hintsChanged(int, bool) { refreshHintButton(); }

// --- matches ------------------------------------------------------------------------------------

void GamePage::matched(const DealtCard& first, const DealtCard& second) {
  playSound("matchSuccess");
  for (const DealtCard* card : {&first, &second})
    if (CardSymbol* symbol = symbolOf(*card)) symbol->pop();
}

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

void GamePage::gainPaid(const std::string& gain, bool isBonus, const DealtCard& at) {
  const eng::Point from = boardToPage(at.x(), at.y());
  if (gain == Card::TIME) {
    gainEffects_->flyIcon(gain, from, centreOf(*timeGage_), isBonus, {});
  } else if (gain == Card::COIN) {
    // The gauge shows the new total when the icon arrives.
    gainEffects_->flyIcon(gain, from, centreOf(*coinGage_), isBonus, [this] {
      if (game_) coinGage_->reset(static_cast<double>(game_->coin()));
    });
  }
}

void GamePage::scored(long long amount, const DealtCard& at) {
  scoreGage_->reset(static_cast<double>(game_->score()));
  if (const auto& layer = board_->popContainer())
    gainEffects_->showScore(*layer, amount, at.x(), at.y());
}

void GamePage::comboContinued(int, int soundNumber) {
  if (soundNumber > 0) playSound("combo_" + std::to_string(soundNumber));
}

void GamePage::maxComboChanged(int maxComboCount) { maxComboGage_->reset(maxComboCount); }

void GamePage::feverPointsChanged(int points) { feverGage_->reset(points); }

// --- fever --------------------------------------------------------------------------------------

void GamePage::bonusGainsAdded(const std::string& gain) { board_->addBonusGains(gain); }

void GamePage::feverStarted(const FeverStart& fever) {
  playSound("fever");
  feverGage_->setFeverCount(fever.feverCount);
  feverGage_->reset(feverGage_->currentValue(), false);
  feverScene_->startFever(fever.fresh);
}

void GamePage::feverFrame() { feverScene_->feverFrame(); }

void GamePage::feverEnded() { feverScene_->endFever(); }

// --- hints and items ----------------------------------------------------------------------------

void GamePage::showHint() {
  if (game_) game_->showHint();
}

void GamePage::useItem(EquippedItemSymbol& itemSymbol) {
  itemSymbol.enabled(false);
  if (game_) game_->useItem(itemSymbol.item().id);
}

// --- pause, keys, leaving -----------------------------------------------------------------------

void GamePage::pause(bool paused) {
  if (game_) game_->setPaused(paused);
  if (paused) {
    eng::tweens().pauseAll();
  } else {
    eng::tweens().resumeAll();
  }
  if (feverScene_) feverScene_->pause(paused);
  // A "ready" or "go" caught mid-fade would stay behind the pause panel's veil.
  for (const auto& shown : indicators_)
    if (auto image = shown.lock()) image->setVisible(!paused);
}

void GamePage::openPausePanel() {
  // After time-over the result window answers; leaving from a pause would lose the result.
  if (timeIsOver()) return;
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

// The ready page is the one before this page.
void GamePage::goReady() { goPrev(); }

void GamePage::close() {
  // A game left while paused takes its pause of the tween engine with it.
  if (isPaused()) eng::tweens().resumeAll();
  pausePanel_.reset();
  // The game's timed steps end with it, the page's with its group.
  game_.reset();
  tweens_.clear();
  activate_.reset();
  buttons_.clear();
  if (feverScene_) feverScene_->close();

  symbols_.clear();
  Page::close();
  if (effectHelper_) effectHelper_->dispose();
  if (itemBackTexture_) itemBackTexture_->dispose();
  itemBackTexture_.reset();
  if (hintBadgeTexture_) hintBadgeTexture_->dispose();
  hintBadgeTexture_.reset();
  hintBadge_.reset();
  indicators_.clear();
  CardSymbol::setAssetHelper(nullptr);
  CardSymbol::setAnimationClock(nullptr);
  itemSymbols_.clear();
  itemCopies_.clear();
  feverScene_.reset();
  gainEffects_.reset();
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
