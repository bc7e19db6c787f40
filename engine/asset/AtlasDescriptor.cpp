#include "engine/asset/AtlasDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>

#include "engine/asset/XmlNumber.h"

namespace eng::asset {
namespace {

// A number attribute: absent gives fallback; present but not a finite number fails.
bool readNumber(const pugi::xml_node& node, const char* name, float fallback, float& out) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    out = fallback;
    return true;
  }
  const std::optional<double> v = parseXmlNumber(a.value());
  if (!v) return false;
  out = static_cast<float>(*v);
  return true;
}

}  // namespace

std::optional<AtlasDescriptor> parseAtlasDescriptor(std::span<const std::uint8_t> xml,
                                                    std::string* error) {
  return parseAtlasDescriptor(
      std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()), error);
}

std::optional<AtlasDescriptor> parseAtlasDescriptor(std::string_view xml, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AtlasDescriptor> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return fail(std::string("atlas descriptor is not XML: ") + parsed.description());
  pugi::xml_node root = doc.child("TextureAtlas");
  if (!root) return fail("atlas descriptor has no <TextureAtlas> root");

  AtlasDescriptor out;
  out.imagePath = root.attribute("imagePath").value();
  for (pugi::xml_node node : root.children("SubTexture")) {
    SubTextureInfo info;
    info.name = node.attribute("name").value();
    if (info.name.empty()) return fail("a SubTexture has no name");
    const std::string where = " of SubTexture '" + info.name + "'";
    if (!readNumber(node, "x", 0, info.region.x) || !readNumber(node, "y", 0, info.region.y) ||
        !readNumber(node, "width", 0, info.region.width) ||
        !readNumber(node, "height", 0, info.region.height))
      return fail("bad rectangle" + where);
    if (info.region.x < 0 || info.region.y < 0 || info.region.width < 0 || info.region.height < 0)
      return fail("negative rectangle" + where);
    if (node.attribute("frameWidth") || node.attribute("frameHeight") || node.attribute("frameX") ||
        node.attribute("frameY")) {
      Rect frame;
      if (!readNumber(node, "frameX", 0, frame.x) || !readNumber(node, "frameY", 0, frame.y) ||
          !readNumber(node, "frameWidth", info.region.width, frame.width) ||
          !readNumber(node, "frameHeight", info.region.height, frame.height))
        return fail("bad frame" + where);
      if (frame.width < 0 || frame.height < 0) return fail("negative frame" + where);
      info.frame = frame;
    }
    if (node.attribute("pivotX") || node.attribute("pivotY")) {
      if (!readNumber(node, "pivotX", 0, info.pivotX) ||
          !readNumber(node, "pivotY", 0, info.pivotY))
        return fail("bad pivot" + where);
      info.hasPivot = true;
    }
    info.rotated = node.attribute("rotated").as_bool(false);
    out.subTextures.push_back(std::move(info));
  }
  return out;
}

int rowsUsed(const AtlasDescriptor& descriptor) {
  float bottom = 0;
  for (const SubTextureInfo& s : descriptor.subTextures) {
    const float tall = s.rotated ? std::max(s.region.width, s.region.height) : s.region.height;
    bottom = std::max(bottom, s.region.y + tall);
  }
  return int(std::ceil(std::min(bottom, 1e9f)));  // a wild number still gives an int
}

}  // namespace eng::asset
