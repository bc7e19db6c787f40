#include "art/Cards.h"

#include <cmath>
#include <tuple>

#include "art/Icons.h"
#include "core/Paint.h"

namespace gen {

namespace {

struct Look {
  Color color;
  double faceDx = 0, faceDy = 0, faceScale = 1;  // where the face sits, relative to the symbol
};

Look lookOf(int kind) {
  switch (kind) {
    case 1:
      return {Color::hex(0xF2474A)};
    case 2:
      return {Color::hex(0x2F80ED)};
    case 3:
      return {Color::hex(0x27AE60), 0, 0.12, 0.9};
    case 4:
      return {Color::hex(0xFFC21F), 0, 0.05, 0.85};
    case 5:
      return {Color::hex(0xFF5FA8), 0, -0.02, 1};
    case 6:
      return {Color::hex(0x16C2D8), 0, 0, 0.9};
    case 7:
      return {Color::hex(0x8E5CF0)};
    case 8:
      return {Color::hex(0xFF8A1A), -0.12, 0.04, 0.8};
    case 9:
      return {Color::hex(0x10A89A), 0, 0, 0.85};
    case 10:
      return {Color::hex(0xB0703A), 0, 0.12, 0.85};
    case 11:
      return {Color::hex(0xD84BD8), 0, 0, 0.75};
    case 12:
      return {Color::hex(0x6FB2EE), 0, 0.06, 0.95};
    case 13:
      return {Color::hex(0x8CC63A), 0, 0, 0.7};
    case 14:
      return {Color::hex(0xE8453C), 0, 0.26, 0.75};
    case 15:
      return {Color::hex(0x3C9A4A), -0.02, 0.02, 0.8};
    case 16:
      return {Color::hex(0xF2B51C), 0, 0, 0.9};
    case 17:
      return {Color::hex(0x38A8F0), 0, 0.08, 0.8};
  }
  return {Color::hex(0x888888)};
}

// Builds the symbol's outline path centred on the origin, about s wide.
void symbolPath(cairo_t* cr, int kind, double s) {
  double r = s / 2;
  switch (kind) {
    case 1:
      ellipsePath(cr, 0, 0, r * 0.92, r * 0.92);
      break;
    case 2:
      roundRectPath(cr, -r * 0.82, -r * 0.82, r * 1.64, r * 1.64, r * 0.34);
      break;
    case 3: {
      // Rounded triangle.
      cairo_new_path(cr);
      double k = r * 0.2;
      double ax = 0, ay = -r * 0.95, bx = r * 1.0, by = r * 0.78, cx = -r * 1.0, cy = r * 0.78;
      auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
      double t = k / (r * 1.9);
      cairo_move_to(cr, lerp(ax, bx, t), lerp(ay, by, t));
      cairo_line_to(cr, lerp(bx, ax, t), lerp(by, ay, t));
      cairo_curve_to(cr, bx, by, bx, by, lerp(bx, cx, t), lerp(by, cy, t));
      cairo_line_to(cr, lerp(cx, bx, t), lerp(cy, by, t));
      cairo_curve_to(cr, cx, cy, cx, cy, lerp(cx, ax, t), lerp(cy, ay, t));
      cairo_line_to(cr, lerp(ax, cx, t), lerp(ay, cy, t));
      cairo_curve_to(cr, ax, ay, ax, ay, lerp(ax, bx, t), lerp(ay, by, t));
      cairo_close_path(cr);
      break;
    }
    case 4:
      softStarPath(cr, 0, r * 0.06, r * 1.08, r * 0.56, 5);
      break;
    case 5:
      heartPath(cr, 0, r * 0.02, s * 0.98);
      break;
    case 6: {
      cairo_new_path(cr);
      double k = r * 0.12;
      cairo_move_to(cr, -k, -r * 0.95 + k);
      cairo_curve_to(cr, 0, -r * 1.0, 0, -r * 1.0, k, -r * 0.95 + k);
      cairo_line_to(cr, r * 0.78 - k, -k);
      cairo_curve_to(cr, r * 0.82, 0, r * 0.82, 0, r * 0.78 - k, k);
      cairo_line_to(cr, k, r * 0.95 - k);
      cairo_curve_to(cr, 0, r * 1.0, 0, r * 1.0, -k, r * 0.95 - k);
      cairo_line_to(cr, -r * 0.78 + k, k);
      cairo_curve_to(cr, -r * 0.82, 0, -r * 0.82, 0, -r * 0.78 + k, -k);
      cairo_close_path(cr);
      break;
    }
    case 7:
      polygonPath(cr, 0, 0, r * 0.95, 6, M_PI / 6);
      break;
    case 8: {
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r * 0.92, M_PI * 0.3, M_PI * 1.7);
      cairo_arc_negative(cr, r * 0.42, -r * 0.12, r * 0.7, M_PI * 1.46, M_PI * 0.6);
      cairo_close_path(cr);
      break;
    }
    case 9: {
      double a = r * 0.34, b = r * 0.9, k = r * 0.14;
      cairo_new_path(cr);
      cairo_move_to(cr, -a + k, -b);
      cairo_line_to(cr, a - k, -b);
      cairo_curve_to(cr, a, -b, a, -b, a, -b + k);
      cairo_line_to(cr, a, -a);
      cairo_line_to(cr, b - k, -a);
      cairo_curve_to(cr, b, -a, b, -a, b, -a + k);
      cairo_line_to(cr, b, a - k);
      cairo_curve_to(cr, b, a, b, a, b - k, a);
      cairo_line_to(cr, a, a);
      cairo_line_to(cr, a, b - k);
      cairo_curve_to(cr, a, b, a, b, a - k, b);
      cairo_line_to(cr, -a + k, b);
      cairo_curve_to(cr, -a, b, -a, b, -a, b - k);
      cairo_line_to(cr, -a, a);
      cairo_line_to(cr, -b + k, a);
      cairo_curve_to(cr, -b, a, -b, a, -b, a - k);
      cairo_line_to(cr, -b, -a + k);
      cairo_curve_to(cr, -b, -a, -b, -a, -b + k, -a);
      cairo_line_to(cr, -a, -a);
      cairo_line_to(cr, -a, -b + k);
      cairo_curve_to(cr, -a, -b, -a, -b, -a + k, -b);
      cairo_close_path(cr);
      break;
    }
    case 10: {
      // Acorn body (the cap is drawn on top separately).
      cairo_new_path(cr);
      cairo_move_to(cr, -r * 0.72, -r * 0.18);
      cairo_curve_to(cr, -r * 0.76, r * 0.5, -r * 0.3, r * 0.9, 0, r * 1.0);
      cairo_curve_to(cr, r * 0.3, r * 0.9, r * 0.76, r * 0.5, r * 0.72, -r * 0.18);
      cairo_close_path(cr);
      break;
    }
    case 11: {
      cairo_new_path(cr);
      for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        ellipsePath(cr, r * 0.5 * std::cos(a), r * 0.5 * std::sin(a), r * 0.44, r * 0.44);
      }
      break;
    }
    case 12: {
      cairo_new_path(cr);
      cairo_move_to(cr, -r * 0.7, r * 0.55);
      cairo_arc(cr, -r * 0.55, r * 0.18, r * 0.38, M_PI * 0.6, M_PI * 1.45);
      cairo_arc(cr, -r * 0.12, -r * 0.22, r * 0.46, M_PI * 1.05, M_PI * 1.75);
      cairo_arc(cr, r * 0.4, -r * 0.08, r * 0.42, M_PI * 1.3, M_PI * 2.0);
      cairo_arc(cr, r * 0.6, r * 0.28, r * 0.32, M_PI * 1.6, M_PI * 2.45);
      cairo_close_path(cr);
      break;
    }
    case 13: {
      cairo_new_path(cr);
      cairo_move_to(cr, r * 0.22, -r * 1.0);
      cairo_line_to(cr, -r * 0.62, r * 0.12);
      cairo_line_to(cr, -r * 0.06, r * 0.12);
      cairo_line_to(cr, -r * 0.3, r * 1.0);
      cairo_line_to(cr, r * 0.64, -r * 0.22);
      cairo_line_to(cr, r * 0.06, -r * 0.22);
      cairo_close_path(cr);
      break;
    }
    case 14: {
      // Mushroom cap; the stem is drawn separately.
      cairo_new_path(cr);
      cairo_move_to(cr, -r * 0.98, r * 0.05);
      cairo_curve_to(cr, -r * 1.0, -r * 0.7, -r * 0.5, -r * 0.95, 0, -r * 0.95);
      cairo_curve_to(cr, r * 0.5, -r * 0.95, r * 1.0, -r * 0.7, r * 0.98, r * 0.05);
      cairo_curve_to(cr, r * 0.6, r * 0.2, -r * 0.6, r * 0.2, -r * 0.98, r * 0.05);
      cairo_close_path(cr);
      break;
    }
    case 15: {
      cairo_new_path(cr);
      cairo_move_to(cr, -r * 0.8, r * 0.8);
      cairo_curve_to(cr, -r * 1.0, -r * 0.3, -r * 0.2, -r * 0.95, r * 0.9, -r * 0.9);
      cairo_curve_to(cr, r * 0.95, r * 0.2, r * 0.3, r * 0.95, -r * 0.8, r * 0.8);
      cairo_close_path(cr);
      break;
    }
    default:
      ellipsePath(cr, 0, 0, r * 0.92, r * 0.92);
  }
}

