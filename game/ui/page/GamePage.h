#pragma once
// The page on which one card game is played, from the ready count through the sets to
// time-over: the board, the gauges, the items column, the hint and pause buttons, the game
// clock, and the rules of play (selection, matches, combo, fever, gains, hints, items).
//
// Every timed step is a tween or delayed call of eng::tweens(), so pausing the game (a global
// pause of the tween engine) holds all of them at once, and closing the page kills them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/Button.h"
#include "engine/display/ColorMatrixFilter.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/skeleton/Armature.h"
#include "engine/text/TextField.h"
#include "game/log/CharacterLog.h"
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

class GamePage : public Page {
 public:
  static constexpr const char* ATLAS = "game_new.png";
  static constexpr const char* EFFECT_SKELETONS = "gameEffect.png";

  static constexpr int CARD_ROW_NUM = CardSymbolPanel::CARD_ROW_NUM;
  static constexpr int CARD_COL_NUM = CardSymbolPanel::CARD_COL_NUM;
  static constexpr int CARD_ROW_GAP = CardSymbolPanel::CARD_ROW_GAP;
  static constexpr int CARD_COL_GAP = CardSymbolPanel::CARD_COL_GAP;
  static constexpr int CARD_BACK_WIDTH = CardSymbolPanel::CARD_BACK_WIDTH;
  static constexpr int CARD_BACK_HEIGHT = CardSymbolPanel::CARD_BACK_HEIGHT;

  // Without a signed-in player.
  static constexpr double GUEST_PLAY_DURATION = 30;
  static constexpr double GUEST_COMBO_DURATION = 2;
  static constexpr int GUEST_HINTS = 1;
  static constexpr double GUEST_FEVER_DURATION = 1;

  // Seconds of the flow.
  static constexpr double READY_ITEMS_AT = 2;        // the automatic items begin
  static constexpr double AUTO_ITEM_OFFSET = 0.1;    // the first one after READY_ITEMS_AT
  static constexpr double AUTO_ITEM_GAP = 1.5;       // between two of them
  static constexpr double READY_AFTER_ITEMS = 1.03;  // "ready" after the items' share
  static constexpr double GO_AFTER_READY = 1;
  static constexpr double FIRST_LOOK = 0.5;  // set 1; later sets add 0.25 per set
  static constexpr double FIRST_LOOK_PER_SET = 0.25;
  static constexpr double NEXT_SET_DELAY = 0.11;
  static constexpr double RESTORE_DELAY = 2;
  static constexpr double AUTO_HINT_DELAY = 1.5;
  static constexpr double TIME_OVER_HIDE_AFTER = 1.25;
  static constexpr double RESULT_AFTER = 2;
  static constexpr int WINK_EVERY_FRAMES = 30;

  // What items and gains change.
  static constexpr double TIME_GAIN = 5;
  static constexpr int COIN_GAIN = 100;
  static constexpr int BONUS_COIN_GAIN = 50;
  static constexpr double ITEM_COMBO_BONUS = 1;     // 101
  static constexpr double ITEM_SHOW_ALL_TIME = 3;   // 102
  static constexpr double ITEM_TIME_BONUS = 10;     // 103
  static constexpr double ITEM_FEVER_BONUS = 1;     // 104
  static constexpr double COLUMN_REVEAL_GAP = 0.5;  // 105
  static constexpr double ITEM_FEVER_DURATION = 3;  // 106
  static constexpr int SUPER_FEVER_FROM = 5;

  GamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  ~GamePage() override;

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

  long long score() const { return score_; }
  void setScore(long long value) { score_ = value; }
  long long coin() const { return coin_; }
  void setCoin(long long value) { coin_ = value; }
  int maxComboCount() const { return maxComboCount_; }
  int feverCount() const { return feverCount_; }
  double playDuration() const { return playDuration_; }
  void setPlayDuration(double seconds) { playDuration_ = seconds; }
  double comboDuration() const { return comboDuration_; }
  // The current player's character log, or a level-1 log of the default character.
  CharacterLogPtr characterLog() const;
  // Made on first use; dropped when the page closes.
  const std::shared_ptr<GamePausePanel>& pausePanel();

