#include "engine/render/DirectBackend.h"

#include <SDL.h>

namespace eng {

void DirectBackend::find(SDL_Renderer* renderer, int w, int h) {
  frame_.pixels = nullptr;
  if (!renderer || SDL_GetRenderTarget(renderer)) return;
  // SDL's software renderer on a window draws into the window's surface.
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || SDL_MUSTLOCK(surface) || surface->w != w || surface->h != h || !surface->pixels)
    return;
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0xFF00 || f->Bmask != 0xFF)
    return;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &viewport);
  if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
      viewport.h != h)
    return;
  frame_ =
      blend::Target{static_cast<std::uint32_t*>(surface->pixels), surface->pitch, f->Amask != 0};
}

void DirectBackend::execute(const DrawCommand& c, const DrawPart* parts) {
  if (c.kind == DrawCommand::Kind::Clear) {
    if (c.whole)
      blend::fill(frame_, c.seen.x, c.seen.y, c.seen.w, c.seen.h,
                  (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
    return;
  }
  auto draw = [&](const PixelRect& p, bool opaque) {
    if (c.map.ok())
      blend::drawMapped(frame_, p.x, p.y, p.w, p.h, c.map, c.r, c.g, c.b, c.a);
    else
      blend::draw(frame_, p.x, p.y, c.source, c.src.x + p.x - c.at.x, c.src.y + p.y - c.at.y, p.w,
                  p.h, c.blend && !opaque, c.r, c.g, c.b, c.a);
  };
  if (c.whole)
    draw(c.seen, !c.blend);
  else
    for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
      draw(parts[i].rect, parts[i].opaque);
}

}  // namespace eng
