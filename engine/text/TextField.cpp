/*
 * Shows a string as a textured rectangle, redoing the costly steps only when something they depend
 * on has changed. Setters mark the layout and raster stale; ensureLayout recomputes the layout on
 * demand, for size queries as well as for render, and rasterize turns it into a texture at a
 * resolution suited to the screen scale. Fonts come from the shared registry, whose generation
 * number can also make a layout stale. Colour is a tint applied when drawing, so changing it needs
 * neither step.
 */
#include "engine/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "engine/core/Log.h"
#include "engine/display/Button.h"
#include "engine/render/Painter.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextRaster.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

// Eighth-octave steps from 1 up to 4 pixels per unit: a 1.5 times scaled stage draws text at
// 1.54, and a button pressed to 1.04 times stays on the step it was on.
double resolutionFor(double screenScale) {
  // Written as a negation so that NaN also gives 1. For 1.5, log2 times 8 is 4.68, which rounds to
  // step 5, and 2^(5/8) is about 1.54.
  if (!(screenScale > 1.0)) return 1.0;
  const double steps = std::round(std::log2(std::min(screenScale, 4.0)) * 8.0);
  return std::pow(2.0, steps / 8.0);
}

void warnMissingFont(const std::string& name) {
  static std::set<std::string> warned;
  // insert reports true only for a new name, so a field laid out every frame does not repeat the
  // warning.
  if (warned.insert(name).second)
    log::warn("text: no font named \"" + name + "\"; using the fallback face");
}

}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName,
                     float fontSize, std::uint32_t color, bool bold)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFF),
      bold_(bold),
      width_(std::max(0.0f, width)),
      height_(std::max(0.0f, height)) {}

TextField::~TextField() = default;

// Marks both stages stale, since the raster is made from the layout; the work itself waits for the
// next query or render.
void TextField::changed() {
  layoutDirty_ = true;
  rasterDirty_ = true;
  setRequiresRedraw();
}

void TextField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void TextField::setFontName(std::string name) {
  if (name == fontName_) return;
  fontName_ = std::move(name);
  changed();
}

void TextField::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  changed();
}

void TextField::setColor(std::uint32_t rgb) {
  // Drops the top byte before comparing, because color_ holds only 24 bits.
  rgb &= 0xFFFFFF;
  if (rgb == color_) return;
  color_ = rgb;
  setRequiresRedraw();  // a tint: the cached text stays
}

void TextField::setBold(bool on) {
  if (on == bold_) return;
  bold_ = on;
  changed();
}

void TextField::setHAlign(HAlign a) {
  if (a == hAlign_) return;
  hAlign_ = a;
  changed();
}

void TextField::setVAlign(VAlign a) {
  if (a == vAlign_) return;
  vAlign_ = a;
  changed();
}

void TextField::setAutoSize(AutoSize a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  changed();
}

void TextField::setWidth(float w) {
  // The argument includes the object's scale but the box is kept without it: at scaleX 2, a width
  // of 200 stores 100. A scale of 0 counts as 1 to avoid dividing by zero.
  const float s = scaleX() != 0 ? std::abs(scaleX()) : 1.0f;
  const float box = std::max(0.0f, w / s);
  if (box == width_) return;
  width_ = box;
  changed();
}

void TextField::setHeight(float h) {
  const float s = scaleY() != 0 ? std::abs(scaleY()) : 1.0f;
  const float box = std::max(0.0f, h / s);
  if (box == height_) return;
  height_ = box;
  changed();
}

TextStyle TextField::style() const {
  TextStyle s;
  s.font = fonts().find(fontName_);
  s.fallback = fonts().fallback();
  if (!s.font && !fontName_.empty()) warnMissingFont(fontName_);
  // A fallback that is the font itself has no further glyphs to offer.
  if (s.fallback == s.font) s.fallback = nullptr;
  s.size = std::max(0.0f, fontSize_);
  s.bold = bold_;
  return s;
}

