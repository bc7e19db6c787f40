#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/display/Image.h"

using namespace eng;
using eng::test::EventLog;
using eng::test::quad;

namespace {

std::string order(const DisplayObjectContainer& c) {
  std::string s;
  for (const auto& child : c.children()) s += child->name();
  return s;
}

std::shared_ptr<Sprite> spriteWith(const std::string& names) {
  auto s = std::make_shared<Sprite>();
  for (char n : names) s->addChild(quad(0, 0, 1, 1, std::string(1, n)));
  return s;
}

}  // namespace

TEST(DisplayTree, ChildOperationsKeepOrderAndParents) {
  auto s = spriteWith("abc");
  auto d = quad(0, 0, 1, 1, "d");
  s->addChildAt(d, 1);
  EXPECT_EQ(order(*s), "adbc");
  s->addChildAt(quad(0, 0, 1, 1, "e"), 99);  // clamped to the end
  EXPECT_EQ(order(*s), "adbce");
  EXPECT_EQ(s->getChildAt(-1)->name(), "e");
  EXPECT_EQ(s->getChildAt(5), nullptr);
  EXPECT_EQ(s->getChildByName("b")->parent(), s.get());
  s->setChildIndex(d.get(), 4);
  EXPECT_EQ(order(*s), "abced");
  s->swapChildren(s->getChildByName("a").get(), d.get());
  EXPECT_EQ(order(*s), "dbcea");
  s->sortChildren(
      [](const DisplayObject& x, const DisplayObject& y) { return x.name() < y.name(); });
  EXPECT_EQ(order(*s), "abcde");
  s->removeChildren(1, 2);
  EXPECT_EQ(order(*s), "ade");
  s->removeChildren(1);
  EXPECT_EQ(order(*s), "a");
  EXPECT_EQ(s->getChildIndex(d.get()), -1);
  EXPECT_EQ(d->parent(), nullptr);

  // Adding a child that has a parent moves it; self or an ancestor is refused.
  auto other = spriteWith("xy");
  auto x = other->getChildByName("x");
  s->addChild(x);
  EXPECT_EQ(order(*other), "y");
  EXPECT_EQ(order(*s), "ax");
  EXPECT_EQ(x->parent(), s.get());
  s->addChild(other);
  other->addChild(s);  // s is other's ancestor
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_TRUE(s->contains(x.get()));
  EXPECT_FALSE(other->contains(s.get()));
}

TEST(DisplayTree, StageNotificationsReachTheWholeSubtreeParentFirst) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto page = std::make_shared<Sprite>();
  page->setName("page");
  auto panel = std::make_shared<Sprite>();
  panel->setName("panel");
  auto leaf = quad(0, 0, 1, 1, "leaf");
  panel->addChild(leaf);
  page->addChild(panel);
  EventLog log;
  for (DisplayObject* o :
       {static_cast<DisplayObject*>(page.get()), static_cast<DisplayObject*>(panel.get()),
        static_cast<DisplayObject*>(leaf.get())}) {
    log.watch(*o, Event::ADDED_TO_STAGE);
    log.watch(*o, Event::REMOVED_FROM_STAGE);
  }
  stage->addChild(page);
  stage->removeChild(page);
  stage->addChild(page);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{
                "page:addedToStage", "panel:addedToStage", "leaf:addedToStage",
                "page:removedFromStage", "panel:removedFromStage", "leaf:removedFromStage",
                "page:addedToStage", "panel:addedToStage", "leaf:addedToStage"}));
  // Adding within an off-stage tree notifies nobody.
  log.lines.clear();
  auto offStage = std::make_shared<Sprite>();
  auto q = quad(0, 0, 1, 1, "q");
  log.watch(*q, Event::ADDED_TO_STAGE);
  offStage->addChild(q);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(q->stage(), nullptr);
  EXPECT_EQ(leaf->stage(), stage.get());
  EXPECT_EQ(leaf->root(), page.get());
}

// A panel that builds its content when it enters the stage and disposes it when it leaves,
// as the game's panels do: listeners reshape the tree while the notifications run.
TEST(DisplayTree, PanelsRebuildingOnStageChangesGetEachNotificationOnce) {
  Connections listeners;
  auto stage = std::make_shared<Stage>(100, 100);
  auto panel = std::make_shared<Sprite>();
  int built = 0, childAdded = 0, childRemoved = 0;
  std::weak_ptr<DisplayObject> firstChild;
  listeners += panel->connect(Event::ADDED_TO_STAGE, [&](Event&) {
    ++built;
    auto child = quad(0, 0, 1, 1, "c");
    listeners += child->connect(Event::ADDED_TO_STAGE, [&](Event&) { ++childAdded; });
    listeners += child->connect(Event::REMOVED_FROM_STAGE, [&](Event&) { ++childRemoved; });
    if (built == 1) firstChild = child;
    panel->addChild(child);
  });
  listeners += panel->connect(Event::REMOVED_FROM_STAGE,
                              [&](Event&) { panel->removeChildren(0, -1, true); });

  stage->addChild(panel);
  stage->removeChild(panel);
  stage->addChild(panel);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(childAdded, 2);
  EXPECT_EQ(childRemoved, 1);
  EXPECT_EQ(panel->numChildren(), 1);
  EXPECT_TRUE(firstChild.expired());  // disposed and released by the panel
  EXPECT_EQ(panel->parent(), stage.get());
}

TEST(DisplayTree, RemovedObjectsStayUsableAndDisposeReleases) {
  Connections listeners;
  auto stage = std::make_shared<Stage>(100, 100);
  auto window = std::make_shared<Sprite>();
  auto content = quad(0, 0, 10, 10, "content");
  window->addChild(content);
  int touches = 0;
  listeners += content->connect(Event::TOUCH, [&](Event&) { ++touches; });
  for (int round = 0; round < 3; ++round) {
    stage->addChild(window);
    stage->processTouch(1, TouchPhase::Began, 5, 5);
    stage->processTouch(1, TouchPhase::Ended, 5, 5);
    window->removeFromParent();
  }
  EXPECT_EQ(touches, 6);
  EXPECT_FALSE(window->isDisposed());
  EXPECT_EQ(window->numChildren(), 1);

  std::weak_ptr<DisplayObject> weakContent = content;
  content.reset();
  stage->addChild(window);
  window->removeFromParent(true);
  EXPECT_TRUE(window->isDisposed());
  EXPECT_EQ(window->numChildren(), 0);
  EXPECT_TRUE(weakContent.expired());
  EXPECT_FALSE(window->hasEventListener(Event::TOUCH));
}

TEST(DisplayTree, ListenerMayRemoveItsObjectDuringDispatch) {
  Connections listeners;
  auto stage = std::make_shared<Stage>(100, 100);
  auto holder = std::make_shared<Sprite>();
  stage->addChild(holder);
  std::weak_ptr<DisplayObject> weak;
  int calls = 0;
  {
    auto q = quad(0, 0, 10, 10, "q");
    weak = q;
    listeners += q->connect(Event::TOUCH, [&calls, holder](Event& e) {
      ++calls;
      holder->removeChildren(0, -1, true);  // drops the last owner of the target
      (void)e;
    });
    holder->addChild(q);
  }
  stage->processTouch(1, TouchPhase::Began, 5, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
  stage->processTouch(1, TouchPhase::Ended, 5, 5);  // target gone: nothing to deliver
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(stage->touches().empty());
}
