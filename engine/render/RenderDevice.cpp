#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/TextureData.h"

namespace eng::render {
namespace {

// Set when the device has been destroyed at exit; textures that die later must not reach it.
// A plain flag stays readable after static destruction.
bool deviceGone = false;

struct Device {
  SDL_Renderer* attached = nullptr;
  SDL_Renderer* offscreen = nullptr;
  SDL_Surface* offscreenSurface = nullptr;
  unsigned generation = 1;
  std::uint32_t format = SDL_PIXELFORMAT_ARGB8888;
  std::unordered_set<TextureData*> textures;
  SoftwareCopies copies;

  ~Device() {
    releaseAll(false);
    dropOffscreen();
    deviceGone = true;
  }

  // Moves every texture off the current renderer (before it changes or goes away).
  void releaseAll(bool keepContent = true) {
    std::vector<TextureData*> all(textures.begin(), textures.end());
    for (TextureData* t : all) t->releaseGpu(keepContent);
    textures.clear();
    copies.release();
    ++generation;
  }

  void dropOffscreen() {
    if (offscreen) SDL_DestroyRenderer(offscreen);
    if (offscreenSurface) SDL_FreeSurface(offscreenSurface);
    offscreen = nullptr;
    offscreenSurface = nullptr;
  }

  void pickFormat(SDL_Renderer* r) {
    format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
      for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        const Uint32 f = info.texture_formats[i];
        // Only 32-bit formats with alpha keep our pixels intact.
        if (SDL_BITSPERPIXEL(f) == 32 && SDL_ISPIXELFORMAT_ALPHA(f) &&
            !SDL_ISPIXELFORMAT_FOURCC(f)) {
          format = f;
          break;
        }
      }
    }
  }
};

Device& device() {
  static Device d;
  return d;
}

}  // namespace

void attach(SDL_Renderer* renderer) {
  Device& d = device();
  if (renderer == d.attached) return;
  d.releaseAll();
  d.dropOffscreen();
  d.attached = renderer;
  if (renderer) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    d.pickFormat(renderer);
  }
}

void detach() {
  Device& d = device();
  if (!d.attached) return;
  d.releaseAll();
  d.attached = nullptr;
}

SDL_Renderer* renderer() {
  Device& d = device();
  if (d.attached) return d.attached;
  if (!d.offscreen) {
    // A software renderer on a small surface needs no video subsystem.
    d.offscreenSurface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.offscreenSurface) d.offscreen = SDL_CreateSoftwareRenderer(d.offscreenSurface);
    if (!d.offscreen) {
      log::warn(std::string("render: no renderer available: ") + SDL_GetError());
      d.dropOffscreen();
      return nullptr;
    }
    SDL_SetRenderDrawBlendMode(d.offscreen, SDL_BLENDMODE_BLEND);
    d.pickFormat(d.offscreen);
    ++d.generation;
  }
  return d.offscreen;
}

bool attached() { return device().attached != nullptr; }

const char* driverName() {
  SDL_Renderer* r = device().attached ? device().attached : device().offscreen;
  SDL_RendererInfo info;
  if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name) return info.name;
  return "";
}

namespace detail {
unsigned generation() { return deviceGone ? 0 : device().generation; }
std::uint32_t textureFormat() {
  return deviceGone ? std::uint32_t(SDL_PIXELFORMAT_ARGB8888) : device().format;
}
void track(TextureData* data) {
  if (!deviceGone) device().textures.insert(data);
}
void untrack(TextureData* data) {
  if (!deviceGone) device().textures.erase(data);
}
SoftwareCopies* softwareCopies() { return deviceGone ? nullptr : &device().copies; }
}  // namespace detail

}  // namespace eng::render