  // The state of the game, for the gauges' owner and for tests.
  int setNumber() const { return setNumber_; }
  int matchedCards() const { return matchedCards_; }
  int comboCount() const { return comboCount_; }
  int feverChainCount() const { return feverChainCount_; }
  int hintCount() const { return hintCount_; }
  double feverDuration() const { return feverDuration_; }
  bool feverFlag() const { return feverFlag_; }
  // A fever scene shows (started by the gauge or by item 106).
  bool feverRunning() const { return feverRunning_; }
  bool superFever() const { return feverFlag_ && feverCount_ >= SUPER_FEVER_FROM; }
  bool isPaused() const { return paused_; }
  bool timeIsOver() const { return timeOver_; }
  bool comboPending() const { return comboTimer_ && comboTimer_->active(); }
  // Seconds left on the game clock: its total length less the time it has run.
  double timeLeft() const;
  bool clockRunning() const;
  const std::vector<CardSymbolPtr>& dealtCards() const { return dealtCards_; }
  const std::vector<CardSymbolPtr>& selectedCards() const { return selectedCards_; }
  const std::vector<CardSymbolPtr>& closingCards() const { return closingCards_; }
  bool isClosing(const CardSymbol* card) const;

  const std::shared_ptr<CardSymbolPanel>& board() const { return board_; }
  const std::shared_ptr<ScoreGage>& scoreGage() const { return scoreGage_; }
  const std::shared_ptr<GameCoinGage>& coinGage() const { return coinGage_; }
  const std::shared_ptr<TimeGage>& timeGage() const { return timeGage_; }
  const std::shared_ptr<NewFeverGage>& feverGage() const { return feverGage_; }
  const std::shared_ptr<MaxComboGage>& maxComboGage() const { return maxComboGage_; }
  const eng::ButtonPtr& hintButton() const { return hintButton_; }
  const eng::ButtonPtr& pauseButton() const { return pauseButton_; }
  const std::vector<std::shared_ptr<EquippedItemSymbol>>& itemSymbols() const {
    return itemSymbols_;
  }
  const eng::skeleton::ArmaturePtr& normalBackground() const { return normalBg_; }
  const eng::skeleton::ArmaturePtr& feverBackground() const { return feverBg_; }
  const std::shared_ptr<eng::Sprite>& effectLayer() const { return effectLayer_; }
  const eng::ColorMatrixFilterPtr& brightnessFilter() const { return brightness_; }
  // The fever sky shows brightened (every other star frame of a fever).
  bool brightnessOn() const { return brightOn_; }
  const eng::ImagePtr& timeOverPicture() const { return timeOverPicture_; }

 protected:
  void addedToStage() override;
  void onKeyDown(eng::KeyboardEvent& event) override;

 private:
  void applyProperties();
  void buildBackgrounds();
  void buildButtons();
  void buildItemsColumn();
  void createGameClock();
  void onClockStep();
  void onTimeOver();
  void recordResult();
  void openResultWindow();

  void readyStage();
  void runReadyPhase();
  void startStage();
  void completeStage();
  void showIndicator(const std::string& picture, const std::string& sound);

  void restore();
  void resolveMatch(const CardSymbolPtr& p0, const CardSymbolPtr& p1);
  void scoreMatch(const CardSymbol& at);
  void endCombo();
  void armComboTimer();
  void showAutoHint(const CardSymbolPtr& selected);
  void showGain(const std::string& gain, float x, float y, bool isBonus);
  void flyIcon(const std::string& gain, eng::Point from, eng::Point to, bool isBonus,
               std::function<void()> arrived);
  // Turns every closing card face down and every other card face up (not while the fever
  // flag is set).
  void closeClosingCards();
  void openAllCards();

