// The bonus game's rules on a tween engine of their own, without a page: sequence lengths and
// demonstration times, answering (repeats, ignored touches, the time-out at the centre), the
// score, and the pause that holds every timed step. Sequences are chosen by the test.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "game/play/BonusGame.h"

namespace pairora::test {
namespace {

// What the game told, one line per event.
struct BonusEvents : BonusGameEvents {
  std::vector<std::string> lines;
  std::vector<double> jumpTimes;
  const eng::TweenEngine* engine = nullptr;

  void glideBegan() override { lines.push_back("glide"); }
  void rowReady() override { lines.push_back("row"); }
  void sequenceStarted(int length) override {
    lines.push_back("sequence " + std::to_string(length));
  }
  void jumped(int position) override {
    lines.push_back("jump " + std::to_string(position));
    if (engine) jumpTimes.push_back(engine->time());
  }
  void answeringBegan(double) override { lines.push_back("answering"); }
  void answeredRight(int position) override {
    lines.push_back("right " + std::to_string(position));
  }
  void sequenceCompleted(int length, long long score) override {
    lines.push_back("completed " + std::to_string(length) + " " + std::to_string(score));
  }
  void lost(std::optional<int> position) override {
    lines.push_back(position ? "lost " + std::to_string(*position) : "lost centre");
  }
  void ended() override { lines.push_back("ended"); }
  std::vector<std::string> drain() { return std::exchange(lines, {}); }
};

class BonusGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Random::app().seed(4711);
    events.engine = &engine;
    game = std::make_unique<BonusGame>(events, engine);
  }

  // Positions the game draws come from this list, in order (then 0).
  void choose(std::vector<int> positions) {
    draws.assign(positions.begin(), positions.end());
    game->setDrawFunc([this](int) {
      if (draws.empty()) return 0;
      const int p = draws.front();
      draws.pop_front();
      return p;
    });
  }
  void run(double seconds) { engine.advance(seconds); }
  // From the introduction's OK to the start of the first sequence (2 s + 1 s). A step made
  // during an advance counts from the next one, so steps end on due times.
  void toFirstSequence() {
    game->begin();
    run(BonusGame::ROW_READY_AFTER);
    run(BonusGame::FIRST_SEQUENCE_AFTER);
  }
  // Runs the demonstration of a sequence of `length` jumps and the half second after it.
  void demonstrate(int length) {
    run(BonusGame::demonstrationInterval(length) * length + BonusGame::ANSWERING_AFTER);
  }
  void answer(const std::vector<int>& positions) {
    for (int p : positions) game->touch(p);
  }

  eng::TweenEngine engine;
  BonusEvents events;
  std::deque<int> draws;
  std::unique_ptr<BonusGame> game;
};

TEST_F(BonusGameTest, SequencesGrowByTwoAndTheirJumpsComeAtTheirInterval) {
  struct Case {
    int sequence;  // the k-th sequence shown
    int length;
    double intervalMs;
  };
  for (const Case& c :
       {Case{1, 3, 470}, Case{2, 5, 450}, Case{3, 7, 430}, Case{20, 41, 100}, Case{22, 45, 100}}) {
    SCOPED_TRACE(c.sequence);
    EXPECT_EQ(BonusGame::sequenceLength(c.sequence + 1), c.length);
    EXPECT_DOUBLE_EQ(BonusGame::demonstrationInterval(c.length), c.intervalMs / 1000);
  }
  EXPECT_DOUBLE_EQ(BonusGame::demonstrationInterval(40), 0.1);
  EXPECT_EQ(BonusGame::scoreAfter(1), 3000);
  EXPECT_EQ(BonusGame::scoreAfter(2), 8000);
  EXPECT_EQ(BonusGame::scoreAfter(3), 15000);

  // The first sequence: 3 jumps, the first one interval after the start, then one per
  // interval; answering half a second after the last.
  choose({4, 0, 2});
  EXPECT_EQ(game->setNumber(), 1);
  game->begin();
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"glide"}));
  run(2);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"row"}));
  const double start = engine.time() + 1;
  run(1);
  EXPECT_EQ(game->setNumber(), 2);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"sequence 3"}));
  EXPECT_EQ(game->sequence(), (std::vector<int>{4, 0, 2}));
  for (int jump : {4, 0, 2}) {
    run(0.4699);
    EXPECT_TRUE(events.drain().empty());
    run(0.0001);
    EXPECT_EQ(events.drain(), (std::vector<std::string>{"jump " + std::to_string(jump)}));
  }
  ASSERT_EQ(events.jumpTimes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(events.jumpTimes[i] - start, 0.47 * double(i + 1), 1e-9);
  EXPECT_FALSE(game->touchesAllowed());
  run(0.49);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Demonstrating);
  run(0.01);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"answering"}));
  EXPECT_EQ(game->phase(), BonusGame::Phase::Answering);
  EXPECT_TRUE(game->touchesAllowed());
  EXPECT_DOUBLE_EQ(game->answerTimeLeft(), 10);
}

