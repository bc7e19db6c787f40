#pragma once
// The bonus memory game page: the view of a BonusGame, played after a card game when its result
// window's Bonus was chosen. It shows the introduction and the characters' glide to their row,
// makes the characters jump as the game tells, hands touches on the five places to the game,
// shows the success and fail pictures, the score and the answer clock, and at the end opens the
// bonus result window with the card game's result (GameResult) it was handed.
//
// Pausing (the pause button, the back key) opens the shared pause window and holds the game:
// nothing moves on and nothing ends the game behind it. Resume lets it go on; main, or the back
// key while the pause window is open, ends the game and keeps what was won: main through the
// result window, the back key by saving as the result window does, then leaving.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Sprite.h"
#include "engine/geom/Point.h"
#include "engine/skeleton/Armature.h"
#include "engine/text/TextField.h"
#include "game/lang/Translations.h"
#include "game/play/BonusGame.h"
#include "game/play/BonusGameEvents.h"
#include "game/play/GameResult.h"
#include "game/toolkit/CanvasFit.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Page.h"

namespace pairora {

class ScoreGage;
class TimeGage;
class PauseWindow;
class BonusGameResultWindow;

class BonusGamePage : public Page, private BonusGameEvents {
 public:
  static constexpr const char* INTRO_TEXT =
      N_("Remember the order of Tobo Friends’ jumping and get bonus points.");
  static constexpr int POSITIONS = BonusGame::POSITIONS;

  // A place of the row: the character standing there and its number.
  struct Place {
    const char* word;    // the character's asset word
    int characterID;     // its catalog id
    const char* number;  // the number picture above it
    int x;               // design units from the screen's centre
  };
  static constexpr std::array<Place, POSITIONS> PLACES = {{
      {"wela", 5, "no_1", -420},
      {"rapa", 3, "no_2", -210},
      {"tobo", 1, "no_3", 0},
      {"kemi", 2, "no_4", 210},
      {"popo", 4, "no_5", 420},
  }};

  // Seconds of the page's own animations.
  // The page is laid out for a canvas this high (16:9); a wider screen shows it scaled down to
  // its height, the sky still covering the whole screen.
  static constexpr int LAYOUT_HEIGHT = 720;
  static constexpr double TITLE_AFTER = 0.5;
  static constexpr double TITLE_GROW = 0.5;
  static constexpr double POP_IN = 0.25;
  static constexpr double POP_STAY = 0.5;
  static constexpr double POP_OUT = 0.25;
  static constexpr double PULSE = 0.2;
  static constexpr double JUMP_FPS = 48;
  static constexpr double IDLE_FPS = 30;

  using PauseWindowFunc = std::function<std::shared_ptr<PauseWindow>()>;

  BonusGamePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  ~BonusGamePage() override;

  // What the page takes from the application, handed in by the screen manager: the
  // frame-animation clock of the characters, the shared pause window (without one the page
  // makes its own), and the ready page it returns to.
  void setAnimationClock(eng::Juggler* clock) { animationClock_ = clock; }
  void setPauseWindowFunc(PauseWindowFunc func) { pauseWindowFunc_ = std::move(func); }
  void setReadyPage(const std::shared_ptr<Page>& page) { readyPage_ = page; }
  // The card game's result this bonus game adds to, handed over as the game page moves on.
  // Without one (the page opened by itself) the bonus result stands alone and saves nothing.
  void setCardResult(std::shared_ptr<GameResult> result) { cardResult_ = std::move(result); }
  const std::shared_ptr<GameResult>& cardResult() const { return cardResult_; }
  // Positions are drawn with this (tests choose the sequences); GameHelper::drawIndex otherwise.
  void setDrawFunc(BonusGame::DrawFunc draw) { draw_ = std::move(draw); }

  // Bonus points won in this bonus game.
  long long score() const { return game_ ? game_->score() : 0; }
  // Leaves for the ready page in its preparation mode.
  void goReady();
  // The introduction's OK.
  void startGame();
  // A touch on a place of the row.
  void touchPlace(int position);
  // Opens the pause window and holds the game.
  void openPauseWindow();
  void close() override;