void face(cairo_t* cr, double s, int phase) {
  // phase: 0 rest, 1 squash, 2 wink, 3 ease back
  Color ink = Color::hex(0x2A1A22);
  double ex = s * 0.15, ey = -s * 0.05, er = s * 0.065;
  for (int side : {-1, 1}) {
    ellipsePath(cr, side * s * 0.26, s * 0.1, s * 0.08, s * 0.045);
    setColor(cr, Color::hex(0xFF3A6A, 0.4));
    cairo_fill(cr);
  }
  for (int side : {-1, 1}) {
    bool closed = (phase == 2 && side > 0);
    bool happy = phase == 3;
    double x = side * ex;
    if (closed || happy) {
      cairo_new_path(cr);
      if (closed) {
        // A winking eye: a small ">" shape.
        cairo_move_to(cr, x - er, ey - er * 0.7);
        cairo_line_to(cr, x + er * 0.5, ey);
        cairo_line_to(cr, x - er, ey + er * 0.7);
      } else {
        cairo_move_to(cr, x - er, ey + er * 0.4);
        cairo_curve_to(cr, x - er * 0.5, ey - er * 0.8, x + er * 0.5, ey - er * 0.8, x + er,
                       ey + er * 0.4);
      }
      strokeWith(cr, ink, s * 0.04);
    } else {
      ellipsePath(cr, x, ey, er * 0.8, er * (phase == 1 ? 0.8 : 1.05));
      setColor(cr, ink);
      cairo_fill(cr);
      ellipsePath(cr, x + er * 0.3, ey - er * 0.4, er * 0.34, er * 0.34);
      setColor(cr, Color{1, 1, 1, 1});
      cairo_fill(cr);
    }
  }
  double my = s * 0.1;
  if (phase == 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.08, my - s * 0.01);
    cairo_curve_to(cr, -s * 0.07, my + s * 0.11, s * 0.07, my + s * 0.11, s * 0.08, my - s * 0.01);
    cairo_close_path(cr);
    setColor(cr, Color::hex(0x8A1A30));
    cairo_fill_preserve(cr);
    strokeWith(cr, ink, s * 0.025);
  } else {
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.07, my);
    cairo_curve_to(cr, -s * 0.04, my + s * 0.05, s * 0.04, my + s * 0.05, s * 0.07, my);
    strokeWith(cr, ink, s * 0.03);
  }
}

