#pragma once
// Announces a new player level and pays its reward (LevelUpReward: one ruby, the hearts filled
// up to five) once per window, as it is first shown. The record is saved at once; OK shows only
// when that save has completed and then continues with nextFunc (the ready page). A save that
// fails is told in an alert, and OK shows: pressing it saves again (under the progress window)
// before going on, so the reward is never paid twice and never lost unsaved.
#include <functional>
#include <memory>

#include "game/play/LevelUpReward.h"
#include "game/ui/window/Window.h"

namespace pairora {

class LevelUpWindow : public Window {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 560;

  LevelUpWindow(std::shared_ptr<LevelUpReward> reward, std::function<void()> nextFunc);

  const std::shared_ptr<LevelUpReward>& reward() const { return reward_; }
  // The OK button while the window is on the stage.
  const eng::ButtonPtr& yesBtn() const { return yesBtn_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  // Saves the reward; with `thenNext` (OK after a failed save) under the progress window and
  // going on once saved.
  void save(bool thenNext);
  void failed();

  std::shared_ptr<LevelUpReward> reward_;
  std::function<void()> nextFunc_;
  eng::ButtonPtr yesBtn_;
};

}  // namespace pairora
