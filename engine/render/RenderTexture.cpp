#include "engine/render/RenderTexture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureData.h"

namespace eng {

RenderTexture::RenderTexture(const std::shared_ptr<TextureData>& data, std::string name)
    : Texture(data, nullptr, Rect(0, 0, float(data->width()), float(data->height())), std::nullopt,
              std::move(name)) {}

RenderTexturePtr RenderTexture::make(int width, int height, std::string name) {
  auto data = std::make_shared<TextureData>(std::max(width, 0), std::max(height, 0), true);
  return std::make_shared<RenderTexture>(std::move(data), std::move(name));
}

int RenderTexture::pixelWidth() const { return data_ ? data_->width() : 0; }
int RenderTexture::pixelHeight() const { return data_ ? data_->height() : 0; }

void RenderTexture::draw(Drawable& object, const Matrix* matrix, float alpha) {
  if (disposed() || pixelWidth() == 0 || pixelHeight() == 0) return;
  Painter painter;
  painter.beginTarget(*this, false);
  if (matrix)
    painter.renderContent(object, *matrix, alpha);
  else
    painter.renderObject(object, Matrix(), alpha);
  painter.endTarget();
}

void RenderTexture::clear(std::uint32_t rgb, float alpha) {
  if (disposed() || pixelWidth() == 0 || pixelHeight() == 0) return;
  SDL_Renderer* r = render::renderer();
  data_->flushWaitingDraws();  // draws waiting for the window may show it
  SDL_Texture* gpu = r ? data_->targetTexture() : nullptr;
  if (!gpu) return;
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  // Stored premultiplied, as drawing leaves it.
  auto channel = [&](int shift) { return Uint8(float((rgb >> shift) & 0xFF) * a + 0.5f); };
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, gpu);
  Uint8 pr, pg, pb, pa;
  SDL_GetRenderDrawColor(r, &pr, &pg, &pb, &pa);
  SDL_SetRenderDrawColor(r, channel(16), channel(8), channel(0), Uint8(a * 255.0f + 0.5f));
  SDL_RenderClear(r);
  SDL_SetRenderDrawColor(r, pr, pg, pb, pa);
  SDL_SetRenderTarget(r, previous);
  data_->markDrawnInto();
}

}  // namespace eng