void drawSymbol(cairo_t* cr, int kind, double s, int phase) {
  Look lk = lookOf(kind);
  Color c = lk.color, dark = c.darker(0.45);
  double r = s / 2;
  if (kind == 16) {
    icon::coin(cr, 0, 0, s * 0.95, false);
  } else if (kind == 17) {
    icon::alarmClock(cr, 0, r * 0.05, s * 1.1, c, false, false);
  } else {
    if (kind == 14) {
      // Stem under the cap.
      roundRectPath(cr, -r * 0.42, -r * 0.05, r * 0.84, r * 0.95, r * 0.3);
      fillVertical(cr, -r * 0.05, r * 0.9, Color::hex(0xFFF6E6), Color::hex(0xF0DCC0), true);
      strokeWith(cr, Color::hex(0x8A6A4A), s * 0.035);
    }
    symbolPath(cr, kind, s);
    fillRadial(cr, -r * 0.35, -r * 0.45, s * 1.05, c.lighter(0.5), c.darker(0.06), true);
    Saved keep(cr);
    cairo_clip_preserve(cr);
    // A soft sheen on the upper left.
    ellipsePath(cr, -r * 0.3, -r * 0.55, r * 0.55, r * 0.3);
    setColor(cr, Color{1, 1, 1, 0.35});
    cairo_fill(cr);
    cairo_reset_clip(cr);
    symbolPath(cr, kind, s);
    strokeWith(cr, dark, s * 0.045);
    if (kind == 10) {
      // Acorn cap and stalk.
      cairo_new_path(cr);
      cairo_move_to(cr, -r * 0.86, -r * 0.12);
      cairo_curve_to(cr, -r * 0.9, -r * 0.75, r * 0.9, -r * 0.75, r * 0.86, -r * 0.12);
      cairo_curve_to(cr, r * 0.4, -r * 0.02, -r * 0.4, -r * 0.02, -r * 0.86, -r * 0.12);
      cairo_close_path(cr);
      fillVertical(cr, -r * 0.7, 0, Color::hex(0x8A5424), Color::hex(0x6A3A14), true);
      strokeWith(cr, Color::hex(0x3A1A08), s * 0.04);
      cairo_move_to(cr, 0, -r * 0.6);
      cairo_curve_to(cr, r * 0.05, -r * 0.8, r * 0.15, -r * 0.9, r * 0.25, -r * 0.92);
      strokeWith(cr, Color::hex(0x3A1A08), s * 0.06);
    }
    if (kind == 11) {
      ellipsePath(cr, 0, 0, r * 0.42, r * 0.42);
      fillRadial(cr, -r * 0.1, -r * 0.1, r * 0.5, Color::hex(0xFFF3A0), Color::hex(0xFFC21F), true);
      strokeWith(cr, Color::hex(0xB07A00), s * 0.035);
    }
    if (kind == 14) {
      for (auto [dx, dy, rr] : {std::tuple{-0.45, -0.35, 0.16},
                                {0.2, -0.6, 0.13},
                                {0.55, -0.22, 0.12},
                                {-0.05, -0.2, 0.09}}) {
        ellipsePath(cr, r * dx, r * dy, r * rr, r * rr);
        setColor(cr, Color{1, 1, 1, 0.95});
        cairo_fill(cr);
      }
    }
    if (kind == 15) {
      cairo_move_to(cr, -r * 0.6, r * 0.6);
      cairo_curve_to(cr, -r * 0.2, r * 0.1, r * 0.2, -r * 0.3, r * 0.7, -r * 0.7);
      strokeWith(cr, c.lighter(0.45), s * 0.035);
    }
  }
  Saved keep(cr);
  cairo_translate(cr, lk.faceDx * s, lk.faceDy * s);
  cairo_scale(cr, lk.faceScale, lk.faceScale);
  face(cr, s, phase);
}

