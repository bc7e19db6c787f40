// The skeleton XML of a package: parsed, then every armature built and every animation played
// through, with its bones read.
#include <memory>
#include <span>
#include <string>

#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonXml.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto parsed = eng::skeleton::parseSkeletonXml(std::span<const std::uint8_t>(data, size), &why);
  FUZZ_CHECK(parsed.has_value() || !why.empty());
  if (!parsed) return 0;

  const auto skeleton = std::make_shared<const eng::skeleton::SkeletonData>(std::move(*parsed));
  for (const auto& armatureData : skeleton->armatures) {
    auto armature = std::make_shared<eng::skeleton::Armature>(skeleton, armatureData, nullptr);
    armature->setOnLabel([](const std::string&) {});
    armature->setOnComplete([] {});
    for (const std::string& name : armature->animationNames()) {
      for (int loops : {-1, 1, 0}) {
        if (!armature->play(name, loops)) continue;
        for (double dt : {0.0, 1.0 / 60, 0.5, 3.0, 1e6}) armature->advanceTime(dt);
      }
    }
    for (const auto& bone : armatureData.bones) {
      (void)armature->boneMatrix(bone.name);
      (void)armature->bonePosition(bone.name);
    }
    for (const auto& slot : armatureData.slots) (void)armature->slotImage(slot.name);
    armature->dispose();
  }
  return 0;
}
