#include "game/ui/page/FeverScene.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string>

#include "engine/asset/PictureCache.h"
#include "engine/core/Random.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"

namespace pairora {
namespace {

constexpr double STAR_FALL = 0.25;
constexpr double STAR_SHIFT = 300;  // design units to the left
constexpr int STAR_X_STEP = 40;

// The brightened twin of a night sky picture, made pixel by pixel once and kept across games
// (the shared picture cache): the sky's pictures are cut from one atlas, by name and place.
eng::TexturePtr brightened(const eng::Texture& normal, const std::array<float, 20>& matrix) {
  const eng::Rect& r = normal.region();
  std::string key = "bright " + normal.name() + " " + std::to_string(r.x) + "," +
                    std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height);
  for (float v : matrix) key += " " + std::to_string(v);
  return eng::asset::PictureCache::shared().made(
      key, [&] { return DisplayObjectHelper::makeColorMatrixTexture(normal, matrix, " bright"); });
}

}  // namespace

FeverScene::FeverScene(int gameWidth, int gameHeight, int parentWidth, int parentHeight,
                       const AssetHelper* assets)
    : Container(gameWidth, gameHeight, parentWidth, parentHeight) {
  setName("feverScene");
  brightness_ = std::make_shared<eng::ColorMatrixFilter>();
  brightness_->adjustBrightness(static_cast<float>(BRIGHTNESS));
  // Looked up once: a fever adds a star every other frame.
  starTexture_ = assets ? assets->getTexture("bigStar") : nullptr;
  buildSkies();
  effectLayer_ = addChild(std::make_shared<eng::Sprite>());
  effectLayer_->setTouchable(false);
  effectLayer_->setName("effectLayer");
}

FeverScene::~FeverScene() { close(); }

void FeverScene::buildSkies() {
  auto& factory = GameAssetManager::current().bgSkeletonHelper().factory();
  normalBg_ = factory.buildArmature("bg");
  feverBg_ = factory.buildArmature("night_bg");
  for (const auto& bg : {normalBg_, feverBg_}) {
    if (!bg) continue;
    add(bg, -640, -480, "center", "center");
    bg->setScale(bg->scaleX() * BACKGROUND_SCALE);
    eng::skeleton::clock().add(bg);
  }
  // The night sky (soft gradients, running ten times as fast) is drawn without filtering when
  // scaled: a filtered, scaled copy of the whole screen is the dearest draw of a software
  // renderer, and a fever frame has the most to draw.
  if (feverBg_) {
    for (const auto& part : feverBg_->children())
      if (auto image = std::dynamic_pointer_cast<eng::Image>(part)) image->setSmoothing(false);
  }
  if (normalBg_) {
    normalBg_->setName("normalBackground");
    normalBg_->play("0");
  }
  prepareBrightSky();
  if (feverBg_) {
    feverBg_->setName("feverBackground");
    feverBg_->setTimeScale(FEVER_BACKGROUND_SPEED);
    feverBg_->setVisible(false);
  }
}

void FeverScene::prepareBrightSky() {
  brightParts_.clear();
  if (!feverBg_ || !brightness_) return;
  std::map<const eng::Texture*, eng::TexturePtr> made;
  for (const auto& part : feverBg_->children()) {
    auto image = std::dynamic_pointer_cast<eng::Image>(part);
    if (!image || !image->texture()) continue;
    const eng::TexturePtr& normal = image->texture();
    eng::TexturePtr& bright = made[normal.get()];
    if (!bright) bright = brightened(*normal, brightness_->matrix());
    brightParts_.push_back({image, normal, bright});
  }
}

void FeverScene::showFeverSky(bool fever) {
  if (normalBg_) {
    if (fever) {
      normalBg_->stop();
    } else {
      normalBg_->play("0");
    }
    normalBg_->setVisible(!fever);
  }
  if (feverBg_) {
    if (fever) {
      feverBg_->play("0");
    } else {
      feverBg_->stop();
    }
    feverBg_->setVisible(fever);
  }
}

