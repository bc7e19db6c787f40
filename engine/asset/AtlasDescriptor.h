#pragma once
// The texture-atlas XML descriptor (<TextureAtlas><SubTexture .../></TextureAtlas>) read into
// plain records. Only the descriptor is parsed here; cutting textures is TextureAtlas's job.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::asset {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct SubTextureInfo {
  std::string name;
  Rect region;                // in the atlas image, pixels
  std::optional<Rect> frame;  // the untrimmed frame: x, y are zero or negative
  bool hasPivot = false;      // pivotX / pivotY given
  float pivotX = 0, pivotY = 0;
  bool rotated = false;
};

struct AtlasDescriptor {
  std::string imagePath;                    // the imagePath attribute, may be empty
  std::vector<SubTextureInfo> subTextures;  // in document order
};

// How many rows of the atlas picture, from the top, its entries use (a turned entry counted at
// its longer side).
int rowsUsed(const AtlasDescriptor& descriptor);

// Parses a descriptor; none with a reason for malformed XML, a missing root, a SubTexture
// without a name or with a negative or non-numeric rectangle.
std::optional<AtlasDescriptor> parseAtlasDescriptor(std::span<const std::uint8_t> xml,
                                                    std::string* error = nullptr);
std::optional<AtlasDescriptor> parseAtlasDescriptor(std::string_view xml,
                                                    std::string* error = nullptr);

}  // namespace eng::asset
