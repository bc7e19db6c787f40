#include "engine/text/TextRaster.h"

#include <algorithm>
#include <cmath>

namespace eng {

TextImage rasterizeText(const TextLayout& layout, const TextStyle& style, double resolution) {
  TextImage img;
  rasterizeText(layout, style, resolution, img);
  return img;
}

void rasterizeText(const TextLayout& layout, const TextStyle& style, double resolution,
                   TextImage& img) {
  img.resolution = resolution;
  img.x = img.y = 0;
  img.canvas.reset(0, 0);  // keeps its memory for the next text
  if (layout.glyphs.empty()) return;
  const double r = resolution;
  const double margin = std::ceil(style.size * 0.25) + 2;
  const double x0 = std::max(layout.bounds.x - margin, -margin) * r;
  const double y0 = std::max(layout.bounds.y - margin, -margin) * r;
  const double x1 =
      std::min(layout.bounds.x + layout.bounds.width + margin, layout.width + margin) * r;
  const double y1 =
      std::min(layout.bounds.y + layout.bounds.height + margin, layout.height + margin) * r;
  if (x1 <= x0 || y1 <= y0) return;
  img.x = static_cast<int>(std::floor(x0));
  img.y = static_cast<int>(std::floor(y0));
  img.canvas.reset(static_cast<int>(std::ceil(x1)) - img.x,
                   static_cast<int>(std::ceil(y1)) - img.y);
  for (const PlacedGlyph& g : layout.glyphs) {
    g.font->drawGlyph(img.canvas, g.codePoint, style.size * r, style.bold, g.x * r - img.x,
                      g.baseline * r - img.y, 0xFFFFFF);
  }
  // Only the inked part is kept: every transparent pixel left in would still be blended each
  // frame by a software renderer.
  const Canvas::Extent ink = img.canvas.inkExtent();
  if (ink.width <= 0 || ink.height <= 0) {
    img.canvas.reset(0, 0);
    img.x = img.y = 0;
    return;
  }
  img.canvas.crop(ink.x, ink.y, ink.width, ink.height);
  img.x += ink.x;
  img.y += ink.y;
}

}  // namespace eng
