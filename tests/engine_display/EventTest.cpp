#include <gtest/gtest.h>

#include "TestScene.h"

using namespace eng;
using eng::test::quad;

namespace {

struct Chain {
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
  void record(DisplayObject& o, const std::string& tag, std::function<void(Event&)> extra = {}) {
    o.addEventListener("ping", [this, tag, extra](Event& e) {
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
  auto q = quad(0, 0, 1, 1, "q");
  std::vector<int> calls;
  EventDispatcher::ListenerId second = 0;
  q->addEventListener("ping", [&](Event&) {
    calls.push_back(1);
    q->removeEventListener("ping", second);  // not called any more in this dispatch
    q->addEventListener("ping", [&](Event&) { calls.push_back(3); });  // from the next one on
  });
  second = q->addEventListener("ping", [&](Event&) { calls.push_back(2); });
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  q->dispatchEventWith("ping");
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  // A listener removing every listener, itself included, while running.
  auto r = quad(0, 0, 1, 1, "r");
  int ran = 0;
  r->addEventListener("ping", [&](Event&) {
    ++ran;
    r->removeEventListeners();
  });
  r->addEventListener("ping", [&](Event&) { ++ran; });
  r->dispatchEventWith("ping");
  r->dispatchEventWith("ping");
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(r->hasEventListener("ping"));
  EXPECT_FALSE(q->removeEventListener("ping", 12345));
}

TEST(Events, EnterFrameReachesListenersOnStageOnly) {
  auto stage = std::make_shared<Stage>(10, 10);
  auto on = quad(0, 0, 1, 1, "on");
  auto off = quad(0, 0, 1, 1, "off");
  stage->addChild(on);
  double passed = 0;
  int offCalls = 0;
  on->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
    passed += static_cast<EnterFrameEvent&>(e).passedTime();
    on->removeFromParent();  // leaving during the frame is fine
  });
  off->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++offCalls; });
  stage->advanceTime(0.25);
  stage->advanceTime(0.25);
  EXPECT_DOUBLE_EQ(passed, 0.25);
  EXPECT_EQ(offCalls, 0);
  EXPECT_DOUBLE_EQ(stage->time(), 0.5);
}
