#pragma once
// A built skeleton: a display object (a Sprite holding one Image per slot, back to front) whose
// bones are posed by its animations. Add it to the display list to show it and to the skeleton
// clock (SkeletonClock.h) to animate it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/display/Sprite.h"
#include "engine/skeleton/Pose.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng::asset {
class TextureAtlas;
}

namespace eng::skeleton {

class Armature : public Sprite, public IAnimatable {
 public:
  // The armature `armature` of `data` (which it keeps alive) with its slot pictures taken from
  // `atlas` (null: no pictures). A picture missing from the atlas leaves its slot empty.
  Armature(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
           const asset::TextureAtlas* atlas);
  ~Armature() override;

  const std::string& armatureName() const { return armature_->name; }
  std::vector<std::string> animationNames() const;
  bool hasAnimation(const std::string& name) const { return armature_->animation(name) != nullptr; }

  // Starts an animation from its first frame. loops: -1 the animation's own count, 0 forever,
  // n that many plays. False (nothing changes) when the armature has no such animation.
  bool play(const std::string& name, int loops = -1);
  // Stops advancing; the pose stays.
  void stop();
  bool isPlaying() const { return playing_; }
  // A counted play has ended on its last frame.
  bool isComplete() const { return complete_; }
  const std::string& currentAnimation() const;
  // The frame within the current play (0 to the animation's duration).
  double currentFrame() const;

  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Called for every label playback passes, and once when a counted play completes.
  void setOnLabel(std::function<void(const std::string&)> fn) { onLabel_ = std::move(fn); }
  void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

  // Bones, in the armature's own space (before this object's transform).
  int boneIndex(const std::string& bone) const { return armature_->boneIndex(bone); }
  // The bone's world transform, identity for an unknown bone.
  Matrix boneMatrix(const std::string& bone) const;
  // The bone's origin.
  Point bonePosition(const std::string& bone) const;
  // The slot's picture, or null (unknown slot, no display, or picture missing).
  ImagePtr slotImage(const std::string& slot) const;

  // Skeleton clock: dt in seconds.
  void advanceTime(double dt) override;
  bool animationDone() const override { return isDisposed(); }
  void dispose() override;

 private:
  void applyPose();
  void reportLabels(double from, double to, bool includeEnd, std::vector<std::string>& out) const;

  std::shared_ptr<const SkeletonData> data_;
  const ArmatureData* armature_;
  const AnimationData* animation_ = nullptr;
  std::vector<ImagePtr> slotImages_;  // per slot (null when it draws nothing)
  Pose pose_;
  double position_ = 0;  // frames played since play(), across loops
  int loops_ = 0;        // 0: forever
  bool playing_ = false;
  bool complete_ = false;
  double timeScale_ = 1;
  std::function<void(const std::string&)> onLabel_;
  std::function<void()> onComplete_;
};

using ArmaturePtr = std::shared_ptr<Armature>;

}  // namespace eng::skeleton
