#pragma once
// The page on which one card game is played: the view of a CardGame. It builds the skies, the
// board, the gauges, the items column and the hint and pause buttons, hands touches and taps to
// the game, and shows what the game tells it (turned cards, matches and their pay, combos,
// fevers, the clock, time-over), then records the result.
//
// The game's timed steps and the page's animations are tweens and delayed calls of
// eng::tweens(), so pausing the game (a global pause of the tween engine) holds all of them;
// each belongs to the game's or the page's tween group and ends when the page closes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/ColorMatrixFilter.h"
#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/display/Sprite.h"
#include "engine/skeleton/Armature.h"
#include "engine/text/TextField.h"
#include "game/log/CharacterLog.h"
#include "game/play/CardGame.h"
#include "game/play/CardGameEvents.h"
#include "game/toolkit/CanvasFit.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Page.h"
#include "game/ui/panel/CardSymbolPanel.h"
#include "game/ui/symbol/CardSymbol.h"

namespace pairora {

class SkeletonHelper;
class ScoreGage;
class GameCoinGage;
class TimeGage;
class NewFeverGage;
class MaxComboGage;
class EquippedItemSymbol;
class GamePausePanel;
class FeverScene;
class GainEffects;
class FacebookMe;
class PendingResults;

class GamePage : public Page, private CardGameEvents {
 public:
  static constexpr const char* ATLAS = "game_new.png";
  static constexpr const char* EFFECT_SKELETONS = "gameEffect.png";

  static constexpr int CARD_ROW_NUM = CardSymbolPanel::CARD_ROW_NUM;
  static constexpr int CARD_COL_NUM = CardSymbolPanel::CARD_COL_NUM;
  static constexpr int CARD_ROW_GAP = CardSymbolPanel::CARD_ROW_GAP;
  static constexpr int CARD_COL_GAP = CardSymbolPanel::CARD_COL_GAP;
  static constexpr int CARD_BACK_WIDTH = CardSymbolPanel::CARD_BACK_WIDTH;
  static constexpr int CARD_BACK_HEIGHT = CardSymbolPanel::CARD_BACK_HEIGHT;

  static constexpr double TIME_OVER_HIDE_AFTER = 1.25;
  // The board and its gauges are laid out for a canvas this high (16:9); a wider screen shows
  // them scaled down to its height, the skies still covering the whole screen.
  static constexpr int LAYOUT_HEIGHT = 720;
  static constexpr double RESULT_AFTER = 2;

  // The player signed in, or null (a guest game).
  using PlayerFunc = std::function<std::shared_ptr<FacebookMe>()>;

  GamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  ~GamePage() override;

  // What the page takes from the application, handed in by the screen manager: the player
  // (asked at every opening and at the result) and the frame-animation clock of the card faces
  // (advanced by the frame loop, outliving the page's games). Without them a guest plays with
  // still faces.
  void setPlayerFunc(PlayerFunc player) { player_ = std::move(player); }
  void setAnimationClock(eng::Juggler* clock) { animationClock_ = clock; }
  // Where a finished game's earnings wait until they are saved (none: nothing is kept).
  void setPendingResults(PendingResults* pending) { pendingResults_ = pending; }

  // Pauses or resumes the game: every tween and delayed call, and the background showing.
  void pause(bool paused = true);
  // Opens the ready page.
  void goReady();
  // Uses the item of an item symbol (a tap on it, or an automatic item arriving).
  void useItem(EquippedItemSymbol& itemSymbol);
  // The board's select function: one touch on a card.
  void selectCardSymbol(const CardSymbolPtr& card);
  // The hint button's action.
  void showHint();
  // Opens the pause panel over the board and pauses the game.
  void openPausePanel();
  void close() override;

  // The kinds every set of the next games is dealt from (Card::drawKinds when empty), so a
  // test or a script can choose the deals.
  void setKindsFunc(CardGame::KindsFunc kinds) { kinds_ = std::move(kinds); }

