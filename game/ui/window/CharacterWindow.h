#pragma once
// The character window: one card per character in a horizontal scroller. The player looks
// through them, selects an owned character to play and buys, at once, one whose unlock level is
// reached. A purchase is saved at once (with the progress window up); the choice is saved when
// the window closes, and only when it differs from the character playing when the window
// opened. Closing then has the lobby's character panel show the character now playing and takes
// the window off at once, without the backdrop's fade.
#include <memory>

#include "game/toolkit/Scroller.h"
#include "game/ui/window/CharacterSymbol.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class CharacterWindow : public Window {
 public:
  static constexpr int SCROLLER_Y = 70;
  static constexpr int CARD_WIDTH = 300;
  static constexpr int CARD_MARGIN = 120;  // the card is this much lower than the window
  static constexpr int GAP = 20;

  CharacterWindow(int newWidth, int newHeight);
  ~CharacterWindow() override;

  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }

  const ScrollerPtr& scroller() const { return scroller_; }
  // The player's character when the window was shown; closing saves only when it changed.
  int previousCharacter() const { return previousCharacter_; }
  // Saves a changed choice first (without a progress window), then finishes.
  void close() override;
  // Whether closing waits for the save of the choice.
  bool finishing() const { return finishing_; }

  // What the cards' buttons do.
  void select(CharacterSymbol& card);
  void buy(CharacterSymbol& card);

 protected:
  void show() override;
  void removedFromStage() override;

 private:
  void finish();

  WindowServices services_;
  ScrollerPtr scroller_;
  int previousCharacter_ = 0;
  bool finishing_ = false;
};

using CharacterWindowPtr = std::shared_ptr<CharacterWindow>;

}  // namespace pairora
