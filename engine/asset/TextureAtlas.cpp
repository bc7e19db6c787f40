#include "engine/asset/TextureAtlas.h"

#include "engine/core/Log.h"

namespace eng::asset {

TextureAtlas::TextureAtlas(TexturePtr texture, AtlasDescriptor descriptor, std::string name)
    : name_(std::move(name)), texture_(std::move(texture)), descriptor_(std::move(descriptor)) {
  if (!texture_) return;
  const float w = texture_->width(), h = texture_->height();
  for (const SubTextureInfo& sub : descriptor_.subTextures) {
    const Rect& r = sub.region;
    if (r.x + r.width > w || r.y + r.height > h) {
      eng::log::warn("atlas '" + name_ + "': SubTexture '" + sub.name +
                     "' lies outside the picture; skipped");
      continue;
    }
    if (textures_.count(sub.name)) continue;
    std::optional<eng::Rect> frame;
    if (sub.frame)
      frame = eng::Rect(sub.frame->x, sub.frame->y, sub.frame->width, sub.frame->height);
    TexturePtr t =
        Texture::fromTexture(texture_, eng::Rect(r.x, r.y, r.width, r.height), frame, sub.name);
    if (!t) continue;
    if (sub.hasPivot) t->setPivot(eng::Point(sub.pivotX, sub.pivotY));
    textures_.emplace(sub.name, std::move(t));
  }
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto it = textures_.lower_bound(prefix);
       it != textures_.end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->first);
  return out;
}

void TextureAtlas::dispose() {
  // A shared picture stays for its other users: this atlas's own entries go dark.
  for (auto& [name, t] : textures_) t->dispose();
  if (texture_) texture_->dispose();
  textures_.clear();
}

}  // namespace eng::asset