  long long score() const;
  void setScore(long long value);
  long long coin() const;
  void setCoin(long long value);
  int maxComboCount() const;
  int feverCount() const;
  double playDuration() const;
  void setPlayDuration(double seconds);
  double comboDuration() const;
  // The current player's character log, or a level-1 log of the default character.
  CharacterLogPtr characterLog() const;
  // Made on first use; dropped when the page closes.
  const std::shared_ptr<GamePausePanel>& pausePanel();

  // The game being played (null while the page is closed).
  const CardGame* game() const { return game_.get(); }

  // The state of the game, for tests and the benchmark.
  int setNumber() const;
  int matchedCards() const;
  int comboCount() const;
  int feverChainCount() const;
  int hintCount() const;
  double feverDuration() const;
  bool superFever() const;
  bool feverFlag() const;
  bool feverRunning() const;
  bool isPaused() const;
  bool timeIsOver() const;
  bool comboPending() const;
  double timeLeft() const;
  bool clockRunning() const;
  // The board's card symbols of the current set in the order of dealing, the selected ones and
  // the closing ones.
  const std::vector<CardSymbolPtr>& dealtCards() const { return symbols_; }
  std::vector<CardSymbolPtr> selectedCards() const;
  std::vector<CardSymbolPtr> closingCards() const;
  bool isClosing(const CardSymbol* card) const;

  const std::shared_ptr<CardSymbolPanel>& board() const { return board_; }
  const std::shared_ptr<ScoreGage>& scoreGage() const { return scoreGage_; }
  const std::shared_ptr<GameCoinGage>& coinGage() const { return coinGage_; }
  const std::shared_ptr<TimeGage>& timeGage() const { return timeGage_; }
  const std::shared_ptr<NewFeverGage>& feverGage() const { return feverGage_; }
  const std::shared_ptr<MaxComboGage>& maxComboGage() const { return maxComboGage_; }
  const eng::ButtonPtr& hintButton() const { return hintButton_; }
  const eng::TextFieldPtr& hintCountText() const { return hintText_; }
  const eng::ImagePtr& hintBadge() const { return hintBadge_; }
  const eng::ButtonPtr& pauseButton() const { return pauseButton_; }
  const std::vector<std::shared_ptr<EquippedItemSymbol>>& itemSymbols() const {
    return itemSymbols_;
  }
  const std::shared_ptr<FeverScene>& feverScene() const { return feverScene_; }
  const std::shared_ptr<GainEffects>& gainEffects() const { return gainEffects_; }
  const eng::skeleton::ArmaturePtr& normalBackground() const;
  const eng::skeleton::ArmaturePtr& feverBackground() const;
  const std::shared_ptr<eng::Sprite>& effectLayer() const;
  const eng::ColorMatrixFilterPtr& brightnessFilter() const;
  // The fever sky shows brightened (every other star frame of a fever).
  bool brightnessOn() const;
  const eng::ImagePtr& timeOverPicture() const { return timeOverPicture_; }

 protected:
  void addedToStage() override;
  void onKeyDown(eng::KeyboardEvent& event) override;

 private:
  void buildGauges(double playDuration);
  void buildButtons();
  void buildItemsColumn();
  void refreshHintButton();
  void placeHintBadge();
  void recordResult();
  void openResultWindow();
  void showIndicator(const std::string& picture, const std::string& sound);
  void flyAutomaticItems(const std::vector<AutomaticItem>& items);

