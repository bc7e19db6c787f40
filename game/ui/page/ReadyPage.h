#pragma once
// The ready page (lobby). Until the lobby is built it is the way back into a guest game: the
// lobby sky and the start button. The back key returns to the title page.
#include "game/toolkit/Page.h"
#include "game/ui/page/InterimEntry.h"

namespace pairora {

class ReadyPage : public Page {
 public:
  static constexpr const char* ATLAS = "ready_2.png";

  ReadyPage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  void close() override;

  // Redraws the ruby and coin gauges and the hearts panel from the player record.
  virtual void refreshGages() {}

  // When true, the page opens with its preparation panel (the bonus game returns this way).
  bool isPreparePanelOpened() const { return isPreparePanelOpened_; }
  void setPreparePanelOpened(bool opened) { isPreparePanelOpened_ = opened; }

 protected:
  void addedToStage() override;
  void onKeyDown(eng::KeyboardEvent& event) override;

 private:
  InterimEntry entry_;
  bool isPreparePanelOpened_ = false;
};

}  // namespace pairora
