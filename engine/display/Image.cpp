#include "engine/display/Image.h"

#include "engine/render/Painter.h"

namespace eng {

Image::Image(TexturePtr texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0, 0xFFFFFF),
      texture_(std::move(texture)) {}

void Image::setTexture(TexturePtr texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  setRequiresRedraw();
}

void Image::readjustSize() {
  Quad::readjustSize(texture_ ? texture_->width() : 0, texture_ ? texture_->height() : 0);
}

void Image::setSmoothing(bool on) {
  if (on == smoothing_) return;
  smoothing_ = on;
  setRequiresRedraw();
}

void Image::render(Painter& painter) {
  if (texture_) painter.drawTexture(*texture_, Rect(0, 0, w_, h_), color_, smoothing_);
}

void Image::dispose() {
  texture_.reset();  // textures belong to whoever made them (atlases, owners of generated ones)
  Quad::dispose();
}

}  // namespace eng
