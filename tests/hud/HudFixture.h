#pragma once
// What the gauge and window tests share: a throw-away package holding atlases with the names
// and sizes of the real ones, a stage, and frames on the virtual clock (loads, tweens, timers).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Stage.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace hud {

struct Picture {
  std::string name;
  int width;
  int height;
};

// Writes /png/<atlas>.png and its descriptor into the current test package.
void writeAtlas(const std::string& atlas, const std::vector<Picture>& pictures);

// The pictures the game code asks for, per atlas, at their catalogue sizes.
const std::vector<Picture>& gameNewPictures();
const std::vector<Picture>& popUpWindowPictures();
const std::vector<Picture>& pauseWindowPictures();
const std::vector<Picture>& defaultAssetPictures();

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of dt seconds: pending loads, then tweens and timers.
  void frame(double dt = 0);
  // Several frames of dt seconds each.
  void frames(int n, double dt);
  // Loads atlases into helper and runs frames until they are in.
  void load(pairora::AssetHelper& helper, const std::vector<std::string>& files);
  // A finger down and up at stage pixels.
  void tap(float x, float y);
  // A tap on the centre of an object's bounds on the stage.
  void tapOn(const eng::DisplayObject& object);
  // What a touch beginning at stage pixels would land on.
  eng::DisplayObject* hitAt(float x, float y);

  std::shared_ptr<eng::Stage> stage;
  std::filesystem::path packageDir;
};

}  // namespace hud
