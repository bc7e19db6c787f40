#include "core/Paint.h"

#include <cmath>
#include <utility>

namespace gen {

namespace {

// A closed polygon through count points; pointAt(i) gives the i-th as (x, y).
template <class PointAt>
void closedPolygon(cairo_t* cr, int count, PointAt pointAt) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < count; ++i) {
    auto [px, py] = pointAt(i);
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

// Fills (or fills and keeps) the current path with a two-stop gradient.
void fillGradient(cairo_t* cr, cairo_pattern_t* p, const Color& from, const Color& to,
                  bool preserve) {
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
}

}  // namespace

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  roundRectPath4(cr, x, y, w, h, r, r, r, r);
}

void roundRectPath4(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                    double br, double bl) {
  double lim = std::min(w, h) / 2;
  tl = std::min(tl, lim);
  tr = std::min(tr, lim);
  br = std::min(br, lim);
  bl = std::min(bl, lim);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
  cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
  cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
  cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
  closedPolygon(cr, points * 2, [&](int i) {
    double a = rotation - M_PI / 2 + i * M_PI / points;
    double r = (i % 2 == 0) ? outer : inner;
    return std::pair<double, double>{cx + r * std::cos(a), cy + r * std::sin(a)};
  });
}

void softStarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                  double rotation) {
  // A star whose tips and valleys are rounded with quadratic-like curves.
  cairo_new_sub_path(cr);
  int n = points * 2;
  auto pt = [&](int i) {
    double a = rotation - M_PI / 2 + i * M_PI / points;
    double r = i % 2 == 0 ? outer : inner;
    return std::pair<double, double>{cx + r * std::cos(a), cy + r * std::sin(a)};
  };
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = pt(i);
    auto [x1, y1] = pt(i + 1);
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (i == 0) {
      auto [xp, yp] = pt(n - 1);
      cairo_move_to(cr, (xp + x0) / 2, (yp + y0) / 2);
    }
    // Control points pulled slightly toward the corner give soft corners.
    cairo_curve_to(cr, x0, y0, x0, y0, mx, my);
  }
  cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
  closedPolygon(cr, sides, [&](int i) {
    double a = rotation - M_PI / 2 + i * 2 * M_PI / sides;
    return std::pair<double, double>{cx + r * std::cos(a), cy + r * std::sin(a)};
  });
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
  // s is the heart's width; the heart is about 0.9 s high, centred on (cx, cy).
  double top = cy - 0.36 * s, bottom = cy + 0.5 * s;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, bottom);
  cairo_curve_to(cr, cx - 0.18 * s, cy + 0.3 * s, cx - 0.52 * s, cy + 0.08 * s, cx - 0.5 * s,
                 top + 0.12 * s);
  cairo_curve_to(cr, cx - 0.48 * s, top - 0.12 * s, cx - 0.12 * s, top - 0.2 * s, cx,
                 top + 0.06 * s);
  cairo_curve_to(cr, cx + 0.12 * s, top - 0.2 * s, cx + 0.48 * s, top - 0.12 * s, cx + 0.5 * s,
                 top + 0.12 * s);
  cairo_curve_to(cr, cx + 0.52 * s, cy + 0.08 * s, cx + 0.18 * s, cy + 0.3 * s, cx, bottom);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom,
                  bool preserve) {
  Pattern p(cairo_pattern_create_linear(0, y0, 0, y1));
  fillGradient(cr, p.get(), top, bottom, preserve);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer,
                bool preserve) {
  Pattern p(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r));
  fillGradient(cr, p.get(), inner, outer, preserve);
}

void strokeWith(cairo_t* cr, const Color& c, double width, bool preserve) {
  setColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (preserve)
    cairo_stroke_preserve(cr);
  else
    cairo_stroke(cr);
}

void glossOver(cairo_t* cr, double x, double y, double w, double h, double strength) {
  Saved keep(cr);
  cairo_clip(cr);
  // A wide ellipse over the upper half, fading downwards.
  ellipsePath(cr, x + w / 2, y + h * 0.05, w * 0.62, h * 0.5);
  fillVertical(cr, y - h * 0.45, y + h * 0.55, Color{1, 1, 1, strength}, Color{1, 1, 1, 0.04});
}

void drawPill(cairo_t* cr, double x, double y, double w, double h, const PillStyle& st) {
  double r = st.radius < 0 ? h / 2 : st.radius;
  Color dark = st.base.darker(0.35);
  // Base lip.
  roundRectPath(cr, x, y + st.lip, w, h, r);
  setColor(cr, dark);
  cairo_fill(cr);
  // Body.
  roundRectPath(cr, x, y, w, h, r);
  fillVertical(cr, y, y + h, st.base.lighter(0.28), st.base.darker(0.06), true);
  if (st.gloss) {
    glossOver(cr, x, y, w, h * 0.9, 0.5);
  } else {
    cairo_new_path(cr);
  }
  // Outline around body and lip.
  roundRectPath(cr, x, y, w, h + st.lip, r);
  strokeWith(cr, dark.darker(0.2), st.outline);
}

void drawRoundButton(cairo_t* cr, double cx, double cy, double r, const Color& base, double lip) {
  Color dark = base.darker(0.35);
  ellipsePath(cr, cx, cy + lip, r, r);
  setColor(cr, dark);
  cairo_fill(cr);
  ellipsePath(cr, cx, cy, r, r);
  fillRadial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, base.lighter(0.35), base.darker(0.1), true);
  glossOver(cr, cx - r, cy - r, 2 * r, 2 * r * 0.9, 0.5);
  ellipsePath(cr, cx, cy + lip / 2, r, r + lip / 2);
  strokeWith(cr, dark.darker(0.2), 3);
}

void addDropShadow(Surface& s, double dx, double dy, int blurRadius, double alpha) {
  Surface sh = shadowOf(s, blurRadius, 0.05, 0.05, 0.15, alpha);
  Surface out(s.width(), s.height());
  {
    Context c(out);
    cairo_set_source_surface(c, sh.get(), dx, dy);
    cairo_paint(c);
    cairo_set_source_surface(c, s.get(), 0, 0);
    cairo_paint(c);
  }
  s = std::move(out);
}

}  // namespace gen
