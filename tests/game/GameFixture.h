#pragma once
// A game page on a stage of its own, driven by a frame step of any length on the virtual
// clocks (tween engine, timers, frame-animation and skeleton clocks), with the page's atlas
// loaded from the built package and a fixed random seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/display/Stage.h"
#include "engine/skeleton/SkeletonClock.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/conf/GameConfig.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/symbol/CardSymbol.h"

namespace pairora::test {

// Records the pages asked for.
struct RecordingManager : IPageManagable {
  std::vector<std::shared_ptr<Page>> opened;
  void openPage(const std::shared_ptr<Page>& page) override { opened.push_back(page); }
  void openWindow(const std::shared_ptr<LoaderPanel>&, std::optional<double>, std::optional<double>,
                  const std::string&, const std::string&) override {}
};

// One step of every clock the game runs on, as a frame of the application would.
inline void step(eng::Stage& stage, double dt) {
  eng::asset::pumpLoads();
  eng::advanceClock(dt);
  eng::timers().advance(dt);
  eng::tweens().advance(dt);
  stage.advanceTime(dt);
  GameManager::current().animationClock().advanceTime(dt);
  eng::skeleton::clock().advanceTime(dt);
}

// Effects played since the last call, by name (from the trace of the sound layer).
inline std::vector<std::string> drainSounds() {
  std::vector<std::string> names;
  for (const auto& e : eng::trace::drain())
    if (e.value("kind", "") == "sound" && e.value("type", "") == "effect")
      names.push_back(e.value("name", ""));
  return names;
}

// Card tests without a page: the game atlas loaded once for the suite and handed to the cards.
class CardAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto stage = std::make_shared<eng::Stage>(1280, 720);
    bool loaded = false;
    assets().loadAssets([&loaded] { loaded = true; }, {"game_new.png"});
    for (int i = 0; i < 10 && !loaded; ++i) step(*stage, 0);
    ASSERT_TRUE(loaded);
  }
  static AssetHelper& assets() {
    static AssetHelper helper(1);
    return helper;
  }

  void SetUp() override {
    eng::tweens().killAll();
    CardSymbol::setAssetHelper(&assets());
    CardSymbol::setAnimationClock(&GameManager::current().animationClock());
    stage_ = std::make_shared<eng::Stage>(1280, 720);
  }
  void TearDown() override {
    stage_->removeChildren();
    CardSymbol::setAssetHelper(nullptr);
    CardSymbol::setAnimationClock(nullptr);
    eng::tweens().killAll();
  }
  void run(double s) { step(*stage_, s); }

  std::shared_ptr<eng::Stage> stage_;
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr double FLIP = GameConfig::CARD_FLIP_TIME;

  static void SetUpTestSuite() {
    // The sounds are loaded once: the trace then tells which effects played.
    auto stage = std::make_shared<eng::Stage>(1280, 720);
    bool loaded = false;
    GameAssetManager::current().loadSounds([&loaded] { loaded = true; });
    for (int i = 0; i < 10 && !loaded; ++i) step(*stage, 0);
    soundsLoaded() = loaded;
    // The shared background skeletons, as the screen manager loads them at start-up.
    auto& backgrounds = GameAssetManager::current().bgSkeletonHelper();
    GameAssetManager::current().loadBG_2();
    for (int i = 0; i < 10 && backgrounds.factory().packageNames().size() < 2; ++i) step(*stage, 0);
  }
  static bool& soundsLoaded() {
    static bool loaded = false;
    return loaded;
  }

  void SetUp() override {
    eng::tweens().killAll();
    eng::Random::app().seed(seed());
    eng::trace::setEnabled(true);
    eng::trace::drain();
    stage_ = std::make_shared<eng::Stage>(1280, 720);
    prev_ = std::make_shared<Page>(1280, 720, 1280, 720);
    page_ = makePage();
  }

  void TearDown() override {
    if (page_) page_->close();
    eng::tweens().killAll();
    GameManager::current().setMe(nullptr);
    eng::trace::setEnabled(false);
  }

  virtual std::uint64_t seed() const { return 12345; }

  // A game page wired as the screen manager wires it.
  std::shared_ptr<GamePage> makePage() {
    auto page = std::make_shared<GamePage>(1280, 720, 1280, 720);
    page->setPrevPage(prev_);
    page->setPageManagable(&manager_);
    page->setPlayerFunc([] { return GameManager::current().me(); });
    page->setAnimationClock(&GameManager::current().animationClock());
    return page;
  }

  // A fresh page (as after the screen manager closed the last one) under a new seed.
  void renew(std::uint64_t newSeed) {
    page_->close();
    eng::tweens().killAll();
    eng::Random::app().seed(newSeed);
    page_ = makePage();
  }

  // Signs in a first-run player carrying the given items into the game.
  std::shared_ptr<FacebookMe> signIn(const std::vector<int>& items = {}, int characterLevel = 1,
                                     int characterID = 1) {
    auto me = FacebookMe::makeFirstRun("p1");
    if (characterID != 1) {
      me->characterLogIndex().add(std::make_shared<CharacterLog>(characterID, characterLevel));
      me->setCharacterID(characterID);
    }
    if (auto log = me->characterLog()) log->setLv(characterLevel);
    for (int id : items) me->equippedItemLogs.push_back(std::make_shared<ItemLog>(id, 1));
    GameManager::current().setMe(me);
    return me;
  }

  // The page's pictures of that name.
  int shown(const std::string& name) {
    int n = 0;
    for (const auto& child : page_->children()) {
      auto image = std::dynamic_pointer_cast<eng::Image>(child);
      if (image && image->texture() && image->texture()->name() == name && image->visible()) ++n;
    }
    return n;
  }

  // Opens the page as the screen manager does: its atlas first, then onto the stage.
  void open() {
    bool loaded = false;
    page_->load([&loaded] { loaded = true; });
    for (int i = 0; i < 10 && !loaded; ++i) step(*stage_, 0);
    ASSERT_TRUE(loaded) << "the game atlas did not load";
    stage_->addChild(page_);
  }

  // Opens the page, runs the ready phase to "go" (4.03 s without automatic items), then
  // `after` seconds more. Steps end on due times: a delayed call made during a step counts
  // from the next one.
  void openAndGo(double readyPhase = 4.03, double after = 0) {
    open();
    run(readyPhase);
    if (after > 0) run(after);
  }

  void run(double seconds) { step(*stage_, seconds); }
  // Many small steps, as frames would be.
  void runFrames(double seconds, double frame = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += frame) step(*stage_, std::min(frame, seconds - t));
  }

  GamePage& page() { return *page_; }

  // Cards of the deal not yet matched nor selected.
  std::vector<CardSymbolPtr> liveCards() {
    std::vector<CardSymbolPtr> out;
    const auto& selected = page_->selectedCards();
    for (const auto& c : page_->dealtCards())
      if (c->touchable() && !c->popped() &&
          std::find(selected.begin(), selected.end(), c) == selected.end())
        out.push_back(c);
    return out;
  }
  // Two live cards of one kind (gain kinds only when asked for), or nulls.
  std::pair<CardSymbolPtr, CardSymbolPtr> findPair(const std::string& gain = "",
                                                   bool anyKind = true) {
    const auto cards = liveCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (!anyKind && cards[i]->card()->gain() != gain) continue;
      if (anyKind && !gain.empty() && cards[i]->card()->gain() != gain) continue;
      for (std::size_t j = i + 1; j < cards.size(); ++j)
        if (cards[j]->idx() == cards[i]->idx()) return {cards[i], cards[j]};
    }
    return {nullptr, nullptr};
  }
  // Two live cards of different kinds.
  std::pair<CardSymbolPtr, CardSymbolPtr> findMismatch() {
    const auto cards = liveCards();
    for (std::size_t i = 0; i < cards.size(); ++i)
      for (std::size_t j = i + 1; j < cards.size(); ++j)
        if (cards[j]->idx() != cards[i]->idx()) return {cards[i], cards[j]};
    return {nullptr, nullptr};
  }
  // Selects a pair of plain cards (any kind when no plain pair is left) and resolves it.
  void matchPair(bool plain = true) {
    auto [a, b] = plain ? findPlainPair() : findPair();
    ASSERT_TRUE(a && b) << "no pair left";
    page_->selectCardSymbol(a);
    page_->selectCardSymbol(b);
    run(FLIP);
  }
  // Plays on to the next set (its cards dealt, 0.11 s) after the last pair was matched.
  void nextSet() { run(CardGame::NEXT_SET_DELAY); }
  std::pair<CardSymbolPtr, CardSymbolPtr> findPlainPair() {
    auto p = findPair("", false);
    return p.first ? p : findPair();
  }

  std::shared_ptr<eng::Stage> stage_;
  std::shared_ptr<Page> prev_;
  std::shared_ptr<GamePage> page_;
  RecordingManager manager_;
};

}  // namespace pairora::test
