#pragma once
// Atlases and skeleton packages written by the tests: pictures whose sub-rectangles each have a
// colour of their own, as PNG or .atf, with their descriptors.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TempPackage.h"
#include "engine/asset/AtfCodec.h"
#include "engine/render/Pixels.h"

namespace fixtures {

// The opaque colour the picture of that name is filled with.
inline std::uint32_t colourOf(const std::string& name) {
  std::uint32_t h32 = 2166136261u;
  for (char c : name) h32 = (h32 ^ static_cast<unsigned char>(c)) * 16777619u;
  return (h32 & 0xFFFFFF00u) | 0xFF;
}

struct Sub {
  std::string name;
  int x = 0, y = 0, w = 8, h = 8;
  std::optional<std::pair<int, int>> pivot;
  std::uint32_t colour() const { return colourOf(name); }
};

// Lays the subs out left to right, 10 pixels apart, unless they carry their own place.
std::vector<Sub> row(const std::vector<std::string>& names, int w = 8, int h = 8);

eng::Pixels picture(const std::vector<Sub>& subs, int width, int height);
std::vector<std::uint8_t> png(const eng::Pixels& px);
std::vector<std::uint8_t> atf(const eng::Pixels& px);
std::string atlasXml(const std::vector<Sub>& subs, const std::string& imagePath);

// Writes folder/name.ext and its descriptor folder/name.xml (or the explicit descriptor path).
void writeAtlas(const TempPackage& pkg, const std::string& folder, const std::string& name,
                const std::string& ext, const std::vector<Sub>& subs,
                std::string descriptorPath = "");

}  // namespace fixtures
