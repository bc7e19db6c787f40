#include "AtlasFixtures.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>

namespace fixtures {

std::vector<Sub> row(const std::vector<std::string>& names, int w, int h) {
  std::vector<Sub> out;
  int x = 0;
  for (const auto& n : names) {
    out.push_back({n, x, 0, w, h, std::nullopt});
    x += w + 2;
  }
  return out;
}

eng::Pixels picture(const std::vector<Sub>& subs, int width, int height) {
  eng::Pixels px(width, height);
  for (const Sub& s : subs)
    for (int y = s.y; y < s.y + s.h; ++y)
      for (int x = s.x; x < s.x + s.w; ++x) px.set(x, y, s.colour());
  return px;
}

std::vector<std::uint8_t> png(const eng::Pixels& px) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data),
                  static_cast<std::uint8_t*>(data) + size);
      },
      &out, px.width, px.height, 4, px.data.data(), px.width * 4);
  return out;
}

std::vector<std::uint8_t> atf(const eng::Pixels& px) {
  return *eng::atf::encode(static_cast<std::uint32_t>(px.width),
                           static_cast<std::uint32_t>(px.height), px.data);
}

std::string atlasXml(const std::vector<Sub>& subs, const std::string& imagePath) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
                    imagePath + "\">\n";
  for (const Sub& s : subs) {
    xml += "  <SubTexture name=\"" + s.name + "\" x=\"" + std::to_string(s.x) + "\" y=\"" +
           std::to_string(s.y) + "\" width=\"" + std::to_string(s.w) + "\" height=\"" +
           std::to_string(s.h) + "\"";
    if (s.pivot)
      xml += " pivotX=\"" + std::to_string(s.pivot->first) + "\" pivotY=\"" +
             std::to_string(s.pivot->second) + "\"";
    xml += "/>\n";
  }
  return xml + "</TextureAtlas>\n";
}

void writeAtlas(const TempPackage& pkg, const std::string& folder, const std::string& name,
                const std::string& ext, const std::vector<Sub>& subs, std::string descriptorPath) {
  int w = 1, h = 1;
  for (const Sub& s : subs) {
    w = std::max(w, s.x + s.w);
    h = std::max(h, s.y + s.h);
  }
  const eng::Pixels px = picture(subs, w, h);
  pkg.write("/" + folder + "/" + name + "." + ext, ext == "atf" ? atf(px) : png(px));
  if (descriptorPath.empty()) descriptorPath = "/" + folder + "/" + name + ".xml";
  pkg.write(descriptorPath, atlasXml(subs, name + "." + ext));
}

}  // namespace fixtures
