#include "game/play/CardGame.h"

#include <algorithm>
#include <cmath>

#include "engine/geom/Point.h"
#include "game/conf/GameConfig.h"
#include "game/helper/GameHelper.h"
#include "game/play/CardDealer.h"
#include "game/play/ItemEffects.h"
#include "game/play/Scoring.h"

namespace pairora {
namespace {

template <class List, class T>
bool holds(const List& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

}  // namespace

CardGame::CardGame(const GameSettings& settings, std::vector<int> equippedItemIDs,
                   CardGameEvents& events, eng::TweenEngine& engine)
    : events_(events),
      kinds_(&Card::drawKinds),
      equippedItemIDs_(std::move(equippedItemIDs)),
      playDuration_(settings.playDuration),
      comboDuration_(settings.comboDuration),
      hintCount_(settings.hints),
      feverDuration_(settings.feverDuration),
      tweens_(engine) {
  gameClock_ = tweens_.to(&gameClock_, playDuration_);
  gameClock_->onUpdate([this] { onClockStep(); }).onComplete([this] { onTimeOver(); });
  gameClock_->pause();
}

CardGame::~CardGame() = default;

eng::TweenPtr CardGame::later(double delay, std::function<void()> fn) {
  return tweens_.delayedCall(delay, std::move(fn));
}

double CardGame::timeLeft() const {
  return gameClock_ ? gameClock_->duration() - gameClock_->time() : playDuration_;
}

bool CardGame::clockRunning() const {
  return gameClock_ && gameClock_->active() && !gameClock_->paused();
}

bool CardGame::isClosing(const DealtCard* card) const { return holds(closingCards_, card); }

bool CardGame::isSelected(const DealtCard* card) const { return holds(selectedCards_, card); }

void CardGame::setTouchesAllowed(bool allowed) {
  touchesAllowed_ = allowed;
  events_.touchesAllowed(allowed);
}

void CardGame::hintsChanged() { events_.hintsChanged(hintCount_, hintUsable()); }

// --- the flow -----------------------------------------------------------------------------------

void CardGame::begin() {
  setTouchesAllowed(false);
  dealSet();
}

void CardGame::dealSet() {
  ++setNumber_;
  selectedCards_.clear();
  matchedCards_ = 0;
  if (restoreCall_) restoreCall_->kill();
  if (autoHintCall_) autoHintCall_->kill();
  closingCards_.clear();
  dealtCards_ = CardDealer::deal(setNumber_, kinds_(setNumber_), feverRunning_,
                                 superFever() ? Card::COIN : "");
  events_.setDealt(setNumber_, dealtCards_);
  if (setNumber_ == 1) {
    runReadyPhase();
  } else {
    startSet();
  }
}

void CardGame::runReadyPhase() {
  std::vector<AutomaticItem> automatic;
  double at = READY_ITEMS_AT + AUTO_ITEM_OFFSET;
  for (std::size_t slot = 0; slot < equippedItemIDs_.size(); ++slot) {
    const int id = equippedItemIDs_[slot];
    if (!ItemEffects::isAutomatic(id)) continue;
    automatic.push_back({slot, id, at, at + AUTO_ITEM_FLIGHT});
    at += AUTO_ITEM_GAP;
  }

  readyPhase_ = tweens_.timeline();
  for (const AutomaticItem& item : automatic) {
    readyPhase_->call(
        [this, item] {
          useItem(item.itemID);
          events_.automaticItemUsed(item);
        },
        item.usedAt);
  }
  const double readyAt =
      READY_ITEMS_AT + READY_AFTER_ITEMS + AUTO_ITEM_GAP * static_cast<double>(automatic.size());
  readyPhase_->call([this] { events_.readyAnnounced(); }, readyAt);
  readyPhase_->call(
      [this] {
        events_.goAnnounced();
        startSet();
      },
      readyAt + GO_AFTER_READY);
  events_.readyPhaseBegan(automatic);
}

void CardGame::startSet() {
  std::vector<DealtCardPtr> boardOrder = CardDealer::inBoardOrder(dealtCards_);
  std::vector<eng::Point> places;
  for (const auto& card : boardOrder) places.emplace_back(card->x(), card->y());
  closingCards_.clear();
  for (std::size_t k : CardDealer::closingPlaces(setNumber_, places))
    closingCards_.push_back(boardOrder[k]);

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
  setTouchesAllowed(!timeOver_);
}

void CardGame::completeSet() {
  closingCards_.clear();
  later(NEXT_SET_DELAY, [this] { dealSet(); });
}

void CardGame::onClockStep() {
  ++frameCounter_;
  if (frameCounter_ % WINK_EVERY_FRAMES == 0 && !dealtCards_.empty()) {
    const DealtCardPtr& card = dealtCards_[GameHelper::drawIndex(dealtCards_.size())];
    if (card->opened) events_.cardWinked(*card);
  }
  events_.clockTicked(std::max(0.0, timeLeft()));
}

void CardGame::onTimeOver() {
  timeOver_ = true;
  setTouchesAllowed(false);
  events_.timeOver();
}

// --- cards --------------------------------------------------------------------------------------

void CardGame::turn(const DealtCardPtr& card, bool open) {
  if (card->opened == open) return;
  card->opened = open;
  events_.cardTurned(*card);
}

void CardGame::openAllCards() {
  for (const auto& card : dealtCards_) turn(card, true);
}

void CardGame::closeClosingCards() {
  if (feverFlag_) return;
  for (const auto& card : dealtCards_) turn(card, !isClosing(card.get()));
}

// --- selecting and matching ---------------------------------------------------------------------

void CardGame::select(const DealtCardPtr& card) {
  // Only a card of the deal whose pair is still to be found takes a selection.
  if (!card || card->matched || !holds(dealtCards_, card.get())) return;
  if (restoreCall_) restoreCall_->kill();
  if (autoHintCall_) autoHintCall_->kill();

  if (auto it = std::find(selectedCards_.begin(), selectedCards_.end(), card);
      it != selectedCards_.end()) {
    if (isClosing(card.get())) turn(card, false);
    selectedCards_.erase(it);
    events_.cardSelected(*card, false);
    return;
  }
  if (selectedCards_.size() >= 2) restore();

  selectedCards_.push_back(card);
  turn(card, true);
  events_.cardSelected(*card, true);

  if (selectedCards_.size() == 2) {
    const DealtCardPtr p0 = selectedCards_[0];
    const DealtCardPtr p1 = selectedCards_[1];
    if (p0->idx() == p1->idx()) {
      p0->matched = true;
      p1->matched = true;
      selectedCards_.clear();
      events_.pairFound(*p0, *p1);
      later(GameConfig::CARD_FLIP_TIME, [this, p0, p1] { resolveMatch(p0, p1); });
    } else {
      restoreCall_ = later(RESTORE_DELAY, [this] { restore(); });
      if (!feverFlag_) setFeverPoints(0);
      events_.missed(*p0, *p1);
    }
  } else {
    autoHintCall_ = later(AUTO_HINT_DELAY, [this, card] { showAutoHint(card); });
  }
}

void CardGame::restore() {
  const std::vector<DealtCardPtr> cards = std::move(selectedCards_);
  selectedCards_.clear();
  for (const auto& card : cards) {
    events_.cardSelected(*card, false);
    if (isClosing(card.get())) turn(card, false);
  }
}

void CardGame::resolveMatch(const DealtCardPtr& p0, const DealtCardPtr& p1) {
  events_.matched(*p0, *p1);
  if (p1->card() && !p1->card()->gain().empty()) payGain(p1->card()->gain(), false, *p1);
  if (!p1->bonusGain.empty()) payGain(p1->bonusGain, true, *p1);

  const long long amount = Scoring::matchScore(setNumber_, comboCount_, feverFlag_);
  score_ += amount;
  events_.scored(amount, *p1);
  matchedCards_ += 2;

  if (comboPending()) {
    ++feverChainCount_;
    if (!feverFlag_) setFeverPoints(feverPoints_ + 1);
    ++comboCount_;
    if (comboCount_ > maxComboCount_) {
      maxComboCount_ = comboCount_;
      events_.maxComboChanged(maxComboCount_);
    }
    events_.comboContinued(comboCount_,
                           comboCount_ > 1 ? Scoring::comboSoundNumber(feverChainCount_) : 0);
  }
  if (matchedCards_ >= static_cast<int>(dealtCards_.size())) completeSet();
  if (!feverFlag_ && feverPoints_ >= GameConfig::POINT_FOR_FEVER) {
    feverFlag_ = true;
    ++feverCount_;
    startFever(feverDuration_, true);
  }
  armComboTimer();
}

void CardGame::payGain(const std::string& gain, bool isBonus, const DealtCard& at) {
  if (gain == Card::TIME) {
    // The clock runs back, never below its start: the time left stays within the game's length.
    if (gameClock_ && gameClock_->active() && !timeOver_)
      gameClock_->setTime(std::max(0.0, gameClock_->time() - TIME_GAIN));
  } else if (gain == Card::COIN) {
    coin_ += isBonus ? BONUS_COIN_GAIN : COIN_GAIN;
  } else {
    return;
  }
  events_.gainPaid(gain, isBonus, at);
}

void CardGame::setFeverPoints(int points) {
  feverPoints_ = points;
  events_.feverPointsChanged(points);
}

void CardGame::armComboTimer() {
  if (comboTimer_) comboTimer_->kill();
  comboTimer_ = later(comboDuration_, [this] { endCombo(); });
}

void CardGame::endCombo() {
  setFeverPoints(0);
  comboCount_ = 0;
  feverChainCount_ = 0;
  events_.comboEnded();
}

void CardGame::showAutoHint(const DealtCardPtr& selected) {
  DealtCardPtr other;  // with two pairs of the kind, the last one dealt
  for (const auto& card : dealtCards_) {
    if (card != selected && card->idx() == selected->idx() && !card->matched) other = card;
  }
  events_.autoHintShown(other.get());
  if (other) turn(other, true);
}

// --- fever --------------------------------------------------------------------------------------

void CardGame::startFever(double duration, bool byGauge) {
  if (superFever()) {
    for (const auto& card : dealtCards_) card->bonusGain = Card::COIN;
    events_.bonusGainsAdded(Card::COIN);
  }
  // A fever starting while another one shows keeps the scene until the later of the two ends.
  const bool fresh = !feverRunning_;
  double length = duration;
  if (feverEnd_ && feverEnd_->active()) {
    length = std::max(length, feverEnd_->duration() - feverEnd_->time());
    feverEnd_->kill();
  }
  events_.feverStarted({length, byGauge, fresh, feverCount_, superFever()});
  openAllCards();

  feverRunning_ = true;
  feverEnd_ = tweens_.to(&feverEnd_, length);
  feverEnd_->onUpdate([this] { events_.feverFrame(); }).onComplete([this] { endFever(); });
}

void CardGame::endFever() {
  feverFlag_ = false;
  feverRunning_ = false;
  events_.feverEnded();
  feverChainCount_ = 0;
  setFeverPoints(0);
  closeClosingCards();
}

// --- hints and items ----------------------------------------------------------------------------

void CardGame::showHint() {
  if (!clockRunning() || paused_ || timeOver_) return;
  if (!hintUsable()) return;
  --hintCount_;
  hintsChanged();

  std::vector<DealtCardPtr> faceDown;
  for (const auto& card : closingCards_)
    if (!card->opened) faceDown.push_back(card);
  if (faceDown.empty()) return;
  const DealtCardPtr card = faceDown[GameHelper::drawIndex(faceDown.size())];
  closingCards_.erase(std::find(closingCards_.begin(), closingCards_.end(), card));
  turn(card, true);
}

void CardGame::useItem(int itemID) {
  if (const ItemEffect* effect = ItemEffects::find(itemID)) effect->apply(*this);
}

void CardGame::lengthenCombo(double seconds) { comboDuration_ += seconds; }

void CardGame::lengthenFevers(double seconds) { feverDuration_ += seconds; }

void CardGame::setPlayDuration(double seconds) {
  playDuration_ = seconds;
  if (gameClock_) gameClock_->setDuration(playDuration_);
}

void CardGame::lengthenGame(double seconds) {
  playDuration_ += seconds;
  if (gameClock_) gameClock_->setDuration(playDuration_);
  events_.playDurationChanged(playDuration_);
}

void CardGame::showAllCardsFor(double seconds) {
  openAllCards();
  const int set = setNumber_;
  later(seconds, [this, set] {
    if (setNumber_ != set) return;  // a new set has its own first look
    for (const auto& card : closingCards_) turn(card, false);
  });
}

void CardGame::revealColumns(double gap, double stay) {
  hintDisabled_ = true;
  hintCount_ = std::max(0, hintCount_ - 1);
  hintsChanged();

  std::vector<DealtCardPtr> cards = dealtCards_;
  std::stable_sort(cards.begin(), cards.end(), [](const DealtCardPtr& a, const DealtCardPtr& b) {
    if (std::lround(a->x()) != std::lround(b->x())) return a->x() < b->x();
    return a->y() < b->y();
  });
  std::vector<std::vector<DealtCardPtr>> columns;
  for (const auto& card : cards) {
    if (columns.empty() || std::lround(columns.back().front()->x()) != std::lround(card->x()))
      columns.emplace_back();
    columns.back().push_back(card);
  }
  const int set = setNumber_;
  auto openColumn = [this, set, stay](const std::vector<DealtCardPtr>& column) {
    if (setNumber_ != set) return;
    for (const auto& card : column) {
      turn(card, true);
      later(stay, [this, set, card] {
        if (setNumber_ != set) return;
        if (isClosing(card.get()) && !isSelected(card.get())) turn(card, false);
      });
    }
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i == 0) {
      openColumn(columns[i]);
    } else {
      later(gap * static_cast<double>(i),
            [openColumn, column = columns[i]] { openColumn(column); });
    }
  }
}

void CardGame::startItemFever(double seconds) { startFever(seconds, false); }

}  // namespace pairora
