#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/display/Button.h"
#include "engine/display/KeyboardEvent.h"
#include "engine/display/TouchEvent.h"

using namespace eng;
using eng::test::quad;
using eng::test::solidTexture;

namespace {

struct Scene {
  Connections listeners;
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
  std::vector<std::string> hits;  // "listener:phase@target"
  void watch(DisplayObject& o) {
    listeners += o.connect(Event::TOUCH, [this, &o](Event& e) {
      auto& te = static_cast<TouchEvent&>(e);
      const Touch* t = te.getTouch(&o);
      ASSERT_NE(t, nullptr);
      hits.push_back(o.name() + ":" + touchPhaseName(t->phase) + "@" + t->target()->name());
    });
  }
};

}  // namespace

TEST(Touch, GoesToTheTopmostTouchableObjectAndStaysWithIt) {
  Scene s;
  s.stage->setName("stage");
  auto back = quad(0, 0, 200, 200, "back");
  auto group = std::make_shared<Sprite>();
  group->setName("group");
  auto front = quad(50, 50, 50, 50, "front");
  auto hidden = quad(50, 50, 50, 50, "hidden");
  hidden->setVisible(false);
  auto glass = quad(50, 50, 50, 50, "glass");
  glass->setTouchable(false);
  auto clear = quad(150, 0, 50, 50, "clear");
  clear->setAlpha(0);  // transparent objects still take touches (window backdrops rely on it)
  group->addChild(front);
  group->addChild(hidden);
  group->addChild(glass);
  s.stage->addChild(back);
  s.stage->addChild(group);
  s.stage->addChild(clear);
  for (DisplayObject* o :
       {static_cast<DisplayObject*>(s.stage.get()), static_cast<DisplayObject*>(back.get()),
        static_cast<DisplayObject*>(group.get()), static_cast<DisplayObject*>(front.get())})
    s.watch(*o);

  // Began on front; moved off it and ended over back: all phases still go to front.
  s.stage->processTouch(0, TouchPhase::Began, 60, 60);
  s.stage->processTouch(0, TouchPhase::Moved, 10, 10);
  s.stage->processTouch(0, TouchPhase::Ended, 10, 10);
  EXPECT_EQ(s.hits, (std::vector<std::string>{
                        "front:began@front", "group:began@front", "stage:began@front",
                        "front:moved@front", "group:moved@front", "stage:moved@front",
                        "front:ended@front", "group:ended@front", "stage:ended@front"}));
  s.hits.clear();
  s.stage->processTouch(0, TouchPhase::Began, 160, 10);  // the alpha 0 quad
  EXPECT_EQ(s.hits, (std::vector<std::string>{"stage:began@clear"}));
  s.stage->processTouch(0, TouchPhase::Ended, 160, 10);
  s.hits.clear();
  s.stage->processTouch(0, TouchPhase::Began, 300, 250);  // empty ground
  EXPECT_EQ(s.hits, (std::vector<std::string>{"stage:began@stage"}));
  s.stage->processTouch(0, TouchPhase::Ended, 300, 250);

  // An untouchable container hides its whole subtree.
  group->setTouchable(false);
  s.hits.clear();
  s.stage->processTouch(0, TouchPhase::Began, 60, 60);
  EXPECT_EQ(s.hits.at(0), "back:began@back");
}

TEST(Touch, CarriesPositionsMovementAndOnlyOneTouchAtATime) {
  Connections listeners;
  Scene s;
  auto box = quad(100, 100, 100, 100, "box");
  box->setScale(2);  // local units are half the pixels
  s.stage->addChild(box);
  std::vector<Point> movements, locations;
  listeners += box->connect(Event::TOUCH, [&](Event& e) {
    auto& te = static_cast<TouchEvent&>(e);
    ASSERT_EQ(te.touches().size(), 1u);
    const Touch* t = te.getTouch(box.get(), TouchPhase::Moved);
    if (!t) return;
    movements.push_back(t->getMovement(box.get()));
    locations.push_back(t->getLocation(box.get()));
  });
  s.stage->processTouch(7, TouchPhase::Began, 110, 120);
  s.stage->processTouch(8, TouchPhase::Began, 150, 150);  // a second finger is ignored
  s.stage->processTouch(7, TouchPhase::Moved, 130, 120);
  s.stage->processTouch(7, TouchPhase::Moved, 130, 100);
  s.stage->processTouch(9, TouchPhase::Moved, 0, 0);  // unknown id: ignored
  s.stage->processTouch(7, TouchPhase::Ended, 130, 100);
  EXPECT_EQ(movements, (std::vector<Point>{{10, 0}, {0, -10}}));
  EXPECT_EQ(locations, (std::vector<Point>{{15, 10}, {15, 0}}));
  EXPECT_TRUE(s.stage->touches().empty());
}

TEST(Touch, ClippedPartsTakeNoTouches) {
  Scene s;
  auto list = std::make_shared<Sprite>();
  list->setPosition(10, 10);
  list->setClipRect(Rect(0, 0, 50, 50));
  auto row = quad(0, 40, 100, 30, "row");
  list->addChild(row);
  s.stage->addChild(list);
  EXPECT_EQ(s.stage->hitTest({20, 55}), row.get());      // inside the clip
  EXPECT_EQ(s.stage->hitTest({20, 65}), s.stage.get());  // below it: row is cut off there
  EXPECT_EQ(s.stage->hitTest({80, 55}), s.stage.get());  // right of it
  EXPECT_EQ(s.stage->hitTest({500, 10}), nullptr);       // outside the stage
}