void cardBody(cairo_t* cr, const Color& rim, const Color& field) {
  // Soft shadow line at the bottom, white body, coloured inner field.
  roundRectPath(cr, 2, 3, kCardW - 4, kCardH - 4, 14);
  setColor(cr, Color::hex(0x1A1A40, 0.35));
  cairo_fill(cr);
  roundRectPath(cr, 2, 1, kCardW - 4, kCardH - 5, 14);
  fillVertical(cr, 1, kCardH - 4, Color::hex(0xFFFFFF), Color::hex(0xEEF2FA), true);
  strokeWith(cr, rim, 3);
  roundRectPath(cr, 9, 8, kCardW - 18, kCardH - 19, 10);
  fillVertical(cr, 8, kCardH - 11, field.lighter(0.86), field.lighter(0.7), true);
  strokeWith(cr, field.lighter(0.45), 2);
}

}  // namespace

Surface cardBack(bool enabled) {
  Surface s(kCardW, kCardH);
  Context c(s);
  Color a = enabled ? Color::hex(0x5A6CFF) : Color::hex(0x9AA0AE),
        b = enabled ? Color::hex(0x7B45D8) : Color::hex(0x70768A);
  roundRectPath(c, 2, 3, kCardW - 4, kCardH - 4, 14);
  setColor(c, Color::hex(0x1A1A40, 0.4));
  cairo_fill(c);
  roundRectPath(c, 2, 1, kCardW - 4, kCardH - 5, 14);
  fillVertical(c, 1, kCardH - 4, a, b, true);
  {
    Saved keep(c);
    cairo_clip(c);
    // Diamond lattice.
    for (int i = -10; i < 20; ++i) {
      cairo_move_to(c, i * 16, 0);
      cairo_line_to(c, i * 16 + kCardH, kCardH);
      cairo_move_to(c, i * 16, 0);
      cairo_line_to(c, i * 16 - kCardH, kCardH);
    }
    strokeWith(c, Color{1, 1, 1, 0.12}, 3);
    ellipsePath(c, kCardW * 0.3, 10, kCardW * 0.6, 34);
    setColor(c, Color{1, 1, 1, 0.14});
    cairo_fill(c);
  }
  roundRectPath(c, 2, 1, kCardW - 4, kCardH - 5, 14);
  strokeWith(c, b.darker(0.45), 3);
  roundRectPath(c, 8, 7, kCardW - 16, kCardH - 17, 10);
  strokeWith(c, Color{1, 1, 1, 0.85}, 3);
  double cx = kCardW / 2.0, cy = kCardH / 2.0 - 2;
  ellipsePath(c, cx, cy, 30, 30);
  fillRadial(c, cx - 8, cy - 10, 40, Color{1, 1, 1, 0.95},
             Color::hex(enabled ? 0xDCE0FF : 0xD0D4DC), true);
  strokeWith(c, b.darker(0.35), 3);
  if (enabled)
    icon::star(c, cx, cy, 42, Color::hex(0xFFC21F));
  else
    icon::star(c, cx, cy, 42, Color::hex(0xB0B4BE));
  return s;
}

