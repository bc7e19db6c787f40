#pragma once
// The data of a skeleton package: armatures with their bones, slots and animations, as read
// from the skeleton XML (see README.md). Plain records; the runtime (Armature) poses them.
#include <optional>
#include <string>
#include <vector>

namespace eng::skeleton {

// A transform in the skeleton's own space: pixels (y down), degrees clockwise.
struct Transform {
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  bool operator==(const Transform&) const = default;
};

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone, -1 for a root
  Transform rest;   // relative to the parent
};

struct DisplayData {
  std::string texture;            // a sub-texture of the package's atlas
  double pivotX = 0, pivotY = 0;  // the picture's point that sits on the bone origin
  double x = 0, y = 0;            // extra offset in bone space
};

struct SlotData {
  std::string name;
  int bone = 0;
  double z = 0;
  std::optional<DisplayData> display;
};

struct BoneFrame {
  double duration = 0;  // frames
  Transform offset;     // x, y, rotation added to the rest; scales multiplied
  bool tween = false;
  double ease = 0;  // -1..1: negative eases in, positive eases out
};

struct SlotFrame {
  double duration = 0;
  double alpha = 1;
  bool tween = false;
  double ease = 0;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<BoneFrame> frames;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<SlotFrame> frames;
};

struct FrameLabel {
  double frame = 0;
  std::string name;
};

struct AnimationData {
  std::string name;
  double duration = 0;  // frames
  int loop = 0;         // 0: forever; n: n plays, then it stops on the last frame
  std::vector<BoneTimeline> boneTimelines;
  std::vector<SlotTimeline> slotTimelines;
  std::vector<FrameLabel> labels;  // in frame order
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // back to front (by z, then document order)
  std::vector<AnimationData> animations;

  int boneIndex(const std::string& bone) const;
  int slotIndex(const std::string& slot) const;
  const AnimationData* animation(const std::string& name) const;
};

struct SkeletonData {
  std::string name;
  double frameRate = 30;
  int version = 1;
  std::vector<ArmatureData> armatures;

  const ArmatureData* armature(const std::string& name) const;
};

}  // namespace eng::skeleton