namespace {

struct ButtonScene : Scene {
  std::shared_ptr<Button> button =
      std::make_shared<Button>(solidTexture(100, 40, 0xFFFFFFFF, "btn"));
  std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
  int triggered = 0, bubbledToPanel = 0;
  ButtonScene() {
    button->setPosition(100, 100);
    button->setScaleWhenDown(1.04f);
    panel->addChild(button);
    stage->addChild(panel);
    listeners += button->connect(Event::TRIGGERED, [this](Event&) { ++triggered; });
    listeners += panel->connect(Event::TRIGGERED, [this](Event&) { ++bubbledToPanel; });
  }
  void drag(std::initializer_list<Point> path) {
    auto it = path.begin();
    stage->processTouch(0, TouchPhase::Began, it->x, it->y);
    Point last = *it;
    for (++it; it != path.end(); ++it) {
      stage->processTouch(0, TouchPhase::Moved, it->x, it->y);
      last = *it;
    }
    stage->processTouch(0, TouchPhase::Ended, last.x, last.y);
  }
};

}  // namespace

TEST(ButtonTouch, TriggersOnlyWhenTheTouchEndsOnIt) {
  struct Case {
    const char* what = "";
    std::initializer_list<Point> path;
    bool enabled = true;
    int triggers = 0;
  };
  const Case cases[] = {
      {"tap", {{150, 120}}, true, 1},
      {"small wobble", {{150, 120}, {160, 125}, {155, 121}}, true, 1},
      {"slightly outside the bounds", {{150, 120}, {210, 120}}, true, 1},
      {"dragged well off", {{150, 120}, {400, 120}}, true, 0},
      {"dragged off and back", {{150, 120}, {400, 120}, {150, 120}}, true, 1},
      {"began elsewhere", {{20, 20}, {150, 120}}, true, 0},
      {"disabled", {{150, 120}}, false, 0},
  };
  for (const Case& c : cases) {
    ButtonScene s;
    s.button->setEnabled(c.enabled);
    s.drag(c.path);
    EXPECT_EQ(s.triggered, c.triggers) << c.what;
    EXPECT_EQ(s.bubbledToPanel, c.triggers) << c.what;
    EXPECT_FALSE(s.button->isDown()) << c.what;
  }
}

TEST(ButtonTouch, PressedLookFollowsTheTouchAndGrowsAroundTheCentre) {
  ButtonScene s;
  s.stage->processTouch(0, TouchPhase::Began, 150, 120);
  EXPECT_TRUE(s.button->isDown());
  s.stage->processTouch(0, TouchPhase::Moved, 400, 120);
  EXPECT_FALSE(s.button->isDown());
  s.stage->processTouch(0, TouchPhase::Moved, 150, 120);
  EXPECT_TRUE(s.button->isDown());
  // Layout does not jump while pressed.
  EXPECT_EQ(s.button->getBounds(nullptr), Rect(100, 100, 100, 40));
  // Removed while pressed, the button forgets the touch and is usable when shown again.
  s.button->removeFromParent();
  EXPECT_FALSE(s.button->isDown());
  s.stage->processTouch(0, TouchPhase::Ended, 150, 120);
  EXPECT_EQ(s.triggered, 0);
  s.panel->addChild(s.button);
  s.drag({{150, 120}});
  EXPECT_EQ(s.triggered, 1);
  // A cancelled touch (the application lost focus) releases it without a trigger.
  s.stage->processTouch(0, TouchPhase::Began, 150, 120);
  s.stage->cancelTouches();
  EXPECT_FALSE(s.button->isDown());
  s.stage->processTouch(0, TouchPhase::Ended, 150, 120);
  EXPECT_EQ(s.triggered, 1);
}

TEST(Keys, StageListenersSeeKeysAndMayConsumeThem) {
  Connections listeners;
  Scene s;
  auto child = quad(0, 0, 10, 10, "child");
  s.stage->addChild(child);
  int childSaw = 0;
  listeners += child->connect(Event::KEY_DOWN, [&](Event&) { ++childSaw; });
  std::vector<std::uint32_t> codes;
  listeners += s.stage->connect(Event::KEY_DOWN, [&](Event& e) {
    auto& k = static_cast<KeyboardEvent&>(e);
    codes.push_back(k.keyCode());
    if (k.keyCode() == key::BACK || k.keyCode() == key::BACKSPACE) k.preventDefault();
  });
  EXPECT_TRUE(s.stage->processKey(key::BACK));
  EXPECT_TRUE(s.stage->processKey(key::BACKSPACE));
  EXPECT_FALSE(s.stage->processKey('a', 'a'));
  EXPECT_FALSE(s.stage->processKey(key::BACK, 0, false));  // key up: no listener
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{16777238u, 8u, 97u}));
  EXPECT_EQ(childSaw, 0);
}
