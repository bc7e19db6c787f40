#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/display/DisplayTweens.h"
#include "engine/display/MovieClip.h"

using namespace eng;
using eng::test::solidTexture;

namespace {

std::vector<TexturePtr> frames(int n) {
  std::vector<TexturePtr> out;
  for (int i = 0; i < n; ++i)
    out.push_back(solidTexture(2, 2, 0xFFFFFFFF, "f" + std::to_string(i)));
  return out;
}

// Frame shown after each of `steps` advances of dt.
std::vector<int> run(Juggler& juggler, MovieClip& clip, double dt, int steps) {
  std::vector<int> shown;
  for (int i = 0; i < steps; ++i) {
    juggler.advanceTime(dt);
    shown.push_back(clip.currentFrame());
  }
  return shown;
}

}  // namespace

TEST(MovieClip, LoopsAndReportsEachPass) {
  Connections listeners;
  Juggler juggler;
  auto clip = std::make_shared<MovieClip>(frames(3), 6);  // 1/6 s per frame, 0.5 s a pass
  int completes = 0;
  listeners += clip->connect(Event::COMPLETE, [&](Event&) { ++completes; });
  juggler.add(clip);
  juggler.add(clip);  // once only
  EXPECT_EQ(juggler.size(), 1u);
  EXPECT_EQ(run(juggler, *clip, 1.0 / 12, 12),
            (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}));
  EXPECT_EQ(completes, 2);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(clip->texture()->name(), "f0");
}

