// Tweens, delayed calls and timelines on the engine's own (virtual) clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Trace.h"

namespace {

using eng::TweenEngine;
using eng::TweenPtr;

constexpr double kFrame = 1.0 / 60;

struct Value {
  double v = 0;
  eng::Tween::Getter get() {
    return [this] { return v; };
  }
  eng::Tween::Setter set() {
    return [this](double x) { v = x; };
  }
};

void frames(TweenEngine& e, int n) {
  for (int i = 0; i < n; ++i) e.advance(kFrame);
}

TEST(Ease, EveryCurveMapsItsEndsExactlyAndBehaves) {
  struct Case {
    const char* name;
    eng::Ease ease;
    double atHalf;  // NaN: not checked
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"linear", eng::ease::linear, 0.5},
      {"quadIn", eng::ease::quadIn, 0.25},
      {"quadOut", eng::ease::quadOut, 0.75},
      {"quadInOut", eng::ease::quadInOut, 0.5},
      {"cubicIn", eng::ease::cubicIn, 0.125},
      {"cubicOut", eng::ease::cubicOut, 0.875},
      {"cubicInOut", eng::ease::cubicInOut, 0.5},
      {"quartIn", eng::ease::quartIn, 0.0625},
      {"quartOut", eng::ease::quartOut, 0.9375},
      {"quartInOut", eng::ease::quartInOut, 0.5},
      {"sineIn", eng::ease::sineIn, nan},
      {"sineOut", eng::ease::sineOut, nan},
      {"sineInOut", eng::ease::sineInOut, 0.5},
      {"circIn", eng::ease::circIn, nan},
      {"circOut", eng::ease::circOut, nan},
      {"circInOut", eng::ease::circInOut, 0.5},
      {"expoIn", eng::ease::expoIn, nan},
      {"expoOut", eng::ease::expoOut, nan},
      {"expoInOut", eng::ease::expoInOut, 0.5},
      {"backIn", eng::ease::backIn, nan},
      {"backOut", eng::ease::backOut, nan},
      {"backInOut", eng::ease::backInOut, 0.5},
      {"backOutWith(3)", eng::ease::backOutWith(3), nan},
      {"elasticIn", eng::ease::elasticIn, nan},
      {"elasticOut", eng::ease::elasticOut, nan},
      {"elasticInOut", eng::ease::elasticInOut, 0.5},
      {"bounceIn", eng::ease::bounceIn, nan},
      {"bounceOut", eng::ease::bounceOut, nan},
      {"bounceInOut", eng::ease::bounceInOut, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ease(0.0), 0.0);
    EXPECT_EQ(c.ease(1.0), 1.0);
    if (!std::isnan(c.atHalf)) {
      EXPECT_NEAR(c.ease(0.5), c.atHalf, 1e-12);
    }
    // Near the ends every curve is near its end value (no jump at either end).
    EXPECT_NEAR(c.ease(1e-6), 0.0, 5e-3);
    EXPECT_NEAR(c.ease(1 - 1e-6), 1.0, 5e-3);
  }
  // The overshooting families go beyond 1 on the way; a bigger overshoot goes further.
  double peak = 0, peak3 = 0;
  for (double t = 0; t <= 1; t += 0.01) {
    peak = std::max(peak, eng::ease::backOut(t));
    peak3 = std::max(peak3, eng::ease::backOutWith(3)(t));
  }
  EXPECT_GT(peak, 1.05);
  EXPECT_GT(peak3, peak);
}

