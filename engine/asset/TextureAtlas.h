#pragma once
// A texture atlas: one picture and the named sub-textures its descriptor cuts from it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/AtlasDescriptor.h"
#include "engine/render/Texture.h"

namespace eng::asset {

class TextureAtlas {
 public:
  // Cuts every SubTexture of the descriptor; an entry whose rectangle leaves the picture is
  // skipped with a warning naming it. The first of two entries with one name wins.
  TextureAtlas(TexturePtr texture, AtlasDescriptor descriptor, std::string name = "");
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  const std::string& name() const { return name_; }
  const TexturePtr& texture() const { return texture_; }
  const AtlasDescriptor& descriptor() const { return descriptor_; }

  // The sub-texture of that name, or null.
  TexturePtr getTexture(const std::string& name) const;
  // Names beginning with prefix (every name for ""), in name order.
  std::vector<std::string> getNames(const std::string& prefix = "") const;
  std::size_t size() const { return textures_.size(); }

  // Frees the picture (every sub-texture of this atlas then draws nothing; a shared picture
  // itself stays with its cache and its other users) and forgets the entries.
  void dispose();

 private:
  std::string name_;
  TexturePtr texture_;
  AtlasDescriptor descriptor_;
  std::map<std::string, TexturePtr> textures_;
};

using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

}  // namespace eng::asset
