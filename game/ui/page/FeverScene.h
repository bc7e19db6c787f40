#pragma once
// The skies behind the card game and the look of a fever: the day sky plays while no fever
// shows; during a fever the night sky runs ten times as fast, a star falls every other frame
// and the night sky flickers brighter with every other star. The stars' pictures are kept for
// the stars that follow, so a fever frame allocates nothing.
//
// The scene covers its page (same design and screen size, at the page's origin), so the skies
// are placed as on the page itself and the stars fall in the page's own pixels.
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/ColorMatrixFilter.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Armature.h"
#include "game/toolkit/Container.h"

namespace pairora {

class AssetHelper;

class FeverScene : public Container {
 public:
  static constexpr float BACKGROUND_SCALE = 1.35f;
  static constexpr double FEVER_BACKGROUND_SPEED = 10;
  static constexpr double BRIGHTNESS = 0.25;

  // Builds both skies from the shared background skeletons and registers them with the
  // skeleton clock; the stars come from `assets` (the page's atlas).
  FeverScene(int gameWidth, int gameHeight, int parentWidth, int parentHeight,
             const AssetHelper* assets);
  ~FeverScene() override;

  // A fever begins; `fresh` when no fever showed before (the night sky comes, the frames count
  // from the start).
  void startFever(bool fresh);
  // One frame of the fever: a star every other frame, the flicker with every other star.
  void feverFrame();
  // The day sky comes back, the stars go, the flicker stops.
  void endFever();
  // Stops the sky that shows, or lets it go on at its speed.
  void pause(bool paused);
  // Takes the skies off the skeleton clock and frees the brightened pictures; the scene shows
  // nothing afterwards.
  void close();

  const eng::skeleton::ArmaturePtr& normalBackground() const { return normalBg_; }
  const eng::skeleton::ArmaturePtr& feverBackground() const { return feverBg_; }
  // The stars fall in this layer.
  const std::shared_ptr<eng::Sprite>& effectLayer() const { return effectLayer_; }
  const eng::ColorMatrixFilterPtr& brightnessFilter() const { return brightness_; }
  // The night sky shows brightened.
  bool brightnessOn() const { return brightOn_; }

 private:
  void buildSkies();
  void prepareBrightSky();
  void showFeverSky(bool fever);
  void addStar();
  void startStarClock();
  void moveStars();
  void setBrightness(bool on);

  eng::ColorMatrixFilterPtr brightness_;
  eng::skeleton::ArmaturePtr normalBg_;
  eng::skeleton::ArmaturePtr feverBg_;
  std::shared_ptr<eng::Sprite> effectLayer_;
  eng::TexturePtr starTexture_;
  long long feverFrames_ = 0;
  // The night sky's pictures with their brightened twins (made once per game through the
  // brightness filter's matrix); the flicker swaps them, which costs nothing per frame.
  struct BrightPart {
    eng::ImagePtr image;
    eng::TexturePtr normal;
    eng::TexturePtr bright;
  };
  std::vector<BrightPart> brightParts_;
  bool brightOn_ = false;
  // A falling star: its picture, kept for a later star once it has fallen, and its fall.
  struct Star {
    eng::ImagePtr image;
    double fromX = 0, toX = 0, toY = 0;
    double fallen = 0;  // seconds of its fall so far
    double bornAt = 0;  // the tween clock's time when it appeared: it moves from the next frame on
    bool falling = false;
  };
  std::vector<Star> stars_;
  // Moves the stars while a fever shows: a tween of its own, so stars stop with every tween.
  eng::TweenPtr starClock_;
  double starClockTime_ = 0;
  // The star clock; it ends with the scene.
  eng::TweenGroup tweens_;
};

}  // namespace pairora