TEST(Tween, RunsOnTheVirtualClockAndEndsExactly) {
  TweenEngine e;
  Value a;
  int updates = 0, completes = 0;
  e.to(&a, 0.2)
      ->prop(a.get(), a.set(), 10)
      .ease(eng::ease::linear)
      .onUpdate([&] { ++updates; })
      .onComplete([&] { ++completes; });
  e.advance(0.1);
  EXPECT_DOUBLE_EQ(a.v, 5);
  EXPECT_EQ(completes, 0);
  e.advance(0.1);
  EXPECT_EQ(a.v, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 2);
  e.advance(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(e.count(), 0u);

  // A curve that never reaches 1 still leaves the value exactly on its end.
  Value b;
  e.to(&b, 0.5)->prop(b.get(), b.set(), 3).ease([](double t) { return t * 0.9; });
  frames(e, 30);
  EXPECT_EQ(b.v, 3);
}

TEST(Tween, ReadsItsStartValueWhenItStartsAfterTheDelay) {
  TweenEngine e;
  Value a;
  bool started = false;
  TweenPtr t = e.to(&a, 1.0);
  t->prop(a.get(), a.set(), 100).ease(eng::ease::linear).delay(0.5).onStart([&] {
    started = true;
  });
  e.advance(0.4);
  EXPECT_FALSE(started);
  a.v = 50;        // changed during the delay: the tween goes from here
  e.advance(0.2);  // 0.1 s into the run
  EXPECT_TRUE(started);
  EXPECT_NEAR(a.v, 55, 1e-9);
  EXPECT_NEAR(t->time(), 0.1, 1e-12);
}

TEST(Tween, DelayedCallFiresOnTheFrameThatReachesItsTime) {
  TweenEngine e;
  int fired = 0;
  e.delayedCall(2.0, [&] { ++fired; });
  frames(e, 119);
  EXPECT_EQ(fired, 0);
  frames(e, 1);  // 120 frames of 1/60 s: 2 s within rounding
  EXPECT_EQ(fired, 1);
  frames(e, 200);
  EXPECT_EQ(fired, 1);
}

TEST(Tween, PauseAllHoldsEverythingAndResumeAllLetsItGoOn) {
  eng::trace::setEnabled(true);
  eng::trace::drain();
  TweenEngine e;
  Value a, own;
  int fired = 0;
  e.to(&a, 1.0)->prop(a.get(), a.set(), 1).ease(eng::ease::linear);
  e.delayedCall(0.5, [&] { ++fired; });
  TweenPtr mine = e.to(&own, 1.0);
  mine->prop(own.get(), own.set(), 1).ease(eng::ease::linear);
  mine->pause();  // paused on its own before the global pause

  e.advance(0.25);
  e.pauseAll();
  EXPECT_TRUE(e.pausedAll());
  Value later;
  e.to(&later, 0.5)->prop(later.get(), later.set(), 1).ease(eng::ease::linear);  // held too
  e.advance(10);
  EXPECT_DOUBLE_EQ(a.v, 0.25);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(later.v, 0);

  e.resumeAll();
  e.advance(0.25);
  EXPECT_DOUBLE_EQ(a.v, 0.5);
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(later.v, 0.5);
  EXPECT_EQ(own.v, 0);  // its own pause outlives resumeAll
  mine->resume();
  e.advance(0.5);
  EXPECT_DOUBLE_EQ(own.v, 0.5);

  e.killAll();
  const nlohmann::json events = eng::trace::drain();
  std::vector<std::string> actions;
  for (const auto& ev : events)
    if (ev["kind"] == "tweens") actions.push_back(ev["action"]);
  EXPECT_EQ(actions, (std::vector<std::string>{"pause", "resume", "kill"}));
  eng::trace::setEnabled(false);
}

TEST(Tween, KillAllStopsEveryCallbackEvenFromInsideOne) {
  TweenEngine e;
  Value a, b;
  int callbacks = 0;
  e.delayedCall(0.1, [&] { e.killAll(); });
  e.to(&a, 1.0)->prop(a.get(), a.set(), 1).onUpdate([&] { ++callbacks; }).onComplete([&] {
    ++callbacks;
  });
  auto line = e.timeline();
  line->call([&] { ++callbacks; }, 0.5);
  e.to(&b, 0.05)->prop(b.get(), b.set(), 1);
  e.advance(0.2);  // the first delayed call kills everything before the rest step
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(b.v, 0);
  EXPECT_EQ(e.count(), 0u);
  EXPECT_FALSE(line->active());
  e.advance(5);
  EXPECT_EQ(callbacks, 0);
}

TEST(Tween, KillTweensOfTakesTweensAndDelayedCallsOfOneTargetOnly) {
  TweenEngine e;
  Value a, b;
  int aCalls = 0, bCalls = 0;
  e.to(&a, 1.0)->prop(a.get(), a.set(), 1);
  e.delayedCall(
      0.5, [&] { ++aCalls; }, &a);
  auto line = e.timeline();
  line->to(&a, 1.0, 0.0)->prop(a.get(), a.set(), 5);
  e.to(&b, 1.0)->prop(b.get(), b.set(), 1).ease(eng::ease::linear);
  e.delayedCall(
      0.5, [&] { ++bCalls; }, &b);
  e.advance(0.25);
  EXPECT_TRUE(e.isTweening(&a));
  const double aAt = a.v;

  e.killTweensOf(&a);
  EXPECT_FALSE(e.isTweening(&a));
  EXPECT_TRUE(e.isTweening(&b));
  e.advance(1);
  EXPECT_EQ(a.v, aAt);
  EXPECT_EQ(aCalls, 0);
  EXPECT_EQ(b.v, 1);
  EXPECT_EQ(bCalls, 1);
  EXPECT_FALSE(e.isTweening(&b));
}

TEST(Tween, CallbacksMayKillPauseAndCreateTweens) {
  TweenEngine e;
  Value a, b, c;
  int completes = 0;
  TweenPtr self;
  self = e.to(&a, 1.0);
  self->prop(a.get(), a.set(), 1).onUpdate([&] {
    if (a.v > 0.3) self->kill();  // kills itself mid-update
  });
  self->onComplete([&] { ++completes; });

  TweenPtr spawned;
  e.to(&b, 0.1)->prop(b.get(), b.set(), 1).onComplete([&] {
    spawned = e.to(&c, 0.1);
    spawned->prop(c.get(), c.set(), 1).ease(eng::ease::linear);
  });
  e.advance(0.15);  // b completes; the new tween starts on the next advance
  ASSERT_TRUE(spawned);
  EXPECT_EQ(c.v, 0);
  e.advance(0.05);
  EXPECT_DOUBLE_EQ(c.v, 0.5);
  frames(e, 120);
  EXPECT_FALSE(self->active());
  EXPECT_EQ(completes, 0);
  EXPECT_LT(a.v, 1);
  EXPECT_EQ(c.v, 1);
  self.reset();  // the killed tween dropped its callbacks, so nothing keeps it alive in a cycle
}

TEST(Tween, TheGameClockCanBeLengthenedAndMovedBack) {
  TweenEngine e;
  double left = 0;
  bool over = false;
  TweenPtr clock = e.to(nullptr, 30.0);
  clock->ease(eng::ease::linear)
      .onUpdate([&] { left = clock->duration() - clock->time(); })
      .onComplete([&] { over = true; });
  clock->pause();  // created paused, started at "go"
  frames(e, 60);
  EXPECT_EQ(clock->time(), 0);
  clock->resume();
  frames(e, 600);  // 10 s
  EXPECT_NEAR(left, 20, 1e-9);

  clock->setTime(clock->time() - 5);  // a time gain
  EXPECT_NEAR(clock->duration() - clock->time(), 25, 1e-9);
  clock->setDuration(clock->duration() + 10);  // lengthened while running: keeps its run time
  EXPECT_NEAR(clock->time(), 5, 1e-9);
  EXPECT_NEAR(clock->progress(), 5.0 / 40, 1e-9);
  clock->setTime(-3);  // never below 0
  EXPECT_EQ(clock->time(), 0);

  frames(e, 40 * 60 - 1);
  EXPECT_FALSE(over);
  frames(e, 1);
  EXPECT_TRUE(over);
  EXPECT_EQ(left, 0);

  // Shortening below the time already run ends the tween on the next advance.
  Value v;
  TweenPtr t = e.to(&v, 2.0);
  t->prop(v.get(), v.set(), 8);
  e.advance(1.5);
  t->setDuration(1.0);
  e.advance(0);
  EXPECT_FALSE(t->active());
  EXPECT_EQ(v.v, 8);
}

TEST(Tween, RepeatAndYoyo) {
  TweenEngine e;
  Value a;
  int completes = 0;
  e.to(&a, 1.0)
      ->prop(a.get(), a.set(), 10)
      .ease(eng::ease::linear)
      .repeat(1)
      .yoyo()
      .onComplete([&] { ++completes; });
  e.advance(1.25);
  EXPECT_DOUBLE_EQ(a.v, 7.5);  // on the way back
  e.advance(0.75);
  EXPECT_EQ(a.v, 0);
  EXPECT_EQ(completes, 1);
}

TEST(Tween, BezierThroughAnIntermediatePointEndsOnTheTarget) {
  TweenEngine e;
  Value x, y;
  x.v = 100;
  y.v = 500;
  // The gain icons' flight: a quarter of the way across, a tenth of the height away.
  const eng::BezierPoint target{500, 100};
  const eng::BezierPoint mid{x.v + std::abs(target.x - x.v) * 0.25, y.v - (target.y - y.v) * 0.1};
  double nearest = 1e9;
  bool monotone = true;
  double lastX = x.v;
  e.to(&x, 1.5)
      ->bezier(x.get(), x.set(), y.get(), y.set(), {mid, target})
      .ease(eng::ease::sineInOut)
      .onUpdate([&] {
        nearest = std::min(nearest, std::hypot(x.v - mid.x, y.v - mid.y));
        monotone = monotone && x.v >= lastX - 1e-9;
        lastX = x.v;
      });
  for (int i = 0; i < 900; ++i) e.advance(1.5 / 900);
  EXPECT_EQ(x.v, target.x);
  EXPECT_EQ(y.v, target.y);
  EXPECT_LT(nearest, 1.5);  // passes the intermediate point (within one small step's travel)
  EXPECT_TRUE(monotone);

  // Quadratic form: one control point and the anchor; half way lies on the classic curve
  // (evenly spaced along its length, so compare with the length-mid of the curve: symmetric
  // here, so it is the parameter mid (0.25 P0 + 0.5 C + 0.25 P2)).
  Value qx, qy;
  e.to(&qx, 1.0)
      ->bezier(qx.get(), qx.set(), qy.get(), qy.set(), {{50, 100}, {100, 0}},
               eng::BezierPath::Quadratic)
      .ease(eng::ease::linear);
  e.advance(0.5);
  EXPECT_NEAR(qx.v, 50, 0.5);
  EXPECT_NEAR(qy.v, 50, 0.5);
  e.advance(0.5);
  EXPECT_EQ(qx.v, 100);
  EXPECT_EQ(qy.v, 0);
}

TEST(Timeline, ReadyPhaseSequenceFiresOnExactFrames) {
  TweenEngine e;
  std::vector<std::pair<std::string, int>> log;  // what fired, on which frame
  int frame = 0;
  auto mark = [&](const std::string& what) { return [&, what] { log.emplace_back(what, frame); }; };
  const int autoItems = 2;
  auto line = e.timeline();
  line->addLabel("items", 2.0);
  for (int i = 0; i < autoItems; ++i) line->call(mark("item"), "items+=" + std::to_string(1.5 * i));
  line->addLabel("ready", "items+=" + std::to_string(1.03 + 1.5 * autoItems));
  line->call(mark("ready"), "ready");
  line->call(mark("go"), "ready+=1");
  EXPECT_NEAR(line->duration(), 7.03, 1e-9);
  bool done = false;
  line->onComplete([&] { done = true; });
  for (frame = 1; frame <= 600 && !done; ++frame) e.advance(kFrame);

  // 2 s, 3.5 s, 6.03 s and 7.03 s: the first frame at or past each time.
  const std::vector<std::pair<std::string, int>> expected = {
      {"item", 120}, {"item", 210}, {"ready", 362}, {"go", 422}};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(done);
  EXPECT_EQ(e.count(), 0u);
}

TEST(Timeline, PositionsAndPause) {
  TweenEngine e;
  Value a, b;
  std::vector<std::string> order;
  auto line = e.timeline();
  line->to(&a, 1.0)->prop(a.get(), a.set(), 1).ease(eng::ease::linear);  // 0..1
  line->add(e.to(&b, 1.0), "-=0.5");                     // taken from the engine, placed at 0.5
  line->call([&] { order.push_back("end+1"); }, "+=1");  // end is 1.5: at 2.5
  line->call([&] { order.push_back("at1"); }, 1.0);
  line->call([&] { order.push_back("zero"); }, 0);
  line->call([&] { order.push_back("nolabel"); }, "missing+=0");  // current end: 2.5
  EXPECT_NEAR(line->duration(), 2.5, 1e-12);

  e.advance(0.5);
  EXPECT_DOUBLE_EQ(a.v, 0.5);
  EXPECT_EQ(order, std::vector<std::string>{"zero"});
  line->pause();
  e.advance(5);
  EXPECT_DOUBLE_EQ(a.v, 0.5);
  line->play();
  e.advance(2.0);  // one big step still fires in time order
  EXPECT_EQ(order, (std::vector<std::string>{"zero", "at1", "end+1", "nolabel"}));
  EXPECT_EQ(a.v, 1);
  EXPECT_FALSE(line->active());
}

TEST(TweenGroup, EverythingMadeThroughAGroupEndsWithItAndOnlyThat) {
  TweenEngine e;
  Value mine, lined, theirs;
  std::vector<std::string> order;
  auto group = std::make_unique<eng::TweenGroup>(e);
  eng::TweenGroup other(e);
  group->to(&mine, 1.0)->prop(mine.get(), mine.set(), 1).ease(eng::ease::linear);
  other.delayedCall(0.25, [&] { order.push_back("other"); });
  group->delayedCall(0.25, [&] { order.push_back("group"); });
  auto line = group->timeline();
  line->to(&lined, 1.0)->prop(lined.get(), lined.set(), 1).ease(eng::ease::linear);
  line->call([&] { order.push_back("line"); }, 0.75);
  TweenPtr free = e.to(&theirs, 1.0);
  free->prop(theirs.get(), theirs.set(), 1).ease(eng::ease::linear);
  EXPECT_EQ(group->count(), 3u);
  EXPECT_TRUE(group->isTweening(&mine));
  EXPECT_FALSE(other.isTweening(&mine));

  e.advance(0.5);  // calls of different groups due together fire in the order they were made
  EXPECT_EQ(order, (std::vector<std::string>{"other", "group"}));
  group.reset();
  EXPECT_FALSE(line->active());
  e.advance(1);
  EXPECT_DOUBLE_EQ(mine.v, 0.5);
  EXPECT_DOUBLE_EQ(lined.v, 0.5);
  EXPECT_EQ(order.size(), 2u) << "the timeline's call died with its group";
  EXPECT_EQ(theirs.v, 1);

  // clear() ends what the group made so far and it goes on making new ones.
  Value again;
  other.to(&again, 1.0)->prop(again.get(), again.set(), 1);
  other.clear();
  other.to(&again, 0.5)->prop(again.get(), again.set(), 2);
  e.advance(1);
  EXPECT_EQ(again.v, 2);
  EXPECT_EQ(other.count(), 0u);
}

TEST(TweenGroup, DestroyedByOneOfItsOwnCallbacksNothingElseOfItRuns) {
  struct Owner {
    explicit Owner(TweenEngine& e) : tweens(e) {}
    eng::TweenGroup tweens;
    Value v;
  };
  TweenEngine e;
  auto owner = std::make_unique<Owner>(e);
  int updates = 0, completes = 0, sibling = 0;
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  owner->tweens.to(&owner->v, 1.0)
      ->prop(owner->v.get(), owner->v.set(), 1)
      .onUpdate([&, captured] {
        ++updates;
        owner.reset();  // the group dies inside its tween's callback
        ++*captured;    // the running callback still holds its captures
      })
      .onComplete([&] { ++completes; });
  owner->tweens.delayedCall(0.5, [&] { ++sibling; });
  auto line = owner->tweens.timeline();
  line->call([&] { ++sibling; }, 0.6);
  captured.reset();

  e.advance(0.1);
  EXPECT_EQ(owner, nullptr);
  e.advance(2);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(sibling, 0);
  EXPECT_TRUE(watch.expired()) << "a killed tween lets go of its callbacks";
  EXPECT_EQ(e.count(), 0u);
}

TEST(TweenGroup, GlobalPauseResumeAndKillActOnEveryGroup) {
  TweenEngine e;
  eng::TweenGroup page(e), window(e);
  Value a, b, c;
  page.to(&a, 1.0)->prop(a.get(), a.set(), 1).ease(eng::ease::linear);
  window.to(&b, 1.0)->prop(b.get(), b.set(), 1).ease(eng::ease::linear);
  e.to(&c, 1.0)->prop(c.get(), c.set(), 1).ease(eng::ease::linear);
  e.advance(0.25);
  e.pauseAll();
  e.advance(1);
  EXPECT_DOUBLE_EQ(a.v, 0.25);
  EXPECT_DOUBLE_EQ(b.v, 0.25);
  EXPECT_DOUBLE_EQ(c.v, 0.25);
  e.resumeAll();
  e.advance(0.25);
  EXPECT_DOUBLE_EQ(a.v, 0.5);
  EXPECT_DOUBLE_EQ(b.v, 0.5);

  e.killAll();
  e.advance(1);
  EXPECT_DOUBLE_EQ(a.v, 0.5);
  EXPECT_DOUBLE_EQ(b.v, 0.5);
  EXPECT_EQ(page.count() + window.count() + e.count(), 0u);
  int fired = 0;
  page.delayedCall(0.1, [&] { ++fired; });  // a group is usable after killAll
  e.advance(0.1);
  EXPECT_EQ(fired, 1);

  // Killing one target in one group leaves it alone in another.
  window.to(&a, 1.0)->prop(a.get(), a.set(), 0);
  page.to(&a, 1.0)->prop(a.get(), a.set(), 0);
  page.killTweensOf(&a);
  EXPECT_FALSE(page.isTweening(&a));
  EXPECT_TRUE(window.isTweening(&a));
  EXPECT_TRUE(e.isTweening(&a));

  // A group that outlives its engine makes nothing and ends harmlessly.
  auto shortLived = std::make_unique<TweenEngine>();
  eng::TweenGroup orphan(*shortLived);
  orphan.to(&a, 1.0);
  shortLived.reset();
  EXPECT_EQ(orphan.count(), 0u);
  orphan.delayedCall(0.1, [&] { ++fired; });
  orphan.clear();
}

}  // namespace

