#pragma once
// Lays a text out in a box: explicit line breaks, word wrap within the width, horizontal and
// vertical alignment, and automatic sizing. All measures are pixels of the canvas the text will
// be drawn on.
#include <string>
#include <vector>

#include "engine/text/Font.h"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
// Which sides of the box follow the text. Horizontal and Both never wrap.
enum class AutoSize { None, Horizontal, Vertical, Both };

struct TextStyle {
  Font* font = nullptr;      // the face asked for
  Font* fallback = nullptr;  // for glyphs `font` lacks; may be null
  double size = 12;
  bool bold = false;
};

struct TextRect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct PlacedGlyph {
  char32_t codePoint = 0;
  Font* font = nullptr;
  double x = 0;  // pen position
  double baseline = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // spaces and missing glyphs are left out
  double width = 0;                 // the box after automatic sizing
  double height = 0;
  TextRect bounds;  // the area the lines take inside the box
  int lines = 0;
};

TextLayout layoutText(const std::u32string& text, const TextStyle& style, double boxWidth,
                      double boxHeight, HAlign hAlign, VAlign vAlign, AutoSize autoSize);
// The same into `out`, reusing the memory its glyphs had.
void layoutText(const std::u32string& text, const TextStyle& style, double boxWidth,
                double boxHeight, HAlign hAlign, VAlign vAlign, AutoSize autoSize, TextLayout& out);

}  // namespace eng
