#pragma once
// The game page played up to a full board of 24 cards (set 8), with a fever that is started
// again whenever it ends and a clock that never runs out: the scene the frame benchmarks draw,
// on the desktop and in a web page alike.
#include <memory>

#include "bench/game/MatchingPair.h"
#include "engine/app/Application.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace bench {

// Runs frames until done() holds, at most `limit`; whether it held.
template <class Done>
bool waitFrames(eng::Application& app, Done done, int limit = 600) {
  for (int i = 0; i < limit && !done(); ++i) app.advanceFrames(1);
  return done();
}

struct GameScene {
  std::shared_ptr<pairora::GamePage> page;
  std::shared_ptr<pairora::EquippedItemSymbol> feverItem, timeItem;
  long long frame = 0;
  bool fever = true;  // a fever is started again whenever it ends

  // Plays the page on `app`'s stage up to the full board; false when it could not.
  bool build(eng::Application& app) {
    using namespace pairora;
    auto me = FacebookMe::makeFirstRun("bench");
    me->equippedItemLogs.push_back(std::make_shared<ItemLog>(106, 1));
    GameManager::current().setMe(me);
    page = std::make_shared<GamePage>(1280, 720, 1280, 720);
    page->setPlayerFunc([] { return GameManager::current().me(); });
    page->setAnimationClock(&GameManager::current().animationClock());
    bool loaded = false;
    page->load([&loaded] { loaded = true; });
    if (!waitFrames(app, [&] { return loaded; })) return false;
    app.stage()->addChild(page);
    app.advanceFrames(250);  // the ready phase
    timeItem = EquippedItemSymbol::make(*Item::find(103), nullptr);
    while (page->setNumber() < 8) {
      if (page->timeLeft() < 15) page->useItem(*timeItem);
      const bool matched = turnMatchingPair(*page);
      app.advanceFrames(matched ? 2 : 10);
    }
    app.advanceFrames(30);
    feverItem = page->itemSymbols().empty() ? nullptr : page->itemSymbols()[0];
    return feverItem && page->dealtCards().size() == 24;
  }

  // Before each frame: the fever kept going (or left to end), the clock topped up, the score
  // gauge running to new values.
  void keepGoing() {
    if (fever && !page->feverRunning()) page->useItem(*feverItem);
    if (page->timeLeft() < 15) page->useItem(*timeItem);
    if (++frame % 12 == 0) page->scoreGage()->reset(static_cast<double>(frame * 100));
  }
};

}  // namespace bench
