#pragma once
// One card game's state, clock and rules: the ready phase, the sets and their deals, the game
// clock and time-over, selection, matches and misses, the combo, the fever gauge and fevers,
// gains, hints, the automatic hint and the items. It draws nothing and plays nothing: it tells
// a CardGameEvents listener what happens, and a view shows it.
//
// Every timed step is a tween or delayed call of the tween engine it is given, made through the
// game's own tween group: a global pause of that engine holds the whole game at once, and the
// game's steps end with the game.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "game/data/Card.h"
#include "game/play/CardGameEvents.h"
#include "game/play/DealtCard.h"
#include "game/play/GameSettings.h"

namespace pairora {

class CardGame {
 public:
  // The kinds a set is made of (Card::drawKinds unless a test or a script chooses the deal).
  using KindsFunc = std::function<std::vector<CardPtr>(int setNumber)>;

  // Seconds of the flow.
  static constexpr double READY_ITEMS_AT = 2;        // the automatic items begin
  static constexpr double AUTO_ITEM_OFFSET = 0.1;    // the first one after READY_ITEMS_AT
  static constexpr double AUTO_ITEM_GAP = 1.5;       // between two of them
  static constexpr double AUTO_ITEM_FLIGHT = 1.5;    // from its start to its use
  static constexpr double READY_AFTER_ITEMS = 1.03;  // "ready" after the items' share
  static constexpr double GO_AFTER_READY = 1;
  static constexpr double FIRST_LOOK = 0.5;  // set 1; later sets add 0.25 per set
  static constexpr double FIRST_LOOK_PER_SET = 0.25;
  static constexpr double NEXT_SET_DELAY = 0.11;
  static constexpr double RESTORE_DELAY = 2;
  static constexpr double AUTO_HINT_DELAY = 1.5;
  static constexpr int WINK_EVERY_FRAMES = 30;

  // What gains pay.
  static constexpr double TIME_GAIN = 5;
  static constexpr int COIN_GAIN = 100;
  static constexpr int BONUS_COIN_GAIN = 50;
  static constexpr int SUPER_FEVER_FROM = 5;

  // The equipped items in the order of their column, by item id. The clock is made at once,
  // stopped; begin() starts the game.
  CardGame(const GameSettings& settings, std::vector<int> equippedItemIDs, CardGameEvents& events,
           eng::TweenEngine& engine = eng::tweens());
  ~CardGame();
  CardGame(const CardGame&) = delete;
  CardGame& operator=(const CardGame&) = delete;

  void setKindsFunc(KindsFunc kinds) { kinds_ = std::move(kinds); }

  // Deals set 1 and runs the ready phase; the clock starts at "go".
  void begin();
  // A touch on a card of the board.
  void select(const DealtCardPtr& card);
  // The hint button: with hints left and the clock running, opens one closed card.
  void showHint();
  // Applies an item's effect (ItemEffects); an id without one does nothing.
  void useItem(int itemID);
  // The game's own pause flag (the hint is refused while paused); holding the timed steps is
  // the engine's global pause.
  void setPaused(bool paused) { paused_ = paused; }

  // The page's public setters: the score and coins earned so far, and the game's length (the
  // clock's total length follows).
  void setScore(long long score) { score_ = score; }
  void setCoin(long long coin) { coin_ = coin; }
  void setPlayDuration(double seconds);

  // Item effects.
  void lengthenCombo(double seconds);
  void lengthenFevers(double seconds);
  void lengthenGame(double seconds);
  // Every card face up; `seconds` later the closing cards turn face down again.
  void showAllCardsFor(double seconds);
  // Column by column from the left, `gap` apart, each card face up for `stay` seconds; takes
  // a hint and the hint button for the rest of the game.
  void revealColumns(double gap, double stay);
  // A fever scene of `seconds` that leaves the fever flag and count alone.
  void startItemFever(double seconds);

