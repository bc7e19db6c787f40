#pragma once
// Pictures the painter keeps for SDL's software renderer, whose dearest draws are scaled ones
// (each is scaled into a temporary picture, then blended) and rotated ones (a slow triangle
// rasteriser). For the painter (Painter.cpp), not for users.
//
// - Scaled copies: a picture asked for at the same on-screen size in two different frames is
//   scaled once (as SDL scales it) and then drawn unscaled. Copies are keyed by the texture's
//   content version, so changed pixels never show a stale copy; copies unused for a while, or
//   beyond the memory budget (least recently used first), are dropped.
// - Transformed draws: a rotated or skewed picture is mapped (mapping()) onto its visible
//   bounding box, row span by row span, nearest pixel (as SDL's triangles sample it). Drawn
//   into the window's own pixels, the painter blends the map there in one pass
//   (blend::drawMapped); else it is mapped into a scratch picture to be blitted unscaled. Each
//   transformed draw of a frame has its own scratch picture, so draws can wait until the end
//   of the frame.
//
// Owned by the render device, which drops everything before its renderer changes.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/geom/Matrix.h"
#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/TextureMods.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class TextureData;

class SoftwareCopies {
 public:
  // The game page's first seconds draw 28.5 MiB of copies (both skies), measured in the memory
  // run of the page switch benchmark (bench/game/PageSwitchBench.cpp).
  static constexpr std::size_t kBudgetBytes = std::size_t(30) << 20;
  static constexpr std::uint64_t kMaxIdleFrames = 180;  // about three seconds
  // A scratch picture larger than this gives its memory back once a frame has gone without it
  // (a background stretched for its first frames before its copy is kept).
  static constexpr std::size_t kKeptScratchBytes = std::size_t(1) << 20;
  static constexpr long kMaxCopyPixels = 4096L * 2048L;

  SoftwareCopies() = default;
  SoftwareCopies(const SoftwareCopies&) = delete;
  SoftwareCopies& operator=(const SoftwareCopies&) = delete;
  // Destroys nothing: by then the renderer (and with it every texture) may be gone.
  ~SoftwareCopies() = default;

  // Once per frame of the window: drops idle copies and forgets old requests.
  void beginFrame();

  // A picture to blit unscaled: its pixels, and (when asked for) a texture on the renderer
  // holding them, whose mods are set by whoever draws it.
  struct Picture {
    SDL_Texture* texture = nullptr;
    TextureMods* mods = nullptr;
    Rect core;  // opaque core, relative to the picture (OpaqueCore.h)
    blend::Source pixels;
    // What the pixels show, the same for the same picture from frame to frame (0: unknown).
    std::uint64_t content = 0;
    bool ok() const { return pixels.pixels != nullptr; }
  };

  // The scaled copy of `region` (in the data's pixels) at w x h target pixels, or an empty
  // picture (none yet, not worth it, or over the budget). `texture`: it is drawn through SDL.
  Picture scaled(SDL_Renderer* renderer, TextureData& data, const Rect& region, int w, int h,
                 bool smooth, bool texture);

  // `region` of the data's pixels stretched to w x h (as SDL stretches), mirrored as asked, in
  // a scratch picture without a texture, for a draw into the window's own pixels (a size that
  // changes from frame to frame, or a first frame before a copy is kept). `keep` as below.
  Picture stretched(SDL_Renderer* renderer, TextureData& data, const Rect& region, int w, int h,
                    bool smooth, bool flipX, bool flipY, bool keep);

  // The picture of `map` over its box of bw x bh pixels, mapped into a scratch picture with a
  // texture on the renderer, to be blitted unscaled; an empty picture when it cannot. `keep`:
  // the scratch picture stays untouched until the next frame (else it may be reused at once).
  Picture transformed(SDL_Renderer* renderer, const blend::Mapping& map, int bw, int bh, bool keep);

  // The map of `region` of the pixels `px`, stretched over the local rectangle `dest` and
  // carried to the target by `m`, for the box `at` (target pixels, cut to `clip`). False when
  // it cannot be mapped; true with an empty `at` when nothing of it is visible.
  static bool mapping(const Pixels& px, const Rect& region, const Rect& dest, const Matrix& m,
                      const Rect& clip, blend::Mapping& out, int& atX, int& atY, int& atW,
                      int& atH);

