#pragma once
// Draws a laid-out text into a pixel canvas, white (text fields tint it when drawing).
#include "engine/text/Canvas.h"
#include "engine/text/TextLayout.h"

namespace eng {

struct TextImage {
  Canvas canvas;
  int x = 0;  // where the canvas's top-left sits, in canvas pixels from the box's top-left
  int y = 0;
  double resolution = 1;  // canvas pixels per layout unit
};

// The canvas covers the text's bounds plus room for glyphs that reach past their advance
// (outlines, descenders), cut to the box widened by that room; empty for a text with no glyph.
TextImage rasterizeText(const TextLayout& layout, const TextStyle& style, double resolution = 1);
// The same into `img`, reusing the memory of its canvas.
void rasterizeText(const TextLayout& layout, const TextStyle& style, double resolution,
                   TextImage& img);

}  // namespace eng
