#include "art/AppIcon.h"

#include <cmath>

#include "art/Icons.h"
#include "core/Paint.h"

namespace gen {

namespace {

constexpr double kUnits = 512;  // the icon is designed on a 512-unit square
constexpr double kPi = 3.14159265358979323846;

// One card of the pair, centred on the origin of cr.
void card(cairo_t* cr, bool faceUp, double line) {
  const double w = 196, h = 250, r = 30;
  roundRectPath(cr, -w / 2, -h / 2 + 10, w, h, r);
  setColor(cr, Color::hex(0x2A1A50, 0.35));
  cairo_fill(cr);
  roundRectPath(cr, -w / 2, -h / 2, w, h, r);
  if (faceUp) {
    fillVertical(cr, -h / 2, h / 2, Color::hex(0xFFFFFF), Color::hex(0xFFE9F2), true);
  } else {
    fillVertical(cr, -h / 2, h / 2, Color::hex(0xFF8FC4), Color::hex(0xE2478F), true);
  }
  strokeWith(cr, Color::hex(0x3A2050), line);
  if (faceUp) {
    icon::heart(cr, 0, 4, 132);
  } else {
    roundRectPath(cr, -w / 2 + 18, -h / 2 + 18, w - 36, h - 36, r - 12);
    strokeWith(cr, Color{1, 1, 1, 0.75}, line * 0.7);
    icon::star(cr, 0, 2, 96, Color::hex(0xFFD21F));
  }
}

}  // namespace

const std::vector<int>& appIconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

Surface appIcon(int size) {
  Surface s(size, size);
  Context c(s);
  const double k = size / kUnits;
  cairo_scale(c, k, k);
  // Lines never thinner than about one pixel, however small the icon.
  const double line = std::max(14.0, 1.3 / k);

  // The tile.
  const double inset = 22, radius = 110;
  roundRectPath(c, inset, inset + 8, kUnits - 2 * inset, kUnits - 2 * inset, radius);
  setColor(c, Color::hex(0x2A1A50, 0.3));
  cairo_fill(c);
  roundRectPath(c, inset, inset, kUnits - 2 * inset, kUnits - 2 * inset, radius);
  fillVertical(c, inset, kUnits - inset, Color::hex(0xB48CFF), Color::hex(0x5B3CC8), true);
  {
    Saved keep(c);
    cairo_clip_preserve(c);
    glossOver(c, inset, inset, kUnits - 2 * inset, (kUnits - 2 * inset) * 0.5, 0.35);
  }
  strokeWith(c, Color::hex(0x2E1A6A), line);

  // The pair: the card still face down leans left behind, the turned one right in front.
  {
    Saved keep(c);
    cairo_translate(c, 196, 250);
    cairo_rotate(c, -13 * kPi / 180);
    card(c, false, line);
  }
  {
    Saved keep(c);
    cairo_translate(c, 310, 262);
    cairo_rotate(c, 10 * kPi / 180);
    card(c, true, line);
  }
  icon::sparkle(c, 410, 110, 70);
  icon::sparkle(c, 110, 400, 44);
  return s;
}

}  // namespace gen