TEST(TweenGroup, AnEndedTweenNobodyElseHoldsRunsAgainAsANewOne) {
  TweenEngine e;
  eng::TweenGroup group(e), other(e);
  Value a;
  auto move = [&](TweenPtr last, double to) {
    TweenPtr t = group.again(std::move(last), &a, 0.5);
    t->prop(a.get(), a.set(), to).ease(eng::ease::linear);
    return t;
  };
  TweenPtr t = move(nullptr, 1);
  frames(e, 30);
  EXPECT_DOUBLE_EQ(a.v, 1);
  const eng::Tween* first = t.get();
  // Ended and let go by the engine: the same tween starts afresh from the current value.
  t = move(std::move(t), 3);
  EXPECT_EQ(t.get(), first);
  EXPECT_TRUE(t->active());
  EXPECT_DOUBLE_EQ(t->time(), 0);
  frames(e, 15);
  EXPECT_NEAR(a.v, 2, 1e-9);
  frames(e, 15);
  EXPECT_DOUBLE_EQ(a.v, 3);
  struct Case {
    const char* what;
    std::function<TweenPtr()> make;
    bool reused;
  };
  TweenPtr kept;
  const Case cases[] = {
      {"still running", [&] { return group.to(&a, 1.0); }, false},
      {"killed, the engine still holding it",
       [&] {
         TweenPtr k = group.to(&a, 1.0);
         k->kill();
         return k;
       },
       false},
      {"held by someone else",
       [&] {
         TweenPtr k = group.to(&a, 0.1);
         frames(e, 10);
         kept = k;
         return k;
       },
       false},
      {"of another group",
       [&] {
         TweenPtr k = other.to(&a, 0.1);
         frames(e, 10);
         return k;
       },
       false},
      {"killed and let go",
       [&] {
         TweenPtr k = group.to(&a, 1.0);
         k->kill();
         frames(e, 1);
         return k;
       },
       true},
  };
  for (const Case& c : cases) {
    TweenPtr old = c.make();
    const eng::Tween* was = old.get();
    const TweenPtr now = group.again(std::move(old), &a, 0.2);
    EXPECT_EQ(now.get() == was, c.reused) << c.what;
    EXPECT_TRUE(now->active()) << c.what;
    EXPECT_EQ(now->time(), 0) << c.what;
    now->kill();
    frames(e, 1);
    kept.reset();
  }
}