TEST_F(BonusGameTest, ThreeSequencesRepeatedScore15000AndAWrongTouchEndsTheGameASecondLater) {
  // Repeats are allowed, also one after another: the player touches such a place twice.
  choose({1, 1, 3, /**/ 0, 4, 4, 4, 2, /**/ 3, 3, 1, 0, 2, 2, 4, /**/ 0, 1, 2, 3, 4, 0, 1, 2, 3});
  toFirstSequence();
  demonstrate(3);
  events.drain();
  answer({1, 1});
  EXPECT_EQ(game->answers().size(), 2u);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"jump 1", "right 1", "jump 1", "right 1"}));
  answer({3});
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"jump 3", "right 3", "completed 3 3000"}));
  EXPECT_EQ(game->score(), 3000);

  // Touches during the second after a sequence and during the demonstration do not count.
  game->touch(0);
  run(BonusGame::NEXT_SEQUENCE_AFTER);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"sequence 5"}));
  game->touch(0);
  run(0.45);
  game->touch(4);
  EXPECT_TRUE(game->answers().empty());
  run(0.45 * 4 + 0.5);
  events.drain();
  answer({0, 4, 4, 4, 2});
  EXPECT_EQ(game->score(), 8000);
  run(1);
  demonstrate(7);
  answer({3, 3, 1, 0, 2, 2, 4});
  EXPECT_EQ(game->score(), 15000);
  EXPECT_EQ(game->sequencesCompleted(), 3);

  run(1);
  demonstrate(9);
  events.drain();
  answer({0, 1, 3});  // the third is wrong
  EXPECT_EQ(events.drain(),
            (std::vector<std::string>{"jump 0", "right 0", "jump 1", "right 1", "lost 3"}));
  EXPECT_EQ(game->score(), 15000);
  EXPECT_FALSE(game->touchesAllowed());
  game->touch(2);
  run(0.99);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Lost);
  run(0.01);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"ended"}));
  EXPECT_EQ(game->phase(), BonusGame::Phase::Over);
}

TEST_F(BonusGameTest, AWrongFirstTouchScoresNothingAndATimeOutLosesAtTheCentre) {
  choose({2, 2, 2});
  toFirstSequence();
  demonstrate(3);
  events.drain();
  game->touch(0);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"lost 0"}));
  EXPECT_EQ(game->score(), 0);

  // Two right answers, then nothing: ten seconds after answering began the game is lost at the
  // centre and the score stays as it was before the sequence.
  game = std::make_unique<BonusGame>(events, engine);
  choose({1, 2, 3, /**/ 0, 0, 0, 0, 0});
  toFirstSequence();
  demonstrate(3);
  answer({1, 2, 3});
  run(1);
  demonstrate(5);
  events.drain();
  answer({0, 0});
  run(9.99);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Answering);
  EXPECT_NEAR(game->answerTimeLeft(), 0.01, 1e-9);
  run(0.01);
  EXPECT_EQ(events.drain(),
            (std::vector<std::string>{"jump 0", "right 0", "jump 0", "right 0", "lost centre"}));
  EXPECT_EQ(game->score(), 3000);
}

TEST_F(BonusGameTest, ThePauseHoldsTheDemonstrationTheAnswerClockAndTheEnd) {
  choose({0, 1, 2, /**/ 3, 3, 3, 3, 3});
  game->begin();
  game->setPaused(true);
  run(30);  // nothing moves while paused, not even the set-up
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"glide"}));
  game->setPaused(false);
  run(2);
  run(1);
  run(0.47);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"row", "sequence 3", "jump 0"}));

  // Mid-demonstration: the next jump waits for the resume, then comes on time.
  run(0.2);
  game->setPaused(true);
  run(5);
  EXPECT_TRUE(events.drain().empty());
  game->setPaused(false);
  run(0.27);
  EXPECT_EQ(events.drain(), (std::vector<std::string>{"jump 1"}));
  run(0.47 + 0.5);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Answering);

  // The answer clock stops behind the pause; touches while paused do not count.
  run(4);
  game->setPaused(true);
  game->touch(0);
  run(60);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Answering);
  EXPECT_NEAR(game->answerTimeLeft(), 6, 1e-9);
  EXPECT_TRUE(game->answers().empty());
  game->setPaused(false);
  answer({0, 1, 2});
  EXPECT_EQ(game->score(), 3000);

  // The second before the result waits too.
  run(1);
  demonstrate(5);
  game->touch(0);
  game->setPaused(true);
  run(10);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Lost);
  game->setPaused(false);
  run(1);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Over);
}

TEST_F(BonusGameTest, StoppingEndsEverythingAndANewGameStartsFromZero) {
  choose({0, 1, 2});
  toFirstSequence();
  demonstrate(3);
  answer({0, 1, 2});
  ASSERT_EQ(game->score(), 3000);
  game->stop();
  events.drain();
  run(60);
  game->touch(0);
  EXPECT_TRUE(events.drain().empty());
  EXPECT_EQ(game->phase(), BonusGame::Phase::Stopped);
  EXPECT_EQ(engine.count(), 0u);

  game = std::make_unique<BonusGame>(events, engine);
  EXPECT_EQ(game->score(), 0);
  EXPECT_EQ(game->setNumber(), 1);
  EXPECT_EQ(game->phase(), BonusGame::Phase::Introduction);
}

}  // namespace
}  // namespace pairora::test