  // The picture of data `id` is gone (freed or disposed): its copies go at the next frame (a
  // draw of this frame may still wait with one).
  void dropCopiesOf(std::uint64_t id);

  // The draws that waited with kept scratch pictures have been carried out: the pictures may
  // be handed out again within the frame.
  void waitingDone() {
    scratchesUsed_ = 1;
    heldScratchBytes_ = 0;
    scratchRefused_ = false;
  }
  // A scratch picture to keep was refused since the last waitingDone: waiting draws hold as
  // many, or as many bytes, as may be held at once.
  bool scratchesHeld() const { return scratchRefused_; }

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
  struct Entry {
    Key key{};
    SDL_Surface* surface = nullptr;  // the scaled pixels
    SDL_Texture* texture = nullptr;  // made on first draw through SDL
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
    TextureMods mods;
    Rect core;
    blend::Order order = blend::Order::ARGB;
    bool gone = false;         // its picture is gone: dropped at the next frame
    std::uint64_t serial = 0;  // unique to this copy (never reused, unlike its memory)
  };
  // A surface over pixels it does not own (freed with it, the pixels left alone).
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const;
  };
  using SurfaceView = std::unique_ptr<SDL_Surface, SurfaceFree>;
  struct Scratch {
    std::vector<std::uint32_t> pixels;  // bytes R, G, B, A (as texture pixels), w per row
    int w = 0, h = 0;
    // Stretches go into a frame of the pixels, `stride` per row and `rows` high, kept from
    // draw to draw with its surface (as the source's), so that a size that changes every frame
    // makes no new surface while it fits the frame.
    int stride = 0, rows = 0;
    SurfaceView into, from;
    std::uint64_t lastUsed = 0;      // frame; the pixels of one long unused are freed
    SDL_Texture* texture = nullptr;  // made on first draw through SDL
    int textureW = 0, textureH = 0;
    TextureMods mods;
  };
  using List = std::list<Entry>;  // most recently used first

  bool follow(SDL_Renderer* renderer);  // forgets everything made on another renderer
  void forget();                        // drops every copy and scratch picture
  bool make(TextureData& data, Entry& entry) const;
  bool textureOf(Entry& entry);
  void free(Entry& entry);
  bool makeRoom(std::size_t bytes);
  void drop(List::iterator it);
  Scratch* scratch(int w, int h, bool keep);
  bool scratchTexture(SDL_Renderer* renderer, Scratch& sc);
  // `kept` if it shows those pixels so, else a new view of them in its place; null on failure.
  static SDL_Surface* view(SurfaceView& kept, void* pixels, int w, int h, int pitch);

  SDL_Renderer* renderer_ = nullptr;
  unsigned generation_ = 0;
  std::uint32_t windowFormat_ = 0;  // of the window's pixels, when known
  std::uint64_t frame_ = 1;
  List entries_;
  using Index = std::unordered_map<Key, List::iterator, KeyHash>;
  Index index_;
  // The list and index nodes of dropped copies, used again for the next ones: copies made as
  // pictures come and go (rows scrolling into view) allocate nothing once these have grown.
  List spare_;
  std::vector<Index::node_type> spareNodes_;
  // Copies asked for once, with the frame they were first asked for: a few at a time, kept in
  // a list whose memory stays, as a size that changes every frame asks anew every frame.
  struct Asked {
    Key key;
    std::uint64_t frame;
  };
  std::vector<Asked> asked_;
  std::size_t bytes_ = 0;
  bool someGone_ = false;
  std::uint64_t serials_ = 0;
  std::vector<std::unique_ptr<Scratch>> scratches_;  // [0] for draws done at once
  std::size_t scratchesUsed_ = 1;                    // kept ones handed out this frame, + 1
  static constexpr std::size_t kMaxScratches = 24;
  // What the kept scratch pictures of waiting draws may hold at once (one larger picture still
  // gets one): pictures stretched on a page's first frame, before their copies are kept, go
  // out in turns instead of all at once (2 MiB: the memory run peaks 2.9 MiB lower than with
  // 4 MiB, the page switches take as long).
  static constexpr std::size_t kMaxHeldScratchBytes = std::size_t(2) << 20;
  std::size_t heldScratchBytes_ = 0;
  bool scratchRefused_ = false;
};

}  // namespace eng
