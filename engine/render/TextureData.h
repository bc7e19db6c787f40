#pragma once
// The shared state behind a root texture and its sub-textures: the CPU pixels and the GPU copy
// on the device's renderer. For the render code (Texture, RenderTexture, Painter), not for users.
#include <cstdint>

#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"
#include "engine/render/TextureMods.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class WaitingDraws;

class TextureData {
 public:
  TextureData(int width, int height, bool target);
  explicit TextureData(Pixels pixels);
  TextureData(const TextureData&) = delete;
  TextureData& operator=(const TextureData&) = delete;
  ~TextureData();

  int width() const { return width_; }
  int height() const { return height_; }
  // Unique for the life of the process (never reused, unlike an address).
  std::uint64_t id() const { return id_; }
  // Changes whenever the content may have changed (new pixels, drawn into, disposed).
  std::uint32_t version() const { return version_; }
  // Every pixel of `region` (in these pixels) is fully opaque. False for render textures
  // (their content is on the GPU) and for an empty or disposed texture.
  bool regionOpaque(int x, int y, int w, int h) const;
  // The opaque core of `region` (OpaqueCore.h), relative to the region; empty for render
  // textures and when there is none.
  Rect regionOpaqueCore(int x, int y, int w, int h) const;
  bool isTarget() const { return target_; }
  bool disposed() const { return disposed_; }
  // A GPU texture has been made for it (on the software renderer, only for draws SDL carries out).
  bool hasGpuCopy() const { return gpu_ != nullptr; }
  void dispose();

  // The GPU texture on the device's renderer, made or uploaded now if needed. A render
  // texture's content is turned to straight alpha first (see prepareForDrawing). Null when
  // disposed, empty or when no renderer can be had.
  SDL_Texture* gpuTexture();
  // For drawing into a render texture: its GPU texture with premultiplied content.
  SDL_Texture* targetTexture();
  // The content as straight-alpha pixels (render textures are read back from the GPU).
  const Pixels& pixels();
  // New content for a plain texture (uploaded on next draw).
  void setPixels(Pixels pixels);
  // The same, handing the previous pixels back in `pixels` so that their memory can be reused
  // for the next content. Ignored (and `pixels` left as it was) on render and disposed textures.
  void swapPixels(Pixels& pixels);
  // Marks a render texture's GPU content as drawn into (premultiplied by the blending).
  void markDrawnInto() {
    premultiplied_ = true;
    cpuValid_ = false;
    ++version_;
  }

  // Cached SDL state of the GPU texture (only set when it changes), for the painter's draws.
  TextureMods* mods() { return &mods_; }

  // Draws waiting for the end of the frame use this data (WaitingDraws.h); null unmarks it.
  // Marking it for another holder carries the first holder's draws out first.
  void markWaiting(WaitingDraws* holder) {
    if (waiting_ && holder && waiting_ != holder) handOver();
    waiting_ = holder;
  }
  WaitingDraws* waitingDraws() const { return waiting_; }
  // Carries out the draws that wait for this data (before its pixels or GPU copy change).
  void flushWaitingDraws();

  // Called by the render device when its renderer goes away: keeps the content on the CPU and
  // forgets the GPU texture.
  void releaseGpu(bool keepContent);

 private:
  // The pixels of `region` are on the CPU, current, and inside the picture.
  bool regionReadable(int x, int y, int w, int h) const;
  void handOver();  // carries the current holder's draws out
  bool ensureGpu();
  bool readBack();  // GPU -> pixels_ (as stored: premultiplied or not)
  void upload();    // pixels_ -> GPU

  Pixels pixels_;
  int width_;
  int height_;
  bool target_;
  bool disposed_ = false;
  bool cpuValid_ = true;        // pixels_ hold the current content
  bool gpuStale_ = true;        // the GPU copy is older than pixels_
  bool premultiplied_ = false;  // the content (wherever it is) is premultiplied
  std::uint64_t id_;
  std::uint32_t version_ = 1;
  SDL_Texture* gpu_ = nullptr;
  unsigned generation_ = 0;  // device generation gpu_ belongs to
  TextureMods mods_;
  WaitingDraws* waiting_ = nullptr;
};

}  // namespace eng