  // The game being played (null while the page is closed).
  const BonusGame* game() const { return game_.get(); }
  const eng::ButtonPtr& okButton() const { return okButton_; }
  const eng::ButtonPtr& pauseButton() const { return pauseButton_; }
  const eng::ImagePtr& title() const { return title_; }
  const eng::TextFieldPtr& introText() const { return introText_; }
  const std::array<eng::MovieClipPtr, POSITIONS>& idles() const { return idles_; }
  const std::array<eng::MovieClipPtr, POSITIONS>& jumps() const { return jumps_; }
  const std::array<eng::ButtonPtr, POSITIONS>& targets() const { return targets_; }
  const std::array<eng::ImagePtr, POSITIONS>& numbers() const { return numbers_; }
  const std::shared_ptr<ScoreGage>& scoreGage() const { return scoreGage_; }
  const std::shared_ptr<TimeGage>& timeGage() const { return timeGage_; }
  // The pause window shown now, else null.
  std::shared_ptr<PauseWindow> shownPauseWindow() const;
  // The bonus result window once opened.
  const std::shared_ptr<BonusGameResultWindow>& resultWindow() const { return resultWindow_; }

 protected:
  void addedToStage() override;
  void onKeyDown(eng::KeyboardEvent& event) override;

 private:
  void buildIntroduction();
  void buildRow();
  void showTitle();
  void resume();
  // Ends the game and opens the bonus result window with what was won.
  void openResultWindow();
  // Ends the game, saves what was won as the result window would, and leaves.
  void saveAndLeave();
  void popPicture(const std::string& name, eng::Point at);
  eng::Point placePoint(int position, double fromFeet) const;
  eng::ImagePtr picture(const std::string& name) const;
  eng::MovieClipPtr clip(const std::string& prefix, const std::string& pivotName, double fps);
  void playSound(const std::string& name) const;
  EventManager::TouchFunc click();
  std::shared_ptr<BonusGamePage> self();
  const std::shared_ptr<PauseWindow>& pauseWindow();

  // BonusGameEvents: what the game tells the page.
  void glideBegan() override;
  void rowReady() override;
  void sequenceStarted(int length) override;
  void jumped(int position) override;
  void answeringBegan(double answerTime) override;
  void answerClockTicked(double timeLeft) override;
  void answeredRight(int position) override;
  void sequenceCompleted(int length, long long score) override;
  void touchesAllowed(bool allowed) override;
  void lost(std::optional<int> position) override;
  void ended() override;

  eng::Juggler* animationClock_ = nullptr;
  PauseWindowFunc pauseWindowFunc_;
  // The pause window last asked for: the shared one, or the page's own without it.
  std::shared_ptr<PauseWindow> pauseWindow_;
  std::weak_ptr<Page> readyPage_;
  std::shared_ptr<GameResult> cardResult_;
  BonusGame::DrawFunc draw_;

  // The screen's own design canvas, which the sky covers (the page's may be wider).
  CanvasSize screenCanvas_;
  eng::skeleton::ArmaturePtr sky_;
  eng::ButtonPtr okButton_;
  eng::ButtonPtr pauseButton_;
  eng::ImagePtr title_;
  eng::SpritePtr introBack_;
  eng::TextFieldPtr introText_;
  std::array<eng::MovieClipPtr, POSITIONS> idles_;
  std::array<eng::MovieClipPtr, POSITIONS> jumps_;
  std::array<eng::ButtonPtr, POSITIONS> targets_;
  std::array<eng::ImagePtr, POSITIONS> numbers_;
  std::array<float, POSITIONS> numberScale_{};
  std::shared_ptr<ScoreGage> scoreGage_;
  std::shared_ptr<TimeGage> timeGage_;
  eng::TexturePtr targetTexture_;
  eng::TexturePtr introBackTexture_;
  std::shared_ptr<BonusGameResultWindow> resultWindow_;
  bool leaving_ = false;

  // The game ends (with its timed steps) before anything it tells about.
  std::unique_ptr<BonusGame> game_;
};

}  // namespace pairora
