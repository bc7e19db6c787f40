#include <gtest/gtest.h>

#include "TestScene.h"

using namespace eng;
using eng::test::quad;

namespace {

struct Chain {
  Connections listeners;
  std::shared_ptr<Sprite> top = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> mid = std::make_shared<Sprite>();
  std::shared_ptr<Quad> leaf = quad(0, 0, 1, 1, "leaf");
  std::vector<std::string> seen;
  Chain() {
    top->setName("top");
    mid->setName("mid");
    mid->addChild(leaf);
    top->addChild(mid);
  }
  void record(DisplayObject& o, const std::string& tag,
              const std::function<void(Event&)>& extra = {}) {
    listeners += o.connect("ping", [this, tag, extra](Event& e) {
      seen.push_back(tag + "<" + dynamic_cast<DisplayObject*>(e.target())->name());
      if (extra) extra(e);
    });
  }
};

}  // namespace

TEST(Events, BubblingRunsUpTheChainAndStopsWhereAsked) {
  struct Case {
    const char* what;
    bool bubbles;
    int stopAt;  // 0 none, 1 mid stopPropagation, 2 mid stopImmediatePropagation
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no bubbling", false, 0, {"leaf<leaf"}},
      {"bubbles", true, 0, {"leaf<leaf", "mid1<leaf", "mid2<leaf", "top<leaf"}},
      {"stop at mid", true, 1, {"leaf<leaf", "mid1<leaf", "mid2<leaf"}},
      {"stop immediately at mid", true, 2, {"leaf<leaf", "mid1<leaf"}},
  };
  for (const Case& c : cases) {
    Chain ch;
    ch.record(*ch.leaf, "leaf");
    ch.record(*ch.mid, "mid1", [&](Event& e) {
      if (c.stopAt == 1) e.stopPropagation();
      if (c.stopAt == 2) e.stopImmediatePropagation();
    });
    ch.record(*ch.mid, "mid2");
    ch.record(*ch.top, "top");
    Event e("ping", c.bubbles);
    ch.leaf->dispatchEvent(e);
    EXPECT_EQ(ch.seen, c.expected) << c.what;
  }
}

TEST(Events, ListenersChangedDuringDispatchTakeEffectSafely) {
  Connections listeners;
  auto q = quad(0, 0, 1, 1, "q");
  std::vector<int> calls;
  Connection second;
  listeners += q->connect("ping", [&](Event&) {
    calls.push_back(1);
    second.reset();  // not called any more in this dispatch
    listeners += q->connect("ping", [&](Event&) { calls.push_back(3); });  // from the next one on
  });
  second = q->connect("ping", [&](Event&) { calls.push_back(2); });
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  // A listener removing every listener, itself included, while running.
  auto r = quad(0, 0, 1, 1, "r");
  int ran = 0;
  listeners += r->connect("ping", [&](Event&) {
    ++ran;
    r->removeEventListeners();
  });
  listeners += r->connect("ping", [&](Event&) { ++ran; });
  r->dispatchEventWith("ping");
  r->dispatchEventWith("ping");
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(r->hasEventListener("ping"));
}

TEST(Events, EnterFrameReachesListenersOnStageOnly) {
  Connections listeners;
  auto stage = std::make_shared<Stage>(10, 10);
  auto on = quad(0, 0, 1, 1, "on");
  auto off = quad(0, 0, 1, 1, "off");
  stage->addChild(on);
  double passed = 0;
  int offCalls = 0;
  listeners += on->connect(Event::ENTER_FRAME, [&](Event& e) {
    passed += static_cast<EnterFrameEvent&>(e).passedTime();
    on->removeFromParent();  // leaving during the frame is fine
  });
  listeners += off->connect(Event::ENTER_FRAME, [&](Event&) { ++offCalls; });
  stage->advanceTime(0.25);
  stage->advanceTime(0.25);
  EXPECT_DOUBLE_EQ(passed, 0.25);
  EXPECT_EQ(offCalls, 0);
  EXPECT_DOUBLE_EQ(stage->time(), 0.5);
}

