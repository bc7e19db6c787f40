#pragma once
// One card kind: its face (frames "card_" + idx + "_mc") and what a matched pair of it pays.
// The catalogue is fixed and shared: the two cards of a pair point at the same Card.
#include <memory>
#include <string>
#include <vector>

namespace pairora {

class Card {
 public:
  static constexpr int KIND_COUNT = 17;
  static constexpr int PLAIN_KINDS_DEALT = 14;  // kinds 1..14; kind 15 is never dealt
  static constexpr int COIN_KIND = 16;
  static constexpr int TIME_KIND = 17;
  static constexpr const char* COIN = "coin";
  static constexpr const char* TIME = "time";

  // Kinds 1 to 17 in order: 1..15 plain, 16 "coin", 17 "time". Built on first use.
  static const std::vector<std::shared_ptr<Card>>& all();
  // The kind with that idx, or null.
  static std::shared_ptr<Card> find(int idx);

  // The 12 kinds a set is made of, in order; a layout of n cards uses the first n / 2. Every
  // draw comes from the application's random source.
  static std::vector<std::shared_ptr<Card>> drawKinds(int setNumber);

  Card(int idx, std::string gain) : idx_(idx), gain_(std::move(gain)) {}

  int idx() const { return idx_; }
  // "" for a plain kind, "coin" or "time" for a gain card.
  const std::string& gain() const { return gain_; }
  // Scratch sort key of the draw.
  double rnd = 0;

  // Name of the face animation's frames.
  std::string faceName() const { return "card_" + std::to_string(idx_) + "_mc"; }

 private:
  int idx_;
  std::string gain_;
};

using CardPtr = std::shared_ptr<Card>;

}  // namespace pairora