  void startFever(double duration);
  // Shows the night sky of a fever, or the day sky, and runs only the one shown.
  void showFeverSky(bool fever);
  void onFeverFrame();
  void addStar();
  void endFever();
  void setBrightness(bool on);
  void prepareBrightSky();

  void scheduleAutoItem(const std::shared_ptr<EquippedItemSymbol>& symbol, double at);
  void revealColumns();
  void refreshHintButton();
  void stopActivateListener();

  // Page pixels of a point of the card layer, and of a gauge's centre.
  eng::Point boardToPage(float x, float y) const;
  eng::Point centreOf(const Panel& panel) const;
  void playSound(const std::string& name) const;
  eng::ImagePtr picture(const std::string& name) const;
  std::shared_ptr<GamePage> self();
  // fn, run only while the page still exists (tweens may outlive a page in tests).
  std::function<void()> guard(std::function<void()> fn);
  // A delayed call of the tween engine running fn.
  eng::TweenPtr later(double delay, std::function<void()> fn);

  // Settings of this game.
  double playDuration_ = GUEST_PLAY_DURATION;
  double comboDuration_ = GUEST_COMBO_DURATION;
  int hintCount_ = GUEST_HINTS;
  double feverDuration_ = GUEST_FEVER_DURATION;

  // State of this game.
  int setNumber_ = 0;
  int matchedCards_ = 0;
  long long score_ = 0;
  long long coin_ = 0;
  int comboCount_ = 0;
  int maxComboCount_ = 0;
  int feverChainCount_ = 0;
  int feverCount_ = 0;
  bool feverFlag_ = false;
  bool feverRunning_ = false;
  bool paused_ = false;
  bool timeOver_ = false;
  // Item 105 spent a hint and takes the button for the rest of the game.
  bool hintDisabled_ = false;
  long long frameCounter_ = 0;
  long long feverFrames_ = 0;
  std::vector<CardSymbolPtr> dealtCards_;
  std::vector<CardSymbolPtr> selectedCards_;
  std::vector<CardSymbolPtr> closingCards_;

  // Pending steps.
  eng::TweenPtr gameClock_;
  eng::TimelinePtr readyPhase_;
  eng::TweenPtr comboTimer_;
  eng::TweenPtr restoreCall_;
  eng::TweenPtr autoHintCall_;
  eng::TweenPtr feverEnd_;

  // What the page shows.
  std::unique_ptr<SkeletonHelper> effectHelper_;
  eng::ColorMatrixFilterPtr brightness_;
  eng::skeleton::ArmaturePtr normalBg_;
  eng::skeleton::ArmaturePtr feverBg_;
  std::shared_ptr<eng::Sprite> effectLayer_;
  std::shared_ptr<CardSymbolPanel> board_;
  std::shared_ptr<ScoreGage> scoreGage_;
  std::shared_ptr<NewFeverGage> feverGage_;
  std::shared_ptr<TimeGage> timeGage_;
  std::shared_ptr<MaxComboGage> maxComboGage_;
  std::shared_ptr<GameCoinGage> coinGage_;
  eng::ButtonPtr pauseButton_;
  eng::ButtonPtr hintButton_;
  eng::TextFieldPtr hintText_;
  std::vector<std::shared_ptr<EquippedItemSymbol>> itemSymbols_;
  eng::TexturePtr itemBackTexture_;
  eng::TexturePtr starTexture_;
  eng::ImagePtr timeOverPicture_;
  std::shared_ptr<GamePausePanel> pausePanel_;
  // The fever sky's pictures with their brightened twins (made once per game through the
  // brightness filter's matrix); the flicker swaps them, which costs nothing per frame.
  struct BrightPart {
    eng::ImagePtr image;
    eng::TexturePtr normal;
    eng::TexturePtr bright;
  };
  std::vector<BrightPart> brightParts_;
  bool brightOn_ = false;
  eng::EventDispatcher::ListenerId activateId_ = 0;
};

}  // namespace pairora