TEST(Events, FrameListenersFollowTheStageInTreeOrder) {
  Connections listeners;
  auto stage = std::make_shared<Stage>(10, 10);
  std::vector<std::string> order;
  auto listen = [&](DisplayObject& o) {
    return o.connect(Event::ENTER_FRAME, [&order, &o](Event&) { order.push_back(o.name()); });
  };
  auto frame = [&] {
    order.clear();
    stage->advanceTime(0.1);
    return order;
  };
  using Names = std::vector<std::string>;
  auto top = std::make_shared<Sprite>();
  auto mid = std::make_shared<Sprite>();
  auto a = quad(0, 0, 1, 1, "a"), b = quad(0, 0, 1, 1, "b");
  top->setName("top"), mid->setName("mid");
  mid->addChild(a), mid->addChild(b), top->addChild(mid);
  listeners += listen(*b);
  listeners += listen(*top);
  Connection aListens = listen(*a);
  EXPECT_EQ(frame(), Names{});  // off the stage
  stage->addChild(top);
  listeners += listen(*stage);
  EXPECT_EQ(stage->frameListenerCount(), 3u);
  EXPECT_EQ(frame(), (Names{"", "top", "a", "b"}));  // the stage, then parent before children
  aListens.reset();
  listeners += listen(*mid);  // connected on the stage: joins in its place
  EXPECT_EQ(frame(), (Names{"", "top", "mid", "b"}));
  mid->removeFromParent();
  EXPECT_EQ(frame(), (Names{"", "top"}));
  top->addChild(mid);
  EXPECT_EQ(frame(), (Names{"", "top", "mid", "b"}));
  // A disposed parent takes its children along, even though they hear nothing of the stage.
  top->dispose();
  EXPECT_EQ(frame(), Names{""});
  EXPECT_EQ(stage->frameListenerCount(), 0u);
}

TEST(Events, AConnectedListenerRunsWhileItsConnectionIsHeld) {
  auto q = quad(0, 0, 1, 1, "q");
  std::vector<std::string> calls;
  Connection first = q->connect("ping", [&](Event&) { calls.push_back("first"); });
  Connection moved;
  {
    Connection scoped = q->connect("ping", [&](Event&) { calls.push_back("scoped"); });
    moved = std::move(scoped);  // moved out of the scope: still listening
  }
  {
    Connection dropped = q->connect("ping", [&](Event&) { calls.push_back("dropped"); });
  }
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "scoped"}));

  calls.clear();
  moved.reset();
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(first.connected());

  // Typed: only events of that class reach it.
  std::vector<double> passed;
  Connection typed = q->connect<EnterFrameEvent>(
      Event::ENTER_FRAME, [&](EnterFrameEvent& e) { passed.push_back(e.passedTime()); });
  q->dispatchEventWith(Event::ENTER_FRAME);
  EnterFrameEvent frame(0.5);
  q->dispatchEvent(frame);
  EXPECT_EQ(passed, (std::vector<double>{0.5}));

  // Disposing the dispatcher ends every connection; ending them afterwards is harmless.
  q->dispose();
  EXPECT_FALSE(first.connected());
  EXPECT_FALSE(q->hasEventListener("ping"));
}

TEST(Events, ConnectionsEndedDuringADispatchTakeEffectAtOnce) {
  auto q = quad(0, 0, 1, 1, "q");
  std::vector<int> calls;
  Connection second;
  Connection self;
  Connections added;
  auto owned = std::make_shared<int>(7);
  self = q->connect("ping", [&, owned](Event&) {
    calls.push_back(*owned);
    self.reset();    // its own connection: the running call finishes
    second.reset();  // a later listener of the same dispatch: not called
    added += q->connect("ping", [&](Event&) { calls.push_back(3); });  // from the next one on
    calls.push_back(*owned);
  });
  owned.reset();
  second = q->connect("ping", [&](Event&) { calls.push_back(2); });
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{7, 7}));
  calls.clear();
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{3}));

  // A listener whose dispatcher is destroyed: the connection outlives it safely.
  Connection late;
  {
    auto gone = quad(0, 0, 1, 1, "gone");
    late = gone->connect("ping", [&](Event&) { calls.push_back(9); });
    EXPECT_TRUE(late.connected());
  }
  EXPECT_FALSE(late.connected());
  late.reset();

  // An owner destroyed by its own listener during a bubbling dispatch: the listeners above
  // it still run, its own later listener does not.
  auto parent = std::make_shared<Sprite>();
  auto child = quad(0, 0, 1, 1, "child");
  parent->addChild(child);
  struct Owner {
    Connection a, b;
  };
  auto owner = std::make_unique<Owner>();
  calls.clear();
  owner->a = child->connect("ping", [&](Event&) {
    calls.push_back(1);
    owner.reset();
  });
  owner->b = child->connect("ping", [&](Event&) { calls.push_back(2); });
  Connection above = parent->connect("ping", [&](Event&) { calls.push_back(4); });
  Event ping("ping", true);
  child->dispatchEvent(ping);
  EXPECT_EQ(calls, (std::vector<int>{1, 4}));
}
