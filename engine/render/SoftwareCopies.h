#pragma once
// Pictures the painter keeps for SDL's software renderer, whose dearest draws are scaled ones
// (each is scaled into a temporary picture, then blended) and rotated ones (a slow triangle
// rasteriser). For the painter (Painter.cpp), not for users.
//
// - Scaled copies: a picture asked for at the same on-screen size in two different frames is
//   scaled once (as SDL scales it) and then drawn unscaled. Copies are keyed by the texture's
//   content version, so changed pixels never show a stale copy; copies unused for a while, or
//   beyond the memory budget (least recently used first), are dropped.
// - Transformed draws: a rotated or skewed picture is mapped into a scratch picture the size of
//   its visible bounding box, row span by row span, nearest pixel (as SDL's triangles sample
//   it), and blitted unscaled.
//
// Owned by the render device, which drops everything before its renderer changes.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/geom/Matrix.h"
#include "engine/geom/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class TextureData;

class SoftwareCopies {
 public:
  static constexpr std::size_t kBudgetBytes = std::size_t(48) << 20;
  static constexpr std::uint64_t kMaxIdleFrames = 180;  // about three seconds
  static constexpr long kMaxCopyPixels = 4096L * 2048L;

  SoftwareCopies() = default;
  SoftwareCopies(const SoftwareCopies&) = delete;
  SoftwareCopies& operator=(const SoftwareCopies&) = delete;
  // Destroys nothing: by then the renderer (and with it every texture) may be gone.
  ~SoftwareCopies() = default;

  // Once per frame of the window: drops idle copies and forgets old requests.
  void beginFrame();

  // A scaled copy ready to draw with SDL's mods already set, or null (none yet, not worth it,
  // or over the budget). `region` is in the data's pixels, w x h the size on the target.
  SDL_Texture* scaled(SDL_Renderer* renderer, TextureData& data, const Rect& region, int w, int h, bool smooth,
                      std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend);

  // Draws `region` of `data` stretched over the local rectangle `dest`, mapped to the target by
  // `m` and cut to `clip` (target pixels). False when it cannot (then nothing was drawn).
  bool drawTransformed(SDL_Renderer* renderer, TextureData& data, const Rect& region, const Rect& dest,
                       const Matrix& m, const Rect& clip, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a);

  // Destroys every texture (while the renderer they belong to still exists).
  void release();

  std::size_t bytes() const { return bytes_; }
  std::size_t copies() const { return entries_.size(); }

 private:
  struct Key {
    std::uint64_t id;
    std::uint32_t version;
    int rx, ry, rw, rh, w, h;
    bool smooth;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Mods {
    int r = -1, g = -1, b = -1, a = -1, blend = -1;
    void apply(SDL_Texture* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend);
  };
  struct Entry {
    Key key;
    SDL_Texture* texture;
    std::size_t bytes;
    std::uint64_t lastUsed;
    Mods mods;
  };
  using List = std::list<Entry>;  // most recently used first

  bool follow(SDL_Renderer* renderer);  // forgets everything made on another renderer
  SDL_Texture* make(SDL_Renderer* renderer, TextureData& data, const Key& key) const;
  bool makeRoom(std::size_t bytes);
  void drop(List::iterator it);
  bool ensureScratch(SDL_Renderer* renderer, int w, int h);

  SDL_Renderer* renderer_ = nullptr;
  unsigned generation_ = 0;
  std::uint64_t frame_ = 1;
  List entries_;
  std::unordered_map<Key, List::iterator, KeyHash> index_;
  std::unordered_map<Key, std::uint64_t, KeyHash> asked_;  // frame a copy was first asked for
  std::size_t bytes_ = 0;
  SDL_Texture* scratch_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  Mods scratchMods_;
};

}  // namespace eng
