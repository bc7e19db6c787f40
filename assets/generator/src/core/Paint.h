#pragma once
// Colours, shape paths and the shared looks (glossy buttons, badges, ribbons) of the game's art.
#include <cstdint>
#include <string>

#include "core/Surface.h"

namespace gen {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  static Color hex(uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
  }
  Color mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  Color lighter(double t) const { return mix({1, 1, 1, a}, t); }
  Color darker(double t) const { return mix({0, 0, 0, a}, t); }
  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

void setColor(cairo_t* cr, const Color& c);

// Paths (each starts a new sub-path; callers fill or stroke).
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void roundRectPath4(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                    double br, double bl);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);
void softStarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                  double rotation = 0);
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Fills the current path with a vertical gradient from top colour to bottom colour.
void fillVertical(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom,
                  bool preserve = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer,
                bool preserve = false);
void strokeWith(cairo_t* cr, const Color& c, double width, bool preserve = false);

// A glossy top highlight clipped to the current path (a white sheen over the upper part).
void glossOver(cairo_t* cr, double x, double y, double w, double h, double strength = 0.45);

// A candy-like pill: dark base lip, gradient body, outline and top gloss; (x, y, w, h) is the body.
struct PillStyle {
  Color base;
  double radius = -1;  // -1: fully rounded
  double lip = 6;      // depth of the darker base under the body
  double outline = 3;
  bool gloss = true;
};
void drawPill(cairo_t* cr, double x, double y, double w, double h, const PillStyle& st);

// A round glossy button face.
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, const Color& base,
                     double lip = 5);

// Adds a soft drop shadow beneath what was drawn on s (shadow offset dx, dy).
void addDropShadow(Surface& s, double dx, double dy, int blurRadius, double alpha);

}  // namespace gen
