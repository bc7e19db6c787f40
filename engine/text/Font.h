#pragma once
// A face that text is laid out and drawn with. Sizes are pixels of the canvas being drawn: the
// em size for TrueType faces, the nominal size of the descriptor scaled for bitmap fonts.
#include "engine/text/Canvas.h"

namespace eng {

struct LineMetrics {
  double ascent = 0;      // from the line's top to its baseline
  double lineHeight = 0;  // from one line's top to the next one's
};

class Font {
 public:
  virtual ~Font() = default;

  virtual bool hasGlyph(char32_t codePoint) const = 0;
  virtual LineMetrics lineMetrics(double size, bool bold) = 0;
  // The pen's advance after the glyph.
  virtual double advance(char32_t codePoint, double size, bool bold) = 0;
  // Extra advance between a pair of glyphs (usually 0 or negative).
  virtual double kerning(char32_t left, char32_t right, double size, bool bold) = 0;
  // Draws the glyph with its pen position at x and its baseline at `baseline`.
  virtual void drawGlyph(Canvas& canvas, char32_t codePoint, double size, bool bold, double x,
                         double baseline, Rgb color) = 0;
};

}  // namespace eng
