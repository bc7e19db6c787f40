#include "engine/display/FragmentFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/display/DisplayObject.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
int liveFilters = 0;
constexpr int kMaxSide = 4096;  // larger pictures are drawn at a lower resolution
}  // namespace

FragmentFilter::FragmentFilter() { ++liveFilters; }
FragmentFilter::~FragmentFilter() { --liveFilters; }
int FragmentFilter::liveCount() { return liveFilters; }

void FragmentFilter::dispose() {
  if (canvas_) canvas_->dispose();
  if (output_) output_->dispose();
  canvas_.reset();
  output_.reset();
  dirty_ = true;
}

void FragmentFilter::render(DisplayObject& object, Painter& painter) {
  const Matrix& m = painter.matrix();
  float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const Rect content = object.getBounds(&object);
  // A little room beyond the bounds for looks drawn slightly larger (pressed buttons grow).
  const float pad = std::max(0.0f, padding()) + 0.03f * std::max(content.width, content.height);
  const Rect bounds = content.inflated(pad, pad);
  if (bounds.isEmpty() || !painter.isVisible(bounds)) return;
  scale = std::min(scale, float(kMaxSide) / std::max(bounds.width, bounds.height));

  const bool rescaled = std::fabs(scale - scale_) > scale_ * 1e-3f;
  if (dirty_ || rescaled || !output_ || output_->disposed()) {
    const int w = std::max(1, int(std::ceil(bounds.width * scale)));
    const int h = std::max(1, int(std::ceil(bounds.height * scale)));
    if (!canvas_ || canvas_->pixelWidth() != w || canvas_->pixelHeight() != h)
      canvas_ = RenderTexture::make(w, h);
    // The object's content in its local space, without its own transform, alpha or filter.
    painter.beginTarget(*canvas_, true);
    painter.pushState(Matrix(scale, 0, 0, scale, -bounds.x * scale, -bounds.y * scale), 1);
    object.render(painter);
    painter.popState();
    painter.endTarget();
    Pixels picture = canvas_->pixels();
    process(picture, scale);
    if (output_ && !output_->disposed() && output_->region().width == float(w) &&
        output_->region().height == float(h))
      output_->setPixels(std::move(picture));
    else
      output_ = Texture::fromPixels(std::move(picture));
    area_ = Rect(bounds.x, bounds.y, float(w) / scale, float(h) / scale);
    scale_ = scale;
    dirty_ = false;
    ++redraws_;
  }
  painter.drawTexture(*output_, area_, 0xFFFFFF, true);
}

}  // namespace eng
