#pragma once
// A card game without a page: the rules class on a tween engine of its own, a fixed random
// seed, and a listener that writes down what the game tells its view. No atlas, sound or
// skeleton is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "game/conf/GameConfig.h"
#include "game/data/Card.h"
#include "game/play/CardGame.h"
#include "game/play/CardGameEvents.h"

namespace pairora::test {

// What the game told, one line per event, as "event arguments".
struct RecordedEvents : CardGameEvents {
  std::vector<std::string> lines;

  void readyAnnounced() override { lines.push_back("ready"); }
  void goAnnounced() override { lines.push_back("go"); }
  void automaticItemUsed(const AutomaticItem& item) override {
    lines.push_back("automaticItemUsed " + std::to_string(item.itemID));
  }
  void timeOver() override { lines.push_back("timeOver"); }
  void missed(const DealtCard&, const DealtCard&) override { lines.push_back("missed"); }
  void autoHintShown(const DealtCard* other) override {
    lines.push_back(other ? "autoHint" : "autoHint none");
  }
  void matched(const DealtCard&, const DealtCard&) override { lines.push_back("matched"); }
  void comboContinued(int combo, int soundNumber) override {
    lines.push_back("combo " + std::to_string(combo));
    if (soundNumber > 0) lines.push_back("combo sound " + std::to_string(soundNumber));
  }
  void comboEnded() override { lines.push_back("comboEnded"); }
  void bonusGainsAdded(const std::string& gain) override { lines.push_back("bonus " + gain); }
  void feverStarted(const FeverStart& fever) override {
    lines.push_back(std::string("fever ") + (fever.byGauge ? "gauge " : "item ") +
                    std::to_string(fever.feverCount));
  }
  void feverEnded() override { lines.push_back("feverEnded"); }

  // The lines since the last call.
  std::vector<std::string> drain() { return std::exchange(lines, {}); }
};

inline bool holdsLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Kinds by idx, as a set is drawn: pairs of the first n / 2 of them make a deal of n cards.
inline std::vector<CardPtr> kindsOf(const std::vector<int>& idxs) {
  std::vector<CardPtr> kinds;
  for (int idx : idxs) kinds.push_back(Card::find(idx));
  return kinds;
}

class CardGameFixture : public ::testing::Test {
 protected:
  static constexpr double FLIP = GameConfig::CARD_FLIP_TIME;
  static constexpr double READY_PHASE = 4.03;  // without automatic items

  void SetUp() override { eng::Random::app().seed(12345); }

  // A new game with these settings and items (guest settings, no items by default), whose sets
  // are drawn unless `kinds` chooses them; then begun.
  void start(const GameSettings& settings = {}, std::vector<int> items = {},
             CardGame::KindsFunc kinds = {}) {
    game_.reset();
    game_ = std::make_unique<CardGame>(settings, std::move(items), events_, engine_);
    if (kinds) game_->setKindsFunc(std::move(kinds));
    game_->begin();
  }
  // Begins a game and runs to "go" (the ready phase of `readyPhase` seconds), then `after`.
  void startAndGo(double readyPhase = READY_PHASE, double after = 0) {
    if (!game_) start();
    run(readyPhase);
    if (after > 0) run(after);
  }

  void run(double seconds) { engine_.advance(seconds); }
  // Many small steps, as frames would be.
  void runFrames(double seconds, double frame = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += frame)
      engine_.advance(std::min(frame, seconds - t));
  }

  CardGame& game() { return *game_; }

  // Cards of the deal not yet matched nor selected.
  std::vector<DealtCardPtr> liveCards() {
    std::vector<DealtCardPtr> out;
    for (const auto& c : game_->dealtCards())
      if (!c->matched && !game_->isSelected(c.get())) out.push_back(c);
    return out;
  }
  // Two live cards of one kind: of the gain's kind when one is named (then only gain kinds
  // unless anyKind), else any.
  std::pair<DealtCardPtr, DealtCardPtr> findPair(const std::string& gain = "",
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
  std::pair<DealtCardPtr, DealtCardPtr> findPlainPair() {
    auto p = findPair("", false);
    return p.first ? p : findPair();
  }
  // Two live cards of different kinds.
  std::pair<DealtCardPtr, DealtCardPtr> findMismatch() {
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
    game_->select(a);
    game_->select(b);
    run(FLIP);
  }
  // Plays on to the next set (its cards dealt) after the last pair was matched.
  void nextSet() { run(CardGame::NEXT_SET_DELAY); }
  DealtCardPtr partnerOf(const DealtCardPtr& card) {
    for (const auto& c : game_->dealtCards())
      if (c != card && c->idx() == card->idx()) return c;
    return nullptr;
  }

  eng::TweenEngine engine_;
  RecordedEvents events_;
  std::unique_ptr<CardGame> game_;
};

}  // namespace pairora::test
