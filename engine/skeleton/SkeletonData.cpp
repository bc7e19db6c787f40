#include "engine/skeleton/SkeletonData.h"

namespace eng::skeleton {
namespace {

template <class List>
int indexByName(const List& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

int ArmatureData::boneIndex(const std::string& bone) const { return indexByName(bones, bone); }
int ArmatureData::slotIndex(const std::string& slot) const { return indexByName(slots, slot); }

const AnimationData* ArmatureData::animation(const std::string& animationName) const {
  const int i = indexByName(animations, animationName);
  return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}

const ArmatureData* SkeletonData::armature(const std::string& armatureName) const {
  const int i = indexByName(armatures, armatureName);
  return i < 0 ? nullptr : &armatures[static_cast<std::size_t>(i)];
}

}  // namespace eng::skeleton