  // Settings of this game.
  double playDuration() const { return playDuration_; }
  double comboDuration() const { return comboDuration_; }
  double feverDuration() const { return feverDuration_; }
  int hintCount() const { return hintCount_; }
  // The hint button works (not taken by item 105, hints left).
  bool hintUsable() const { return !hintDisabled_ && hintCount_ > 0; }
  const std::vector<int>& equippedItemIDs() const { return equippedItemIDs_; }

  // State of this game.
  int setNumber() const { return setNumber_; }
  int matchedCards() const { return matchedCards_; }
  long long score() const { return score_; }
  long long coin() const { return coin_; }
  int comboCount() const { return comboCount_; }
  int maxComboCount() const { return maxComboCount_; }
  int feverChainCount() const { return feverChainCount_; }
  int feverCount() const { return feverCount_; }
  int feverPoints() const { return feverPoints_; }
  bool feverFlag() const { return feverFlag_; }
  // A fever scene shows (started by the gauge or by item 106).
  bool feverRunning() const { return feverRunning_; }
  bool superFever() const { return feverFlag_ && feverCount_ >= SUPER_FEVER_FROM; }
  bool isPaused() const { return paused_; }
  bool timeIsOver() const { return timeOver_; }
  bool comboPending() const { return comboTimer_ && comboTimer_->active(); }
  bool touchesAllowed() const { return touchesAllowed_; }
  // Seconds left on the game clock: its total length less the time it has run.
  double timeLeft() const;
  bool clockRunning() const;

  // The cards of the current set in the order of dealing, the ones turned in the current
  // attempt, and the ones face down outside fevers.
  const std::vector<DealtCardPtr>& dealtCards() const { return dealtCards_; }
  const std::vector<DealtCardPtr>& selectedCards() const { return selectedCards_; }
  const std::vector<DealtCardPtr>& closingCards() const { return closingCards_; }
  bool isClosing(const DealtCard* card) const;
  bool isSelected(const DealtCard* card) const;

 private:
  void dealSet();
  void runReadyPhase();
  void startSet();
  void completeSet();
  void onClockStep();
  void onTimeOver();

  void turn(const DealtCardPtr& card, bool open);
  void openAllCards();
  // Turns every closing card face down and every other card face up (not while the fever
  // flag is set).
  void closeClosingCards();
  void restore();
  void resolveMatch(const DealtCardPtr& p0, const DealtCardPtr& p1);
  void payGain(const std::string& gain, bool isBonus, const DealtCard& at);
  void setFeverPoints(int points);
  void armComboTimer();
  void endCombo();
  void showAutoHint(const DealtCardPtr& selected);
  void startFever(double duration, bool byGauge);
  void endFever();
  void setTouchesAllowed(bool allowed);
  void hintsChanged();

  // A delayed call of the game's group.
  eng::TweenPtr later(double delay, std::function<void()> fn);

  CardGameEvents& events_;
  KindsFunc kinds_;
  std::vector<int> equippedItemIDs_;

  double playDuration_;
  double comboDuration_;
  int hintCount_;
  double feverDuration_;

  int setNumber_ = 0;
  int matchedCards_ = 0;
  long long score_ = 0;
  long long coin_ = 0;
  int comboCount_ = 0;
  int maxComboCount_ = 0;
  int feverChainCount_ = 0;
  int feverCount_ = 0;
  int feverPoints_ = 0;
  bool feverFlag_ = false;
  bool feverRunning_ = false;
  bool paused_ = false;
  bool timeOver_ = false;
  bool touchesAllowed_ = false;
  // Item 105 spent a hint and takes the button for the rest of the game.
  bool hintDisabled_ = false;
  long long frameCounter_ = 0;
  std::vector<DealtCardPtr> dealtCards_;
  std::vector<DealtCardPtr> selectedCards_;
  std::vector<DealtCardPtr> closingCards_;

  eng::TweenPtr gameClock_;
  eng::TimelinePtr readyPhase_;
  eng::TweenPtr comboTimer_;
  eng::TweenPtr restoreCall_;
  eng::TweenPtr autoHintCall_;
  eng::TweenPtr feverEnd_;
  // Last, so the game's steps end before the state they work on.
  eng::TweenGroup tweens_;
};

}  // namespace pairora
