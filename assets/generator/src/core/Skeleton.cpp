#include "core/Skeleton.h"

#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/Package.h"

namespace gen {

namespace {
std::string num(double v) {
  if (std::fabs(v) < 5e-7) v = 0;
  if (std::fabs(v - std::round(v)) < 1e-9)
    return std::to_string(static_cast<long long>(std::llround(v)));
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(3);
  o << v;
  std::string s = o.str();
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void fail(const std::string& what) { throw std::runtime_error("skeleton: " + what); }
}  // namespace

Bone& Armature::bone(const std::string& n, const std::string& parent, double x, double y) {
  Bone b;
  b.name = n;
  b.parent = n == "root" ? "" : parent;
  b.x = x;
  b.y = y;
  bones.push_back(b);
  return bones.back();
}

Slot& Armature::slot(const std::string& n, const std::string& b, const std::string& texture,
                     double pivotX, double pivotY, double x, double y) {
  Slot s;
  s.name = n;
  s.bone = b;
  s.z = static_cast<int>(slots.size());
  s.texture = texture;
  s.pivotX = pivotX;
  s.pivotY = pivotY;
  s.x = x;
  s.y = y;
  slots.push_back(s);
  return slots.back();
}

std::string skeletonXml(const Skeleton& sk, const Atlas& textures) {
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  x << "<skeleton name=\"" << xmlEscape(sk.name) << "\" frameRate=\"" << sk.frameRate
    << "\" version=\"1\">\n";
  for (const Armature& a : sk.armatures) {
    std::set<std::string> boneNames, slotNames;
    x << "  <armature name=\"" << xmlEscape(a.name) << "\">\n";
    for (const Bone& b : a.bones) {
      if (!b.parent.empty() && !boneNames.count(b.parent))
        fail(a.name + ": bone " + b.name + " before its parent");
      if (!boneNames.insert(b.name).second) fail(a.name + ": bone " + b.name + " twice");
      x << "    <bone name=\"" << xmlEscape(b.name) << "\"";
      if (!b.parent.empty()) x << " parent=\"" << xmlEscape(b.parent) << "\"";
      if (!b.parent.empty() || b.x != 0 || b.y != 0 || b.rotation != 0 || b.scaleX != 1 ||
          b.scaleY != 1)
        x << " x=\"" << num(b.x) << "\" y=\"" << num(b.y) << "\" rotation=\"" << num(b.rotation)
          << "\" scaleX=\"" << num(b.scaleX) << "\" scaleY=\"" << num(b.scaleY) << "\"";
      x << "/>\n";
    }
    for (const Slot& s : a.slots) {
      if (!boneNames.count(s.bone)) fail(a.name + ": slot " + s.name + " on a missing bone");
      if (!textures.has(s.texture))
        fail(a.name + ": slot " + s.name + " shows missing texture " + s.texture);
      if (!slotNames.insert(s.name).second) fail(a.name + ": slot " + s.name + " twice");
      x << "    <slot name=\"" << xmlEscape(s.name) << "\" bone=\"" << xmlEscape(s.bone)
        << "\" z=\"" << s.z << "\">\n";
      x << "      <display texture=\"" << xmlEscape(s.texture) << "\" pivotX=\"" << num(s.pivotX)
        << "\" pivotY=\"" << num(s.pivotY) << "\"";
      if (s.x != 0 || s.y != 0) x << " x=\"" << num(s.x) << "\" y=\"" << num(s.y) << "\"";
      x << "/>\n    </slot>\n";
    }
    for (const Animation& an : a.animations) {
      x << "    <animation name=\"" << xmlEscape(an.name) << "\" duration=\"" << an.duration
        << "\" loop=\"" << an.loop << "\">\n";
      for (const Timeline& t : an.timelines) {
        bool isBone = !t.bone.empty();
        if (isBone ? !boneNames.count(t.bone) : !slotNames.count(t.slot))
          fail(a.name + "/" + an.name + ": timeline of a missing " +
               (isBone ? "bone " + t.bone : "slot " + t.slot));
        int total = 0;
        for (const Key& k : t.keys) total += k.duration;
        if (total != an.duration)
          fail(a.name + "/" + an.name + ": timeline " + (isBone ? t.bone : t.slot) + " lasts " +
               std::to_string(total) + " frames, not " + std::to_string(an.duration));
        x << "      <timeline " << (isBone ? "bone" : "slot") << "=\""
          << xmlEscape(isBone ? t.bone : t.slot) << "\">\n";
        for (size_t i = 0; i < t.keys.size(); ++i) {
          const Key& k = t.keys[i];
          bool last = i + 1 == t.keys.size();
          x << "        <frame duration=\"" << k.duration << "\"";
          if (isBone) {
            if (k.x != 0) x << " x=\"" << num(k.x) << "\"";
            if (k.y != 0) x << " y=\"" << num(k.y) << "\"";
            if (k.rotation != 0) x << " rotation=\"" << num(k.rotation) << "\"";
            if (k.scaleX != 1) x << " scaleX=\"" << num(k.scaleX) << "\"";
            if (k.scaleY != 1) x << " scaleY=\"" << num(k.scaleY) << "\"";
          } else {
            x << " alpha=\"" << num(k.alpha) << "\"";
          }
          if (k.tween && !last) {
            x << " tween=\"1\"";
            if (k.ease != 0) x << " ease=\"" << num(k.ease) << "\"";
          }
          x << "/>\n";
        }
        x << "      </timeline>\n";
      }
      for (const Label& l : an.labels)
        x << "      <label frame=\"" << l.frame << "\" name=\"" << xmlEscape(l.name) << "\"/>\n";
      x << "    </animation>\n";
    }
    x << "  </armature>\n";
  }
  x << "</skeleton>\n";
  return x.str();
}

void writeSkeletonPackage(Package& pkg, const Skeleton& sk, const Atlas& textures) {
  std::string xml = skeletonXml(sk, textures);
  const std::string& n = textures.name();
  Atlas::Packed p = textures.pack(n + ".png");
  writePng(p.image, pkg.place("png/" + n + ".png").string());
  pkg.write("png/" + n + "_skeleton.xml", xml);
  pkg.write("png/" + n + "_texture.xml", p.xml);
}

}  // namespace gen
