#pragma once
// Skeleton packages: our skeleton XML (armatures, bones, slots, animations) plus a texture atlas.
#include <string>
#include <vector>

#include "core/Atlas.h"

namespace gen {

struct Bone {
  std::string name, parent;
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct Slot {
  std::string name, bone;
  int z = 0;
  std::string texture;
  double pivotX = 0, pivotY = 0, x = 0, y = 0;
};

// One keyframe; offsets from the rest transform (bones) or an alpha (slots).
struct Key {
  int duration = 0;
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
  bool tween = true;
  double ease = 0;
};

struct Timeline {
  std::string bone, slot;  // exactly one is set
  std::vector<Key> keys;
};

struct Label {
  int frame = 0;
  std::string name;
};

struct Animation {
  std::string name;
  int duration = 0;
  int loop = 0;  // 0: forever
  std::vector<Timeline> timelines;
  std::vector<Label> labels;
};

struct Armature {
  std::string name;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<Animation> animations;

  Bone& bone(const std::string& name, const std::string& parent = "root", double x = 0,
             double y = 0);
  Slot& slot(const std::string& name, const std::string& bone, const std::string& texture,
             double pivotX, double pivotY, double x = 0, double y = 0);
};

struct Skeleton {
  std::string name;
  int frameRate = 30;
  std::vector<Armature> armatures;
};

// Checks the references (bones, parents, textures, durations) and returns the XML text.
std::string skeletonXml(const Skeleton& sk, const Atlas& textures);

// Writes png/NAME.png, png/NAME_skeleton.xml and png/NAME_texture.xml.
void writeSkeletonPackage(Package& pkg, const Skeleton& sk, const Atlas& textures);

}  // namespace gen
