#pragma once
// The player's hearts in the lobby's top bar: one icon per heart up to the refillable count
// (grey for hearts not there), a box with the time to the next refilled heart (or "MAX", or "+"
// and the hearts above the refillable count) and a charge button that opens the heart shop. It
// redraws on every second of the game clock while on the stage.
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/core/object/ITickable.h"
#include "game/toolkit/Panel.h"

namespace pairora {

struct LobbyServices;

class HeartPanel : public Panel, public ITickable {
 public:
  static constexpr int WIDTH = 512;
  static constexpr int HEIGHT = 36;
  static constexpr float HEART_SCALE = 0.9f;
  static constexpr float FIRST_HEART = 19;
  static constexpr float HEART_GAP = 52;
  static constexpr float BOX_X = 260;
  static constexpr int BOX_WIDTH = 120;
  static constexpr float CHARGE_X = 380;

  // services outlives the panel.
  explicit HeartPanel(const LobbyServices& services);

  // Redraws now.
  void refresh();
  void tick() override { refresh(); }

  // What is drawn: coloured and grey hearts, the box's text.
  int fullHearts() const { return full_; }
  int emptyHearts() const { return int(hearts_.size()) - full_; }
  std::string timeText() const { return timeText_ ? timeText_->text() : ""; }
  const eng::ButtonPtr& chargeButton() const { return chargeButton_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  const LobbyServices& services_;
  eng::TexturePtr heart_, greyHeart_, box_;
  std::vector<eng::ImagePtr> hearts_;
  eng::TextFieldPtr timeText_;
  eng::ButtonPtr chargeButton_;
  int full_ = 0;
  eng::Connection ticking_;
};

}  // namespace pairora
