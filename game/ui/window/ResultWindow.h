#pragma once
// What the two result windows share (the card game's, and the bonus game's that adds its score):
// a white panel of 720 × 640 showing a game result (the score, the best and season scores from
// before the game, the experience and coins it pays, each grouped by thousands and followed by
// what the player's character added, and a line naming the character and its effects) and the
// OK that saves it.
//
// OK shows the progress window and confirms the result (GameResult::confirm). Once saved, the
// progress window closes and the result continues to the level-up window when the level rose,
// then to what the window was made with. A failed save closes the progress window and tells the
// player (an alert over this window); OK then confirms again, and nothing is paid twice.
#include <functional>
#include <memory>
#include <string>

#include "engine/text/TextField.h"
#include "game/play/GameResult.h"
#include "game/ui/window/Window.h"

namespace pairora {

class ResultWindow : public Window {
 public:
  static constexpr int WIDTH = 720;
  static constexpr int HEIGHT = 640;
  static constexpr int BUTTON_Y = 570;

  const std::shared_ptr<GameResult>& result() const { return result_; }
  // "Rapa Lv.5 · Bonus score : +4%": the character, its level and its effects as its card writes
  // them; empty without a character.
  static std::string bonusLine(const CharacterBonus& bonus);
  // The OK button while the window is on the stage.
  const eng::ButtonPtr& okButton() const { return okButton_; }

 protected:
  ResultWindow(std::shared_ptr<GameResult> result, std::function<void()> next);

  // Draws the panel and the result's values, and the OK button centred at (okX, BUTTON_Y).
  void build(float okX);
  // OK: confirms under the progress window, then goes on (see the header).
  void confirm();
  // Runs as OK starts a confirmation.
  virtual void confirming() {}
  void removedFromStage() override;

 private:
  eng::TextFieldPtr text(float x, float y, float w, float h, const std::string& value,
                         const std::string& font, float size, std::uint32_t color,
                         eng::HAlign align);

  std::shared_ptr<GameResult> result_;
  std::function<void()> next_;
  eng::ButtonPtr okButton_;
};

}  // namespace pairora