void FeverScene::startFever(bool fresh) {
  if (!fresh) return;
  feverFrames_ = 0;
  showFeverSky(true);
  startStarClock();
}

void FeverScene::feverFrame() {
  // A star every other frame; the sky brightens with every other star.
  if (++feverFrames_ % 2 != 0) return;
  addStar();
  setBrightness(feverFrames_ % 4 == 0);
}

void FeverScene::addStar() {
  if (!effectLayer_) return;
  if (!starClock_ || !starClock_->active()) startStarClock();
  auto free = std::find_if(stars_.begin(), stars_.end(), [](const Star& s) { return !s.falling; });
  if (free == stars_.end()) {
    Star made;
    made.image = std::make_shared<eng::Image>(starTexture_);
    made.image->setTouchable(false);
    stars_.push_back(std::move(made));
    free = std::prev(stars_.end());
  }
  Star& star = *free;
  const int columns = static_cast<int>(1.5 * GameConfig::GAME_WIDTH) / STAR_X_STEP;
  const float x = static_cast<float>(STAR_X_STEP * static_cast<int>(columns * eng::random()));
  star.fromX = x;
  star.toX = static_cast<double>(x) - STAR_SHIFT * scale();
  star.toY = 0.6 * parentHeight();
  star.fallen = 0;
  star.bornAt = eng::tweens().time();
  star.falling = true;
  star.image->setPosition(x, 0);
  effectLayer_->addChild(star.image);
}

void FeverScene::startStarClock() {
  if (starClock_) starClock_->kill();
  starClockTime_ = 0;
  starClock_ = tweens_.to(this, std::numeric_limits<double>::max());
  starClock_->ease(eng::ease::linear).onUpdate([this] { moveStars(); });
}

void FeverScene::moveStars() {
  const double now = starClock_->time();
  const double dt = now - starClockTime_;
  starClockTime_ = now;
  const double frame = eng::tweens().time();
  for (Star& star : stars_) {
    // A star that appeared during this frame starts falling with the next one.
    if (!star.falling || star.bornAt == frame) continue;
    star.fallen += dt;
    if (star.fallen + 1e-9 >= STAR_FALL) {
      star.falling = false;
      star.image->removeFromParent();
      continue;
    }
    const double k = star.fallen / STAR_FALL;
    star.image->setPosition(static_cast<float>(star.fromX + (star.toX - star.fromX) * k),
                            static_cast<float>(star.toY * k));
  }
}

void FeverScene::endFever() {
  showFeverSky(false);
  if (starClock_) starClock_->kill();
  starClock_.reset();
  for (Star& star : stars_) {
    if (star.falling) star.image->removeFromParent();
    star.falling = false;
  }
  setBrightness(false);
}

void FeverScene::setBrightness(bool on) {
  if (on == brightOn_) return;
  brightOn_ = on;
  for (const auto& part : brightParts_) part.image->setTexture(on ? part.bright : part.normal);
}

void FeverScene::pause(bool paused) {
  const eng::skeleton::ArmaturePtr& showing =
      (feverBg_ && feverBg_->visible()) ? feverBg_ : normalBg_;
  if (!showing) return;
  if (paused) {
    showing->setTimeScale(0);
  } else {
    showing->setTimeScale(showing == feverBg_ ? FEVER_BACKGROUND_SPEED : 1);
  }
}

void FeverScene::close() {
  tweens_.clear();
  starClock_.reset();
  stars_.clear();
  setBrightness(false);
  for (const auto& part : brightParts_) part.bright->dispose();
  brightParts_.clear();
  if (brightness_) brightness_->dispose();
  brightness_.reset();
  for (const auto& bg : {normalBg_, feverBg_})
    if (bg) eng::skeleton::clock().remove(bg.get());
  starTexture_.reset();
}

}  // namespace pairora
