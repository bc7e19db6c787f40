#pragma once
// Text drawn with pango (Korean through the Nanum faces), with outlines and shadows.
#include <string>

#include "core/Paint.h"

namespace gen {

enum class Face { Round, RoundBold, RoundHeavy, Gothic, GothicBold };

struct TextStyle {
  Face face = Face::RoundHeavy;
  double size = 32;  // pixel height of the em box
  Color fill{1, 1, 1, 1};
  Color fillBottom{-1, 0, 0, 0};  // r < 0: no gradient
  Color outline{0, 0, 0, 0};      // alpha 0: none
  double outlineWidth = 0;
  Color outer{0, 0, 0, 0};  // a second, wider outline outside the first (alpha 0: none)
  double outerWidth = 0;
  Color shadow{0, 0, 0, 0};  // alpha 0: none
  double shadowDx = 0, shadowDy = 3;
  double letterSpacing = 0;  // extra pixels between letters
};

struct TextExtent {
  double width = 0, height = 0;                   // logical size
  double inkX = 0, inkY = 0, inkW = 0, inkH = 0;  // ink rectangle relative to the layout origin
  double baseline = 0;
};

// Measures text laid out in one line.
TextExtent measureText(const std::string& text, const TextStyle& st);

// Draws text centred on (cx, cy) by its ink box.
void drawTextCentered(cairo_t* cr, const std::string& text, const TextStyle& st, double cx,
                      double cy);
// Draws text with its layout origin (top-left of the logical box) at (x, y).
void drawTextAt(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y);
// Shrinks the style's size until the text fits the width.
TextStyle fitWidth(const std::string& text, TextStyle st, double maxWidth);

// Font family name and weight used by pango for a face.
std::string faceFamily(Face f);

}  // namespace gen
