#include "engine/skeleton/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/asset/TextureAtlas.h"
#include "engine/core/Log.h"

namespace eng::skeleton {

Armature::Armature(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                   const asset::TextureAtlas* atlas)
    : data_(std::move(data)), armature_(&armature) {
  setName(armature.name);
  slotImages_.resize(armature.slots.size());
  for (std::size_t i = 0; i < armature.slots.size(); ++i) {
    const SlotData& slot = armature.slots[i];
    if (!slot.display) continue;
    TexturePtr texture = atlas ? atlas->getTexture(slot.display->texture) : nullptr;
    if (!texture) {
      eng::log::warn("skeleton '" + armature.name + "': slot '" + slot.name + "' has no picture '" +
                     slot.display->texture + "'");
      continue;
    }
    auto image = std::make_shared<Image>(texture);
    image->setName(slot.name);
    image->setPivot(static_cast<float>(slot.display->pivotX),
                    static_cast<float>(slot.display->pivotY));
    image->setTouchable(false);
    slotImages_[i] = image;
    addChild(image);
  }
  applyPose();
}

Armature::~Armature() = default;

std::vector<std::string> Armature::animationNames() const {
  std::vector<std::string> out;
  for (const auto& a : armature_->animations) out.push_back(a.name);
  return out;
}

bool Armature::play(const std::string& name, int loops) {
  const AnimationData* anim = armature_->animation(name);
  if (!anim) {
    eng::log::warn("skeleton '" + armature_->name + "' has no animation '" + name + "'");
    return false;
  }
  animation_ = anim;
  loops_ = loops < 0 ? anim->loop : loops;
  position_ = 0;
  playing_ = true;
  complete_ = false;
  applyPose();
  return true;
}

void Armature::stop() { playing_ = false; }

const std::string& Armature::currentAnimation() const {
  static const std::string none;
  return animation_ ? animation_->name : none;
}

double Armature::currentFrame() const {
  if (!animation_) return 0;
  const double d = animation_->duration;
  if (d <= 0) return 0;
  if (complete_) return d;
  return std::fmod(position_, d);
}

void Armature::reportLabels(double from, double to, bool includeEnd,
                            std::vector<std::string>& out) const {
  // Labels sit at k * duration + frame for every play k; report those in [from, to).
  const double d = animation_->duration;
  if (animation_->labels.empty()) return;
  if (d <= 0) {
    if (from == 0)
      for (const auto& l : animation_->labels) out.push_back(l.name);
    return;
  }
  const double firstPlay = std::floor(from / d);
  double lastPlay = std::floor(to / d);
  if (loops_ > 0) lastPlay = std::min(lastPlay, static_cast<double>(loops_) - 1);
  if (!(lastPlay >= firstPlay)) return;
  // A step that passes a great many plays (a very short animation, a long pause) reports the
  // labels of its last plays only: every play would mean an unbounded loop.
  constexpr int kMaxPlays = 64;
  const double start = std::max(firstPlay, lastPlay - (kMaxPlays - 1));
  for (int i = 0; i < kMaxPlays && start + i <= lastPlay; ++i) {
    const double k = start + i;
    for (const auto& l : animation_->labels) {
      const double at = k * d + l.frame;
      if (at >= from && (at < to || (includeEnd && at == to))) out.push_back(l.name);
    }
  }
}

void Armature::advanceTime(double dt) {
  if (!playing_ || !animation_ || isDisposed()) return;
  const double from = position_;
  double to = position_ + dt * timeScale_ * data_->frameRate;
  const double d = animation_->duration;
  bool finished = false;
  if (loops_ > 0) {
    const double end = d * loops_;
    if (to >= end) {
      to = end;
      finished = true;
    }
  }
  std::vector<std::string> labels;
  if (to > from || finished) reportLabels(from, to, finished, labels);
  position_ = to;
  if (finished) {
    playing_ = false;
    complete_ = true;
  }
  applyPose();

  // Callbacks last: they may stop, replay or dispose this armature.
  auto self = weak_from_this().lock();  // alive to the end, even if a callback drops it
  for (const auto& name : labels) {
    if (isDisposed()) return;
    if (onLabel_) {
      auto fn = onLabel_;
      fn(name);
    }
  }
  if (finished && !isDisposed() && onComplete_) {
    auto fn = onComplete_;
    fn();
  }
}

Matrix Armature::boneMatrix(const std::string& bone) const {
  const int i = armature_->boneIndex(bone);
  return i < 0 ? Matrix() : pose_.world[static_cast<std::size_t>(i)];
}

Point Armature::bonePosition(const std::string& bone) const {
  const Matrix m = boneMatrix(bone);
  return {m.tx, m.ty};
}

ImagePtr Armature::slotImage(const std::string& slot) const {
  const int i = armature_->slotIndex(slot);
  return i < 0 ? nullptr : slotImages_[static_cast<std::size_t>(i)];
}

void Armature::applyPose() {
  computePose(*armature_, animation_, currentFrame(), pose_);
  for (std::size_t i = 0; i < slotImages_.size(); ++i) {
    const ImagePtr& image = slotImages_[i];
    if (!image) continue;
    const SlotData& slot = armature_->slots[i];
    const Matrix& world = pose_.world[static_cast<std::size_t>(slot.bone)];
    // The picture's pivot sits on the display offset in bone space. The display object has no
    // skew, so the world matrix is taken as rotation and scale (a skew is dropped).
    const Point at = world.transformPoint(static_cast<float>(slot.display->x),
                                          static_cast<float>(slot.display->y));
    const float sx = std::hypot(world.a, world.b);
    const float rotation = std::atan2(world.b, world.a);
    const float sy = sx > 0 ? world.determinant() / sx : std::hypot(world.c, world.d);
    image->setPosition(at.x, at.y);
    image->setRotation(rotation);
    image->setScaleX(sx);
    image->setScaleY(sy);
    image->setAlpha(static_cast<float>(pose_.alpha[i]));
  }
}

void Armature::dispose() {
  playing_ = false;
  onLabel_ = nullptr;
  onComplete_ = nullptr;
  slotImages_.clear();
  Sprite::dispose();
}

}  // namespace eng::skeleton
