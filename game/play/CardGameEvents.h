#pragma once
// What a card game tells its view, in the order it happens. Every event has an empty default,
// so a listener overrides only what it shows. Events run inside the game's own calls and timed
// steps; a listener may read the game's state but must not destroy the game from an event.
#include <cstddef>
#include <string>
#include <vector>

#include "game/play/DealtCard.h"

namespace pairora {

// An equipped item used by itself in the ready phase: its flight begins `startsAt` seconds
// after the ready phase began and the item is used `usedAt` seconds after it began.
struct AutomaticItem {
  std::size_t slot;  // index in the equipped items
  int itemID;
  double startsAt;
  double usedAt;
};

struct FeverStart {
  double duration;  // seconds until this fever's end
  bool byGauge;     // a full fever gauge started it (else item 106)
  bool fresh;       // no fever scene was showing before
  int feverCount;   // gauge fevers of the game so far
  bool superFever;  // a gauge fever from the fifth on
};

class CardGameEvents {
 public:
  virtual ~CardGameEvents() = default;

  // The flow.
  virtual void readyPhaseBegan(const std::vector<AutomaticItem>& items) {}
  virtual void automaticItemUsed(const AutomaticItem& item) {}
  virtual void readyAnnounced() {}
  virtual void goAnnounced() {}
  // A new set lies on the board (the previous set's cards are gone).
  virtual void setDealt(int setNumber, const std::vector<DealtCardPtr>& cards) {}
  // The board takes touches, or no longer does.
  virtual void touchesAllowed(bool allowed) {}
  // Every frame of the running game clock.
  virtual void clockTicked(double timeLeft) {}
  virtual void playDurationChanged(double playDuration) {}
  virtual void timeOver() {}

  // Cards. cardTurned follows every change of a card's side (card.opened tells which).
  virtual void cardTurned(const DealtCard& card) {}
  virtual void cardSelected(const DealtCard& card, bool selected) {}
  virtual void cardWinked(const DealtCard& card) {}
  // Two selected cards of one kind: both stop taking touches; matched follows a flip later.
  virtual void pairFound(const DealtCard& first, const DealtCard& second) {}
  virtual void missed(const DealtCard& first, const DealtCard& second) {}
  // The automatic hint; `other` is the card turned for it, null when none was left.
  virtual void autoHintShown(const DealtCard* other) {}
  virtual void hintsChanged(int hintCount, bool usable) {}

  // A match and what it pays, in this order.
  virtual void matched(const DealtCard& first, const DealtCard& second) {}
  virtual void gainPaid(const std::string& gain, bool isBonus, const DealtCard& at) {}
  virtual void scored(long long amount, const DealtCard& at) {}
  // A match continued the combo; soundNumber is the combo sound to play, 0 for none.
  virtual void comboContinued(int comboCount, int soundNumber) {}
  virtual void maxComboChanged(int maxComboCount) {}
  virtual void comboEnded() {}

  // The fever gauge's points (0 to POINT_FOR_FEVER).
  virtual void feverPointsChanged(int points) {}
  // Every card on the board got the bonus gain (a super fever began).
  virtual void bonusGainsAdded(const std::string& gain) {}
  virtual void feverStarted(const FeverStart& fever) {}
  // Every frame while a fever lasts.
  virtual void feverFrame() {}
  virtual void feverEnded() {}
};

}  // namespace pairora
