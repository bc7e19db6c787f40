#pragma once
// One bonus memory game: five characters stand in a row, some of them jump one after another,
// and the player touches them in the same order within the answer time. Each sequence repeated
// right scores 1000 a jump and the next one is two jumps longer (3, 5, 7 ...); the first wrong
// touch or a time-out ends the game. It draws nothing and plays nothing: it tells a
// BonusGameEvents listener what happens, and a view shows it.
//
// Every timed step (the set-up after the introduction, the demonstration, the answer clock, the
// pauses between sequences and before the result) is a tween or delayed call of the engine it is
// given, made through the game's own group, so the steps end with the game. setPaused holds all
// of them where they stand: nothing moves on, and nothing ends the game, while it is paused.
#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/Tween.h"
#include "game/play/BonusGameEvents.h"

namespace pairora {

class BonusGame {
 public:
  static constexpr int POSITIONS = 5;
  // Seconds of the flow.
  static constexpr double ROW_READY_AFTER = 2;       // from the introduction's OK
  static constexpr double FIRST_SEQUENCE_AFTER = 1;  // after the row stands
  static constexpr double ANSWERING_AFTER = 0.5;     // after the last jump shown
  static constexpr double ANSWER_TIME = 10;
  static constexpr double NEXT_SEQUENCE_AFTER = 1;  // after a sequence repeated right
  static constexpr double END_AFTER = 1;            // after the loss
  static constexpr long long SCORE_PER_JUMP = 1000;

  enum class Phase {
    Introduction,   // before the introduction's OK
    SettingUp,      // the characters glide, the row is built
    Demonstrating,  // the sequence is shown (and the half second after it)
    Answering,      // the player repeats it
    Completed,      // the second after a sequence repeated right
    Lost,           // the second after the loss
    Over,           // the result is due
    Stopped,        // left early (stop()); nothing more happens
  };

  // The jumps of the sequence with this set number: 1 + 2 x (setNumber - 1).
  static int sequenceLength(int setNumber) { return 1 + 2 * (setNumber - 1); }
  // Seconds between two jumps of a demonstration: 500 - 10 x length ms, never below 100 ms.
  static double demonstrationInterval(int length);
  // The score after `sequences` sequences repeated right: 1000 x k x (k + 2).
  static long long scoreAfter(int sequences);

  // Positions are drawn with `draw(5)` (an index below 5); GameHelper::drawIndex by default.
  using DrawFunc = std::function<int(int n)>;

  explicit BonusGame(BonusGameEvents& events, eng::TweenEngine& engine = eng::tweens());
  ~BonusGame();
  BonusGame(const BonusGame&) = delete;
  BonusGame& operator=(const BonusGame&) = delete;

  void setDrawFunc(DrawFunc draw) { draw_ = std::move(draw); }

  // The introduction's OK: the glide, the row 2 s later, the first sequence 1 s after that.
  // Only once, from the introduction.
  void begin();
  // A touch on a position (0 to 4). Counts only while answering and not paused.
  void touch(int position);
  // Holds (true) or lets go on (false) every timed step of the game.
  void setPaused(bool paused);
  // Ends the game where it stands: no further step runs, no touch counts.
  void stop();

  Phase phase() const { return phase_; }
  bool isPaused() const { return paused_; }
  // Points won so far.
  long long score() const { return score_; }
  // 1 after opening, raised by 1 before each sequence.
  int setNumber() const { return setNumber_; }
  const std::vector<int>& sequence() const { return sequence_; }
  const std::vector<int>& answers() const { return answers_; }
  // Sequences repeated right.
  int sequencesCompleted() const { return completed_; }
  bool touchesAllowed() const { return touchesAllowed_; }
  // Seconds left on the answer clock (the full time outside answering).
  double answerTimeLeft() const;

 private:
  void setUpRow();
  void startSequence();
  void beginAnswering();
  void completeSequence();
  void lose(std::optional<int> position);
  void setTouchesAllowed(bool allowed);
  // Replaces the pending step of the flow with a delayed call.
  void then(double delay, std::function<void()> fn);
  void forgetSteps();

  BonusGameEvents& events_;
  DrawFunc draw_;
  Phase phase_ = Phase::Introduction;
  bool paused_ = false;
  bool touchesAllowed_ = false;
  long long score_ = 0;
  int setNumber_ = 1;
  int completed_ = 0;
  std::vector<int> sequence_;
  std::vector<int> answers_;

  // At most one step of the flow waits at a time, besides the jumps of a demonstration and the
  // answer clock.
  eng::TweenPtr step_;
  std::vector<eng::TweenPtr> demonstration_;
  eng::TweenPtr answerClock_;
  // Last, so the game's steps end before the state they work on.
  eng::TweenGroup tweens_;
};

}  // namespace pairora