  // CardGameEvents: what the game tells the page.
  void readyPhaseBegan(const std::vector<AutomaticItem>& items) override;
  void automaticItemUsed(const AutomaticItem& item) override;
  void readyAnnounced() override;
  void goAnnounced() override;
  void setDealt(int setNumber, const std::vector<DealtCardPtr>& cards) override;
  void touchesAllowed(bool allowed) override;
  void clockTicked(double timeLeft) override;
  void playDurationChanged(double playDuration) override;
  void timeOver() override;
  void cardTurned(const DealtCard& card) override;
  void cardSelected(const DealtCard& card, bool selected) override;
  void cardWinked(const DealtCard& card) override;
  void pairFound(const DealtCard& first, const DealtCard& second) override;
  void missed(const DealtCard& first, const DealtCard& second) override;
  void autoHintShown(const DealtCard* other) override;
  void hintsChanged(int hintCount, bool usable) override;
  void matched(const DealtCard& first, const DealtCard& second) override;
  void gainPaid(const std::string& gain, bool isBonus, const DealtCard& at) override;
  void scored(long long amount, const DealtCard& at) override;
  void comboContinued(int comboCount, int soundNumber) override;
  void maxComboChanged(int maxComboCount) override;
  void feverPointsChanged(int points) override;
  void bonusGainsAdded(const std::string& gain) override;
  void feverStarted(const FeverStart& fever) override;
  void feverFrame() override;
  void feverEnded() override;

  // The symbol showing a card of the current deal (null for another card).
  CardSymbol* symbolOf(const DealtCard& card) const;
  // The game's card a symbol of the current deal shows (null for another symbol).
  DealtCardPtr cardOf(const CardSymbol* symbol) const;
  // Page pixels of a point of the card layer, and of a gauge's centre.
  eng::Point boardToPage(float x, float y) const;
  eng::Point centreOf(const Panel& panel) const;
  void playSound(const std::string& name) const;
  eng::ImagePtr picture(const std::string& name) const;
  std::shared_ptr<GamePage> self();
  std::shared_ptr<FacebookMe> player() const;
  // The screen manager's click, for the page's buttons and widgets.
  EventManager::TouchFunc click();
  // A delayed call of the page's tween group.
  eng::TweenPtr later(double delay, std::function<void()> fn);

  // The screen's own design canvas, which the skies cover (the page's may be wider).
  CanvasSize screenCanvas_;
  CardGame::KindsFunc kinds_;
  PlayerFunc player_;
  eng::Juggler* animationClock_ = nullptr;
  PendingResults* pendingResults_ = nullptr;

  // What the page shows.
  std::unique_ptr<SkeletonHelper> effectHelper_;
  std::shared_ptr<FeverScene> feverScene_;
  std::shared_ptr<CardSymbolPanel> board_;
  std::vector<CardSymbolPtr> symbols_;
  std::shared_ptr<ScoreGage> scoreGage_;
  std::shared_ptr<NewFeverGage> feverGage_;
  std::shared_ptr<TimeGage> timeGage_;
  std::shared_ptr<MaxComboGage> maxComboGage_;
  std::shared_ptr<GameCoinGage> coinGage_;
  eng::ButtonPtr pauseButton_;
  eng::ButtonPtr hintButton_;
  eng::TextFieldPtr hintText_;
  eng::ImagePtr hintBadge_;
  eng::TexturePtr hintBadgeTexture_;
  // The "ready" and "go" signs still showing.
  std::vector<std::weak_ptr<eng::Image>> indicators_;
  std::vector<std::shared_ptr<EquippedItemSymbol>> itemSymbols_;
  // The flying copies of the automatic items, by slot of the column.
  std::vector<std::shared_ptr<EquippedItemSymbol>> itemCopies_;
  eng::TexturePtr itemBackTexture_;
  eng::ImagePtr timeOverPicture_;
  std::shared_ptr<GainEffects> gainEffects_;
  std::shared_ptr<GamePausePanel> pausePanel_;
  // Coming back to the application while the game is open, and the buttons' wiring.
  eng::Connection activate_;
  eng::Connections buttons_;

  // The game ends (with its timed steps) before anything it tells about, and the page's own
  // tweens before the objects they animate.
  std::unique_ptr<CardGame> game_;
  eng::TweenGroup tweens_;
};

}  // namespace pairora
