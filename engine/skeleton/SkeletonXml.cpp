#include "engine/skeleton/SkeletonXml.h"

#include <algorithm>
#include <limits>
#include <pugixml.hpp>
#include <set>

#include "engine/asset/XmlNumber.h"

namespace eng::skeleton {
namespace {

struct Failure {
  std::string why;
};

double number(const pugi::xml_node& node, const char* attr, double fallback,
              const std::string& where) {
  pugi::xml_attribute a = node.attribute(attr);
  if (!a) return fallback;
  const std::optional<double> v = asset::parseXmlNumber(a.value());
  if (!v)
    throw Failure{"attribute " + std::string(attr) + "=\"" + a.value() + "\" of " + where +
                  " is not a number"};
  return *v;
}

double nonNegative(const pugi::xml_node& node, const char* attr, double fallback,
                   const std::string& where) {
  const double v = number(node, attr, fallback, where);
  if (v < 0) throw Failure{"attribute " + std::string(attr) + " of " + where + " is negative"};
  return v;
}

std::string requiredName(const pugi::xml_node& node, const std::string& where) {
  std::string name = node.attribute("name").value();
  if (name.empty()) throw Failure{where + " has no name"};
  return name;
}

Transform transformOf(const pugi::xml_node& node, const std::string& where) {
  Transform t;
  t.x = number(node, "x", 0, where);
  t.y = number(node, "y", 0, where);
  t.rotation = number(node, "rotation", 0, where);
  t.scaleX = number(node, "scaleX", 1, where);
  t.scaleY = number(node, "scaleY", 1, where);
  return t;
}

void readTween(const pugi::xml_node& node, bool& tween, double& ease, const std::string& where) {
  tween = node.attribute("tween").as_int(0) != 0;
  ease = std::clamp(number(node, "ease", 0, where), -1.0, 1.0);
}

AnimationData readAnimation(const pugi::xml_node& node, const ArmatureData& arm) {
  AnimationData anim;
  anim.name = requiredName(node, "an animation of armature '" + arm.name + "'");
  const std::string where = "animation '" + anim.name + "'";
  anim.duration = nonNegative(node, "duration", 0, where);
  const double loop = nonNegative(node, "loop", 0, where);
  // A count beyond int is as good as forever; it must not overflow the conversion.
  anim.loop =
      static_cast<int>(std::min(loop, static_cast<double>(std::numeric_limits<int>::max())));

  std::set<int> seenBones, seenSlots;
  for (pugi::xml_node tl : node.children("timeline")) {
    if (pugi::xml_attribute boneAttr = tl.attribute("bone")) {
      BoneTimeline timeline;
      timeline.bone = arm.boneIndex(boneAttr.value());
      const std::string twhere = where + ", timeline of bone '" + boneAttr.value() + "'";
      if (timeline.bone < 0) throw Failure{twhere + ": no such bone"};
      if (!seenBones.insert(timeline.bone).second) throw Failure{twhere + ": repeated"};
      for (pugi::xml_node fr : tl.children("frame")) {
        BoneFrame f;
        f.duration = nonNegative(fr, "duration", 0, twhere);
        f.offset = transformOf(fr, twhere);
        readTween(fr, f.tween, f.ease, twhere);
        timeline.frames.push_back(f);
      }
      anim.boneTimelines.push_back(std::move(timeline));
    } else if (pugi::xml_attribute slotAttr = tl.attribute("slot")) {
      SlotTimeline timeline;
      timeline.slot = arm.slotIndex(slotAttr.value());
      const std::string twhere = where + ", timeline of slot '" + slotAttr.value() + "'";
      if (timeline.slot < 0) throw Failure{twhere + ": no such slot"};
      if (!seenSlots.insert(timeline.slot).second) throw Failure{twhere + ": repeated"};
      for (pugi::xml_node fr : tl.children("frame")) {
        SlotFrame f;
        f.duration = nonNegative(fr, "duration", 0, twhere);
        f.alpha = number(fr, "alpha", 1, twhere);
        if (f.alpha < 0 || f.alpha > 1) throw Failure{twhere + ": alpha outside 0..1"};
        readTween(fr, f.tween, f.ease, twhere);
        timeline.frames.push_back(f);
      }
      anim.slotTimelines.push_back(std::move(timeline));
    } else {
      throw Failure{where + ": a timeline names neither a bone nor a slot"};
    }
  }
  for (pugi::xml_node lb : node.children("label")) {
    FrameLabel label;
    label.name = requiredName(lb, "a label of " + where);
    label.frame = nonNegative(lb, "frame", 0, where + ", label '" + label.name + "'");
    if (label.frame > anim.duration)
      throw Failure{where + ", label '" + label.name + "': after the end"};
    anim.labels.push_back(std::move(label));
  }
  std::stable_sort(anim.labels.begin(), anim.labels.end(),
                   [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
  return anim;
}

ArmatureData readArmature(const pugi::xml_node& node) {
  ArmatureData arm;
  arm.name = requiredName(node, "an armature");
  const std::string where = "armature '" + arm.name + "'";
  for (pugi::xml_node b : node.children("bone")) {
    BoneData bone;
    bone.name = requiredName(b, "a bone of " + where);
    const std::string bwhere = "bone '" + bone.name + "'";
    if (arm.boneIndex(bone.name) >= 0) throw Failure{bwhere + " appears twice in " + where};
    if (pugi::xml_attribute parent = b.attribute("parent")) {
      bone.parent = arm.boneIndex(parent.value());
      if (bone.parent < 0)
        throw Failure{bwhere + ": parent '" + parent.value() + "' is not an earlier bone"};
    }
    bone.rest = transformOf(b, bwhere);
    arm.bones.push_back(std::move(bone));
  }
  for (pugi::xml_node s : node.children("slot")) {
    SlotData slot;
    slot.name = requiredName(s, "a slot of " + where);
    const std::string swhere = "slot '" + slot.name + "'";
    if (arm.slotIndex(slot.name) >= 0) throw Failure{swhere + " appears twice in " + where};
    slot.bone = arm.boneIndex(s.attribute("bone").value());
    if (slot.bone < 0)
      throw Failure{swhere + ": bone '" + s.attribute("bone").value() + "' does not exist"};
    slot.z = number(s, "z", 0, swhere);
    if (pugi::xml_node d = s.child("display")) {
      DisplayData display;
      display.texture = d.attribute("texture").value();
      if (display.texture.empty()) throw Failure{swhere + ": display without texture"};
      display.pivotX = number(d, "pivotX", 0, swhere);
      display.pivotY = number(d, "pivotY", 0, swhere);
      display.x = number(d, "x", 0, swhere);
      display.y = number(d, "y", 0, swhere);
      slot.display = std::move(display);
    }
    arm.slots.push_back(std::move(slot));
  }
  // Animations name slots by their document order, so sort only afterwards.
  for (pugi::xml_node a : node.children("animation")) {
    AnimationData anim = readAnimation(a, arm);
    if (arm.animation(anim.name))
      throw Failure{"animation '" + anim.name + "' appears twice in " + where};
    arm.animations.push_back(std::move(anim));
  }
  std::vector<int> order(arm.slots.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return arm.slots[static_cast<std::size_t>(a)].z < arm.slots[static_cast<std::size_t>(b)].z;
  });
  std::vector<int> newIndex(order.size());
  std::vector<SlotData> sorted;
  for (std::size_t i = 0; i < order.size(); ++i) {
    newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(std::move(arm.slots[static_cast<std::size_t>(order[i])]));
  }
  arm.slots = std::move(sorted);
  for (auto& anim : arm.animations)
    for (auto& tl : anim.slotTimelines) tl.slot = newIndex[static_cast<std::size_t>(tl.slot)];
  return arm;
}

}  // namespace

std::optional<SkeletonData> parseSkeletonXml(std::span<const std::uint8_t> xml,
                                             std::string* error) {
  return parseSkeletonXml(std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()),
                          error);
}

std::optional<SkeletonData> parseSkeletonXml(std::string_view xml, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  try {
    if (!parsed) throw Failure{std::string("not XML: ") + parsed.description()};
    pugi::xml_node root = doc.child("skeleton");
    if (!root) throw Failure{"no <skeleton> root"};
    SkeletonData data;
    data.name = root.attribute("name").value();
    data.frameRate = number(root, "frameRate", 30, "the skeleton");
    if (!(data.frameRate > 0)) throw Failure{"frameRate must be above 0"};
    const double version = number(root, "version", 1, "the skeleton");
    if (version != 1)
      throw Failure{std::string("unknown version ") + root.attribute("version").as_string("")};
    data.version = 1;
    for (pugi::xml_node a : root.children("armature")) {
      ArmatureData arm = readArmature(a);
      if (data.armature(arm.name)) throw Failure{"armature '" + arm.name + "' appears twice"};
      data.armatures.push_back(std::move(arm));
    }
    return data;
  } catch (const Failure& f) {
    if (error) *error = "skeleton: " + f.why;
    return std::nullopt;
  }
}

}  // namespace eng::skeleton
