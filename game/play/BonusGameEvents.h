#pragma once
// What a bonus game tells its view, in the order it happens. Every event has an empty default.
// Events run inside the game's own calls and timed steps; a listener may read the game's state
// but must not destroy the game from an event.
#include <optional>

namespace pairora {

class BonusGameEvents {
 public:
  virtual ~BonusGameEvents() = default;

  // The introduction was confirmed: the characters glide from their arch to the row.
  virtual void glideBegan() {}
  // The row stands: the jumping characters and their numbers show.
  virtual void rowReady() {}
  // A new sequence of `length` jumps begins (its demonstration follows).
  virtual void sequenceStarted(int length) {}
  // The character at a position jumps: in the demonstration and for a right answer.
  virtual void jumped(int position) {}
  // The player may answer now; the answer clock runs from its full time.
  virtual void answeringBegan(double answerTime) {}
  // Every step of the running answer clock.
  virtual void answerClockTicked(double timeLeft) {}
  // A right touch (after its jump).
  virtual void answeredRight(int position) {}
  // The whole sequence was repeated: the score is now `score`.
  virtual void sequenceCompleted(int length, long long score) {}
  // The positions take touches, or no longer do.
  virtual void touchesAllowed(bool allowed) {}
  // A wrong touch at a position, or the answer clock ran out (no position: the screen's centre).
  virtual void lost(std::optional<int> position) {}
  // A second after the loss: the game is over and its result is due.
  virtual void ended() {}
};

}  // namespace pairora