TEST(MovieClip, WithoutLoopRestsOnTheLastFrameUntilPlayedAgain) {
  Connections listeners;
  Juggler juggler;
  auto clip = std::make_shared<MovieClip>(frames(3), 6);
  clip->setLoop(false);
  int completes = 0;
  listeners += clip->connect(Event::COMPLETE, [&](Event&) { ++completes; });
  juggler.add(clip);
  EXPECT_EQ(run(juggler, *clip, 0.2, 4), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(clip->isComplete());
  EXPECT_FALSE(clip->isPlaying());
  clip->play();  // a new pass from the start
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_EQ(run(juggler, *clip, 0.5, 1), (std::vector<int>{2}));
  EXPECT_EQ(completes, 2);
}

// The card face: play once from the first frame, then stop back on it, every wink.
TEST(MovieClip, CompleteListenerThatStopsRewindsToTheFirstFrame) {
  Connections listeners;
  Juggler juggler;
  auto clip = std::make_shared<MovieClip>(frames(4), 6);
  listeners += clip->connect(Event::COMPLETE, [&](Event&) { clip->stop(); });
  clip->stop();
  juggler.add(clip);
  for (int wink = 0; wink < 2; ++wink) {
    clip->play();
    EXPECT_EQ(run(juggler, *clip, 1.0 / 6, 5), (std::vector<int>{1, 2, 3, 0, 0})) << wink;
    EXPECT_FALSE(clip->isPlaying());
  }
  clip->setCurrentFrame(2);
  EXPECT_NEAR(clip->currentTime(), 2.0 / 6, 1e-12);
  clip->setCurrentFrame(99);
  EXPECT_EQ(clip->currentFrame(), 3);
}

TEST(Juggler, SurvivesChangesDuringAdvanceAndDropsDisposedClips) {
  Juggler juggler;
  struct Counter : IAnimatable {
    std::function<void()> hook;
    int ticks = 0;
    void advanceTime(double) override {
      ++ticks;
      if (hook) hook();
    }
  };
  auto a = std::make_shared<Counter>();
  auto b = std::make_shared<Counter>();
  auto late = std::make_shared<Counter>();
  a->hook = [&] {
    juggler.remove(b.get());
    juggler.add(late);
  };
  juggler.add(a);
  juggler.add(b);
  juggler.advanceTime(0.1);
  EXPECT_EQ(b->ticks, 0);     // removed before its turn
  EXPECT_EQ(late->ticks, 0);  // added meanwhile: next advance
  juggler.advanceTime(0.1);
  EXPECT_EQ(late->ticks, 1);
  EXPECT_TRUE(juggler.contains(a.get()));
  EXPECT_FALSE(juggler.contains(b.get()));

  auto clip = std::make_shared<MovieClip>(frames(2), 10);
  std::weak_ptr<MovieClip> weak = clip;
  juggler.add(clip);
  clip->dispose();
  clip.reset();
  juggler.advanceTime(0.1);
  EXPECT_TRUE(weak.expired());
  juggler.purge();
  EXPECT_EQ(juggler.size(), 0u);
  EXPECT_NEAR(juggler.elapsedTime(), 0.3, 1e-12);
}

TEST(DisplayTweens, DriveNamedPropertiesOnTheVirtualClock) {
  TweenEngine engine;
  auto q = eng::test::quad(0, 0, 10, 10);
  using dtween::Prop;
  auto tween = dtween::to(
      q, 1.0, {{Prop::X, 100}, {Prop::Scale, 2}, {Prop::Rotation, 1}, {Prop::PivotY, 5}}, engine);
  tween->ease(ease::linear);
  engine.advance(0.5);
  EXPECT_FLOAT_EQ(q->x(), 50);
  EXPECT_FLOAT_EQ(q->scaleY(), 1.5f);
  engine.advance(0.5);
  EXPECT_FLOAT_EQ(q->x(), 100);
  EXPECT_FLOAT_EQ(q->scaleX(), 2);
  EXPECT_FLOAT_EQ(q->rotation(), 1);
  EXPECT_FLOAT_EQ(q->pivotY(), 5);

  dtween::bezierTo(q, 1.0, {{150, 50}, {200, 0}}, BezierPath::Through, engine);
  engine.advance(1.0);
  EXPECT_NEAR(q->x(), 200, 1e-4);
  EXPECT_NEAR(q->y(), 0, 1e-4);
}

TEST(DisplayTweens, FadesSwitchVisibility) {
  TweenEngine engine;
  auto q = eng::test::quad(0, 0, 10, 10);
  q->setAlpha(0);
  q->setVisible(false);
  dtween::fadeTo(q, 0.2, 0.6, engine);
  engine.advance(0.1);
  EXPECT_TRUE(q->visible());
  engine.advance(0.1);
  EXPECT_FLOAT_EQ(q->alpha(), 0.6f);
  dtween::fadeTo(q, 0.2, 0, engine);
  engine.advance(0.1);
  EXPECT_TRUE(q->visible());
  engine.advance(0.1);
  EXPECT_FLOAT_EQ(q->alpha(), 0);
  EXPECT_FALSE(q->visible());
}

TEST(DisplayTweens, NeitherKeepAliveNorTouchGoneObjects) {
  TweenEngine engine;
  auto q = eng::test::quad(0, 0, 10, 10);
  std::weak_ptr<Quad> weak = q;
  dtween::to(q, 1.0, {{dtween::Prop::X, 100}}, engine);
  engine.advance(0.5);
  q.reset();
  EXPECT_TRUE(weak.expired());
  engine.advance(1.0);  // writes nowhere

  auto d = eng::test::quad(0, 0, 10, 10);
  dtween::to(d, 1.0, {{dtween::Prop::Y, 100}}, engine);
  engine.advance(0.5);
  const float before = d->y();
  d->dispose();
  engine.advance(0.25);
  EXPECT_FLOAT_EQ(d->y(), before);
  EXPECT_TRUE(dtween::isTweening(d.get(), engine));
  dtween::killTweensOf(d.get(), engine);
  EXPECT_FALSE(dtween::isTweening(d.get(), engine));
}

TEST(DisplayTweens, TypedPropertiesAndGroupsOfAnOwner) {
  TweenEngine engine;
  auto q = eng::test::quad(0, 0, 10, 10);
  {
    TweenGroup group(engine);
    dtween::to(q, 1.0,
               {{dtween::Prop::X, 100}, {dtween::Prop::ScaleY, 3}, {dtween::Prop::Alpha, 0.5f}},
               group)
        ->ease(ease::linear);
    dtween::fadeTo(q, 2.0, 0, group)->delay(1.0).ease(ease::linear);
    dtween::bezierTo(q, 1.0, {{0, 50}}, BezierPath::Through, group)->delay(5);
    engine.advance(1.0);
    EXPECT_FLOAT_EQ(q->x(), 100);
    EXPECT_FLOAT_EQ(q->scaleY(), 3);
    EXPECT_FLOAT_EQ(q->alpha(), 0.5f);
    engine.advance(1.0);
    EXPECT_FLOAT_EQ(q->alpha(), 0.25f);
    EXPECT_TRUE(group.isTweening(q.get()));
  }  // the owner goes: its fade stops half way and the motion never starts
  engine.advance(10);
  EXPECT_FLOAT_EQ(q->alpha(), 0.25f);
  EXPECT_TRUE(q->visible());
  EXPECT_FLOAT_EQ(q->y(), 0);
  EXPECT_FALSE(dtween::isTweening(q.get(), engine));

  auto tween = engine.to(q.get(), 1.0);
  dtween::prop(*tween, q, dtween::Prop::Rotation, 1);
  dtween::prop(*tween, q, dtween::Prop::PivotX, 4);
  engine.advance(1.0);
  EXPECT_FLOAT_EQ(q->rotation(), 1);
  EXPECT_FLOAT_EQ(q->pivotX(), 4);
}
