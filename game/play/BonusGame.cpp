#include "game/play/BonusGame.h"

#include <algorithm>

#include "game/helper/GameHelper.h"

namespace pairora {

double BonusGame::demonstrationInterval(int length) {
  return std::max(100, 500 - 10 * length) / 1000.0;
}

long long BonusGame::scoreAfter(int sequences) {
  const long long k = sequences;
  return SCORE_PER_JUMP * k * (k + 2);
}

BonusGame::BonusGame(BonusGameEvents& events, eng::TweenEngine& engine)
    : events_(events),
      draw_([](int n) {
        return static_cast<int>(GameHelper::drawIndex(static_cast<std::size_t>(n)));
      }),
      tweens_(engine) {}

BonusGame::~BonusGame() = default;

double BonusGame::answerTimeLeft() const {
  if (phase_ != Phase::Answering || !answerClock_) return ANSWER_TIME;
  return std::max(0.0, ANSWER_TIME - answerClock_->time());
}

void BonusGame::setTouchesAllowed(bool allowed) {
  if (touchesAllowed_ == allowed) return;
  touchesAllowed_ = allowed;
  events_.touchesAllowed(allowed);
}

void BonusGame::then(double delay, std::function<void()> fn) {
  if (step_) step_->kill();
  step_ = tweens_.delayedCall(delay, std::move(fn));
}

void BonusGame::forgetSteps() {
  tweens_.clear();
  step_.reset();
  demonstration_.clear();
  answerClock_.reset();
}

// --- the flow -----------------------------------------------------------------------------------

void BonusGame::begin() {
  if (phase_ != Phase::Introduction) return;
  phase_ = Phase::SettingUp;
  events_.glideBegan();
  then(ROW_READY_AFTER, [this] { setUpRow(); });
}

void BonusGame::setUpRow() {
  events_.rowReady();
  then(FIRST_SEQUENCE_AFTER, [this] { startSequence(); });
}

void BonusGame::startSequence() {
  ++setNumber_;
  const int length = sequenceLength(setNumber_);
  answers_.clear();
  sequence_.clear();
  for (int i = 0; i < length; ++i)
    sequence_.push_back(std::clamp(draw_(POSITIONS), 0, POSITIONS - 1));
  phase_ = Phase::Demonstrating;
  setTouchesAllowed(false);
  events_.sequenceStarted(length);

  // The first jump one interval after the start, then one every interval; the answering half
  // a second after the last. All are counted from the start, so none drifts from the others.
  const double interval = demonstrationInterval(length);
  demonstration_.clear();
  for (int i = 0; i < length; ++i) {
    const int position = sequence_[static_cast<std::size_t>(i)];
    demonstration_.push_back(
        tweens_.delayedCall(interval * (i + 1), [this, position] { events_.jumped(position); }));
  }
  then(interval * length + ANSWERING_AFTER, [this] { beginAnswering(); });
}

void BonusGame::beginAnswering() {
  demonstration_.clear();
  phase_ = Phase::Answering;
  if (answerClock_) answerClock_->kill();
  answerClock_ = tweens_.to(&answerClock_, ANSWER_TIME);
  answerClock_->onUpdate([this] { events_.answerClockTicked(answerTimeLeft()); })
      .onComplete([this] {
        events_.answerClockTicked(0);
        lose(std::nullopt);
      });
  setTouchesAllowed(true);
  events_.answeringBegan(ANSWER_TIME);
}

void BonusGame::touch(int position) {
  if (phase_ != Phase::Answering || paused_ || !touchesAllowed_) return;
  if (position < 0 || position >= POSITIONS) return;
  const std::size_t at = answers_.size();
  answers_.push_back(position);
  if (sequence_[at] != position) {
    lose(position);
    return;
  }
  events_.jumped(position);
  events_.answeredRight(position);
  if (answers_.size() == sequence_.size()) completeSequence();
}

void BonusGame::completeSequence() {
  if (answerClock_) answerClock_->kill();
  answerClock_.reset();
  const int length = static_cast<int>(sequence_.size());
  score_ += SCORE_PER_JUMP * length;
  ++completed_;
  phase_ = Phase::Completed;
  setTouchesAllowed(false);
  events_.sequenceCompleted(length, score_);
  then(NEXT_SEQUENCE_AFTER, [this] { startSequence(); });
}

void BonusGame::lose(std::optional<int> position) {
  if (answerClock_) answerClock_->kill();
  answerClock_.reset();
  phase_ = Phase::Lost;
  setTouchesAllowed(false);
  events_.lost(position);
  then(END_AFTER, [this] {
    phase_ = Phase::Over;
    events_.ended();
  });
}

// --- pause and stop -----------------------------------------------------------------------------

void BonusGame::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  std::vector<eng::TweenPtr> steps = demonstration_;
  steps.push_back(step_);
  steps.push_back(answerClock_);
  for (const auto& tween : steps) {
    if (!tween || !tween->active()) continue;
    if (paused)
      tween->pause();
    else
      tween->resume();
  }
}

void BonusGame::stop() {
  if (phase_ == Phase::Stopped) return;
  phase_ = Phase::Stopped;
  forgetSteps();
  setTouchesAllowed(false);
}

}  // namespace pairora