void TextField::ensureLayout() const {
  if (!layoutDirty_ && layoutGeneration_ == fonts().generation()) return;
  // Kept apart from layoutDirty_: a size query may redo the layout between frames, and render must
  // still learn that the texture is out of date.
  rasterDirty_ = true;
  // The code points of the text, kept from one layout to the next: a text whose value changes
  // every frame (a running score) is laid out again without allocating.
  thread_local std::u32string codePoints;
  utf8::decode(text_, codePoints);
  layoutText(codePoints, style(), width_, height_, hAlign_, vAlign_, autoSize_, layout_);
  layoutGeneration_ = fonts().generation();
  layoutDirty_ = false;
}

float TextField::boxWidth() const {
  ensureLayout();
  return static_cast<float>(layout_.width);
}

float TextField::boxHeight() const {
  ensureLayout();
  return static_cast<float>(layout_.height);
}

Rect TextField::textBounds() const {
  ensureLayout();
  const TextRect& b = layout_.bounds;
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width),
          static_cast<float>(b.height)};
}

int TextField::lineCount() const {
  ensureLayout();
  return layout_.lines;
}

Rect TextField::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfLocalRect(Rect(0, 0, boxWidth(), boxHeight()), targetSpace);
}

// The whole layout box takes the hit, including the gaps between letters.
DisplayObject* TextField::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  return Rect(0, 0, boxWidth(), boxHeight()).contains(localPoint) ? this : nullptr;
}

void TextField::rasterize(double resolution) {
  // The drawing canvas is shared by every field and keeps its memory between texts, unless a
  // large text made it grow past what is worth keeping.
  constexpr std::size_t kKeptCanvasBytes = std::size_t(4) << 20;
  thread_local TextImage img;
  const auto trim = [] {
    if (img.canvas.pixels().capacity() > kKeptCanvasBytes) img.canvas = Canvas();
  };
  rasterizeText(layout_, style(), resolution, img);
  ++rasterizations_;
  rasterDirty_ = false;
  rasterResolution_ = resolution;
  // With nothing to draw, the old texture is released and render skips drawing. The raster flag is
  // already cleared, so this is not retried every frame.
  if (img.canvas.empty()) {
    if (texture_) texture_->dispose();
    texture_.reset();
    trim();
    return;
  }
  const double r = img.resolution;
  // Divides pixels by the image's resolution to return to field units: 300 pixels at resolution
  // 1.5 cover 200 units.
  textureRect_ =
      Rect(static_cast<float>(img.x / r), static_cast<float>(img.y / r),
           static_cast<float>(img.canvas.width() / r), static_cast<float>(img.canvas.height() / r));
  img.canvas.toPixels(spare_);
  // Must follow toPixels, since it may throw the canvas away.
  trim();
  if (texture_ && texture_->isRoot() && !texture_->disposed()) {
    // Keeps the GPU texture when the size stays; the old pixels come back for the next change.
    texture_->swapPixels(spare_);
  } else {
    texture_ = Texture::fromPixels(std::move(spare_), "text");
    spare_ = Pixels();
  }
}

void TextField::render(Painter& painter) {
  // Comes first because it may set rasterDirty_, which is tested below.
  ensureLayout();
  const Matrix& m = painter.matrix();
  // The root of the determinant is the geometric mean of the two axis scales, and abs allows for
  // mirroring: a 3 by 3 scale has determinant 9 and gives 3.
  const double resolution =
      resolutionFor(std::sqrt(std::abs(static_cast<double>(m.determinant()))));
  if (rasterDirty_ || resolution != rasterResolution_) rasterize(resolution);
  if (!texture_) return;
  painter.drawTexture(*texture_, textureRect_, color_, true);
}

void TextField::dispose() {
  if (texture_) texture_->dispose();
  texture_.reset();
  spare_ = Pixels();
  DisplayObject::dispose();
}

void TextField::installButtonLabels(std::string fontName, float fontSize, std::uint32_t color) {
  Button::setLabelFactory([fontName = std::move(fontName), fontSize, color](
                              const std::string& text, float w, float h) -> DisplayObjectPtr {
    // Without a positive font size, the label's height decides: 50 gives 20, while 20 would give 8
    // and is raised to 12.
    const float size = fontSize > 0 ? fontSize : std::max(12.0f, h * 0.4f);
    return std::make_shared<TextField>(w, h, text, fontName, size, color, false);
  });
}

}  // namespace eng
