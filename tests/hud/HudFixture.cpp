#include "HudFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/manager/UIManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Viewport.h"

namespace hud {
namespace {

std::filesystem::path currentPackage;

}  // namespace

void writeAtlas(const std::string& atlas, const std::vector<Picture>& pictures) {
  // Pictures side by side, each filled opaque in a colour of its own.
  int width = 1, height = 1;
  for (const Picture& p : pictures) {
    width += p.width + 2;
    height = std::max(height, p.height);
  }
  stbi_write_png_compression_level = 1;  // test pictures: speed over size
  std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4, 0);
  std::string xml = "<TextureAtlas imagePath=\"" + atlas + ".png\">\n";
  int x = 0;
  unsigned char shade = 40;
  for (const Picture& p : pictures) {
    for (int py = 0; py < p.height; ++py)
      for (int px = x; px < x + p.width; ++px) {
        unsigned char* at = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
        at[0] = shade, at[1] = 255 - shade, at[2] = 128, at[3] = 255;
      }
    xml += "  <SubTexture name=\"" + p.name + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" width=\"" + std::to_string(p.width) + "\" height=\"" +
           std::to_string(p.height) + "\"/>\n";
    x += p.width + 2;
    shade = static_cast<unsigned char>(shade + 37);
  }
  xml += "</TextureAtlas>\n";
  const auto dir = currentPackage / "png";
  std::filesystem::create_directories(dir);
  stbi_write_png((dir / (atlas + ".png")).string().c_str(), width, height, 4, rgba.data(),
                 width * 4);
  std::ofstream(dir / (atlas + ".xml")) << xml;
}

const std::vector<Picture>& gameNewPictures() {
  static const std::vector<Picture> pictures = {
      {"coinGageIcon.png", 48, 48}, {"feverGray.png", 220, 48}, {"feverColor.png", 220, 48}};
  return pictures;
}

const std::vector<Picture>& popUpWindowPictures() {
  static const std::vector<Picture> pictures = {{"confirmWindowHeaderLeft.png", 48, 68},
                                                {"confirmWindowHeaderMid.png", 32, 68},
                                                {"confirmWindowHeaderRight.png", 48, 68},
                                                {"confirmWindowHeaderLabel.png", 240, 58},
                                                {"yesBtn", 220, 84},
                                                {"noBtn", 220, 84},
                                                {"okBtn", 220, 84},
                                                {"closeBtn", 58, 58}};
  return pictures;
}

const std::vector<Picture>& pauseWindowPictures() {
  static const std::vector<Picture> pictures = {{"pauseWindowBack", 640, 430},
                                                {"pauseWindowResumeBtn", 492, 92},
                                                {"pauseWindowMainBtn", 492, 92}};
  return pictures;
}

const std::vector<Picture>& defaultAssetPictures() {
  static const std::vector<Picture> pictures = {
      {"ok_btn", 200, 84}, {"yes_btn", 180, 84}, {"no_btn", 180, 84}};
  return pictures;
}

// One package for the whole run: writing the pictures is the slow part of a test.
struct SharedPackage {
  SharedPackage() {
    dir = std::filesystem::temp_directory_path() / ("pairora-hud-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    currentPackage = dir;
    writeAtlas("game_new", gameNewPictures());
    writeAtlas("popUpWindow", popUpWindowPictures());
    writeAtlas("pauseWindow_2", pauseWindowPictures());
    writeAtlas("default_asset", defaultAssetPictures());
  }
  ~SharedPackage() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

void HudTest::SetUp() {
  static SharedPackage package;
  packageDir = package.dir;
  eng::package::setRoot(packageDir);

  eng::tweens().killAll();
  pairora::EventManager::current().removeAllTarget();
  pairora::Viewport::set(1280, 720);
  stage = std::make_shared<eng::Stage>(1280, 720);
}

void HudTest::TearDown() {
  pairora::UIManager::current().reset();
  pairora::GameAssetManager::current().defaultAsset().dispose();
  stage->removeChildren(0, -1, true);
  eng::tweens().killAll();
  for (int i = 0; i < 3; ++i) eng::asset::pumpLoads();
  eng::package::setRoot({});
}

void HudTest::frame(double dt) {
  eng::asset::pumpLoads();
  eng::tweens().advance(dt);
  eng::timers().advance(dt);
}

void HudTest::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) frame(dt);
}

void HudTest::load(pairora::AssetHelper& helper, const std::vector<std::string>& files) {
  bool done = false;
  helper.loadAssets([&] { done = true; }, files);
  for (int i = 0; i < 10 && !done; ++i) frame();
  ASSERT_TRUE(done);
}

void HudTest::tap(float x, float y) {
  stage->processTouch(1, eng::TouchPhase::Began, x, y);
  stage->processTouch(1, eng::TouchPhase::Ended, x, y);
}

void HudTest::tapOn(const eng::DisplayObject& object) {
  const eng::Rect bounds = object.getBounds(nullptr);
  tap(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

eng::DisplayObject* HudTest::hitAt(float x, float y) { return stage->hitTest(eng::Point(x, y)); }

}  // namespace hud
