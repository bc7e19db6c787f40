#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "game/toolkit/Panel.h"
#include "game/toolkit/StageSprite.h"

namespace pairora {
namespace {

struct BuildingPanel : Panel {
  BuildingPanel() : Panel(200, 100) {}
  std::vector<std::string> calls;
  std::vector<std::weak_ptr<eng::DisplayObject>> built;
  void addedToStage() override {
    Panel::addedToStage();
    calls.push_back("added");
    built.push_back(addChild(std::make_shared<eng::Quad>(10, 10)));
  }
  void removedFromStage() override {
    calls.push_back("removed");
    Panel::removedFromStage();
  }
};

struct KeepingSprite : StageSprite {
  explicit KeepingSprite(bool listen) : StageSprite(false, listen) {}
  int added = 0, removed = 0;
  void addedToStage() override { ++added; }
  void removedFromStage() override { ++removed; }
};

TEST(PanelTest, LeavingTheStageDisposesTheContentAndComingBackBuildsItAgain) {
  auto stage = std::make_shared<eng::Stage>(1280, 720);
  auto holder = std::make_shared<eng::Sprite>();
  auto panel = std::make_shared<BuildingPanel>();

  holder->addChild(panel);  // no stage hooks until the panel is on the stage
  panel->removeFromParent();
  holder->addChild(panel);
  EXPECT_TRUE(panel->calls.empty());

  stage->addChild(holder);
  ASSERT_EQ(panel->numChildren(), 1);
  const auto first = panel->built.back().lock();
  panel->close();
  EXPECT_EQ(panel->numChildren(), 0);
  EXPECT_TRUE(first->isDisposed());

  holder->addChild(panel);
  EXPECT_EQ(panel->calls,
            (std::vector<std::string>{"added", "removed", "added"}));  // once each, in order
  EXPECT_EQ(panel->numChildren(), 1);
  EXPECT_NE(panel->getChildAt(0), first);

  // Taking an ancestor off the stage counts as leaving it.
  const auto second = panel->built.back().lock();
  holder->removeFromParent();
  EXPECT_EQ(panel->calls.back(), "removed");
  EXPECT_TRUE(second->isDisposed());
  EXPECT_EQ(panel->numChildren(), 0);
  EXPECT_FALSE(panel->isDisposed());
}

TEST(PanelTest, WhatAPanelStartedOnTheStageEndsWhenItLeaves) {
  struct BusyPanel : Panel {
    BusyPanel() : Panel(200, 100) {}
    int ticks = 0, fired = 0, seenWhileLeaving = 0;
    void addedToStage() override {
      Panel::addedToStage();
      tweens().delayedCall(1, [this] { ++fired; });
      whileOnStage() += stage()->connect(eng::Event::ENTER_FRAME, [this](eng::Event&) { ++ticks; });
    }
    void removedFromStage() override {
      seenWhileLeaving = static_cast<int>(whileOnStage().size() + tweens().count());
      Panel::removedFromStage();
    }
  };
  eng::TweenEngine& engine = eng::tweens();
  engine.killAll();
  auto stage = std::make_shared<eng::Stage>(1280, 720);
  auto panel = std::make_shared<BusyPanel>();
  stage->addChild(panel);
  stage->advanceTime(0.1);
  panel->removeFromParent();
  EXPECT_EQ(panel->seenWhileLeaving, 0) << "ended before removedFromStage runs";
  stage->advanceTime(0.1);
  engine.advance(2);
  EXPECT_EQ(panel->ticks, 1);
  EXPECT_EQ(panel->fired, 0);

  stage->addChild(panel);
  engine.advance(1);
  EXPECT_EQ(panel->fired, 1);
  stage->addChild(std::make_shared<BusyPanel>());  // destroyed with the stage, on it
}

TEST(PanelTest, StageSpriteKeepsItsChildrenAndMayIgnoreLeaving) {
  auto stage = std::make_shared<eng::Stage>(1280, 720);
  for (bool listen : {true, false}) {
    auto sprite = std::make_shared<KeepingSprite>(listen);
    sprite->addChild(std::make_shared<eng::Quad>(5, 5));
    stage->addChild(sprite);
    sprite->removeFromParent();
    stage->addChild(sprite);
    EXPECT_EQ(sprite->added, listen ? 2 : 1) << listen;
    EXPECT_EQ(sprite->removed, listen ? 1 : 0) << listen;
    EXPECT_EQ(sprite->numChildren(), 1);
    sprite->removeFromParent();
  }
}

}  // namespace
}  // namespace pairora