std::vector<Surface> cardFaceFrames(int kind) {
  const int phases[6] = {0, 1, 2, 2, 3, 0};
  const double scales[6] = {1.0, 0.96, 1.1, 1.08, 1.03, 1.0};
  const double squashY[6] = {1.0, 0.9, 1.0, 1.0, 1.0, 1.0};
  const double tilts[6] = {0, 0, -8, 5, 0, 0};
  std::vector<Surface> frames;
  Look lk = lookOf(kind);
  Color rim = lk.color.darker(0.15);
  Color field = kind == 16 ? Color::hex(0xFFC21F) : lk.color;
  for (int f = 0; f < 6; ++f) {
    Surface s(kCardW, kCardH);
    Context c(s);
    cardBody(c, rim, field);
    cairo_translate(c, kCardW / 2.0, kCardH / 2.0 - 1);
    cairo_rotate(c, tilts[f] * M_PI / 180);
    cairo_scale(c, scales[f] * (2 - squashY[f]), scales[f] * squashY[f]);
    drawSymbol(c, kind, 78, phases[f]);
    frames.push_back(std::move(s));
  }
  return frames;
}

Surface cardSelectedMark() {
  Surface s(136, 154);
  {
    Context c(s);
    roundRectPath(c, 8, 8, 120, 138, 16);
    strokeWith(c, Color::hex(0xFFE45A), 8);
  }
  Surface glow = shadowOf(s, 6, 1.0, 0.85, 0.2, 1.0);
  Surface out(136, 154);
  Context c(out);
  cairo_set_source_surface(c, glow.get(), 0, 0);
  cairo_paint(c);
  cairo_set_source_surface(c, glow.get(), 0, 0);
  cairo_paint(c);
  roundRectPath(c, 8, 8, 120, 138, 16);
  strokeWith(c, Color::hex(0xFFF6A0), 6);
  roundRectPath(c, 8, 8, 120, 138, 16);
  strokeWith(c, Color::hex(0xFFFFFF), 2);
  return out;
}

}  // namespace gen
