#pragma once
// A texture: a picture (or a region of one) that images draw.
//
// A root texture owns its pixels (kept on the CPU, readable for tests and filters) and its GPU
// copy, which is uploaded lazily on first draw through the render device (RenderDevice.h), so a
// texture may be made before any renderer exists. Sub-textures share their root's pixels: a
// region of it, optionally inside a larger untrimmed frame (the atlas trim of
// docs/asset-formats.md). Disposing a root frees its pixels and GPU copy for every sub-texture;
// drawing a disposed texture draws nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/geom/Point.h"
#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture;
class TextureData;
using TexturePtr = std::shared_ptr<Texture>;

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // From straight-alpha RGBA pixels. Empty pixels give a 0 x 0 texture that draws nothing.
  static TexturePtr fromPixels(Pixels pixels, std::string name = "");
  // From a PNG or JPEG file, or the bytes of one (SDL_image). Null with a warning when unreadable.
  static TexturePtr fromFile(const std::filesystem::path& file, std::string name = "");
  static TexturePtr fromBytes(const void* bytes, std::size_t size, std::string name = "");
  // A copy of the surface's pixels (any format SDL converts to RGBA).
  static TexturePtr fromSurface(SDL_Surface* surface, std::string name = "");
  // A part of `parent` (a root or another sub-texture): `region` in the parent's pixels.
  // `frame`, when given, is the untrimmed frame relative to the region (x, y zero or negative,
  // as in the atlas descriptor); width()/height() are then the frame's size.
  static TexturePtr fromTexture(const TexturePtr& parent, const Rect& region,
                                std::optional<Rect> frame = std::nullopt, std::string name = "");

  // The same picture (pixels, region, frame, pivot) under another name, e.g. the name a texture
  // was asked for when a lookup found it under a longer one.
  TexturePtr alias(std::string name) const;

  // The name it was looked up by (atlas entry, file); shown by the driver's tree.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Size an image of this texture has (the frame's size when trimmed).
  float width() const;
  float height() const;
  // The region in the ROOT's pixels (fromTexture takes regions in the parent's pixels; for a
  // parent that is a root both are the same), and the optional frame (relative to the region).
  const Rect& region() const { return region_; }
  const std::optional<Rect>& frame() const { return frame_; }
  // A pivot carried by the atlas entry (frame coordinates), when it had one.
  const std::optional<Point>& pivot() const { return pivot_; }
  void setPivot(std::optional<Point> pivot) { pivot_ = pivot; }

  // Every pixel of the region is fully opaque (checked once per content change). A render
  // texture never counts as opaque.
  bool isOpaque() const;
  // A large fully opaque rectangle of the region (relative to it, whole pixels), or an empty one.
  Rect opaqueCore() const;

  // Pixels of the whole frame (transparent where trimmed away). Empty when disposed.
  Pixels pixels() const;
  // Replaces the pixels of a root texture (same or new size); sub-textures keep their regions.
  // Text fields and filters redraw their cached texture this way without a new GPU texture when
  // the size stays. Ignored on sub-textures.
  void setPixels(Pixels pixels);
  // The same, handing the previous pixels back in `pixels` for their memory to be reused (a
  // text field redrawn every frame then allocates nothing). `pixels` is left alone when ignored.
  void swapPixels(Pixels& pixels);

  // Releases the pixels and the GPU copy (of the root, for every sub-texture sharing them when
  // called on the root; a sub-texture only marks itself). A shared texture is left alone.
  void dispose();
  // A texture a cache hands to everyone who asks for the same picture (PictureCache.h): its
  // users draw it and let go of it; dispose() leaves it alone, the cache frees it.
  void setShared(bool shared) { shared_ = shared; }
  bool shared() const { return shared_; }
  bool disposed() const;
  bool isRoot() const { return parent_ == nullptr; }
  const TexturePtr& parent() const { return parent_; }

  // For the renderer: the shared data behind this texture.
  TextureData* data() const { return data_.get(); }

  Texture(std::shared_ptr<TextureData> data, TexturePtr parent, Rect region,
          std::optional<Rect> frame, std::string name);  // use the factories
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

 protected:
  std::shared_ptr<TextureData> data_;
  TexturePtr parent_;
  Rect region_;                // in the root's pixels
  std::optional<Rect> frame_;  // relative to the region
  std::optional<Point> pivot_;
  std::string name_;
  bool disposed_ = false;
  bool shared_ = false;
  void findOpacity() const;
  mutable std::uint32_t opaqueVersion_ = 0;  // content version the two below were found for
  mutable bool opaque_ = false;
  mutable Rect opaqueCore_;
};

}  // namespace eng
