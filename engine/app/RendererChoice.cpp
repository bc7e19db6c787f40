#include "engine/app/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The first driver SDL_CreateRenderer would pick for an accelerated renderer.
std::string acceleratedDriver() {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
        info.name)
      return info.name;
  }
  return "";
}

bool usesOpenGl(const std::string& driver) { return driver.rfind("opengl", 0) == 0; }

}  // namespace

// Made on a window of its own, so the game's window never becomes an OpenGL one when the answer
// is a software rasteriser.
std::string openGlRenderer() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* s = get(kGlRenderer)) name = reinterpret_cast<const char*>(s);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

bool softwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader",
                           "lavapipe", "microsoft basic render", "apple software renderer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice) {
  constexpr Uint32 kTargets = SDL_RENDERER_TARGETTEXTURE;
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool accelerated = choice != RendererChoice::Software;
  if (choice == RendererChoice::Automatic && !(named && *named)) {
    const std::string driver = acceleratedDriver();
    if (usesOpenGl(driver)) {
      const std::string gl = openGlRenderer();
      if (softwareRasteriser(gl)) {
        log::info("renderer: OpenGL runs on " + gl + "; SDL's software renderer draws instead");
        accelerated = false;
      }
    }
  }
  SDL_Renderer* renderer =
      accelerated ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | kTargets) : nullptr;
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | kTargets);
  return renderer;
}

}  // namespace eng
