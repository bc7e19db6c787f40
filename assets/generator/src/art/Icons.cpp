#include "art/Icons.h"

#include <cmath>

#include "core/Text.h"

namespace gen::icon {

namespace {
const Color kInk = Color::hex(0x3A2A1A);

void outline(cairo_t* cr, const Color& c, double w) { strokeWith(cr, c, w); }
}  // namespace

void sparkle(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  double r = s / 2, k = s * 0.09;
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + r, cy);
  cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + r);
  cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - r, cy);
  cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - r);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double s, bool stamp) {
  double r = s / 2;
  Color rim = Color::hex(0xE8A010), dark = Color::hex(0x9A5A00);
  // Edge (thickness) below the face.
  ellipsePath(cr, cx, cy + r * 0.08, r * 0.96, r * 0.96);
  setColor(cr, Color::hex(0xC77A06));
  cairo_fill(cr);
  ellipsePath(cr, cx, cy - r * 0.02, r * 0.96, r * 0.94);
  fillRadial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.4, Color::hex(0xFFF3A0), rim, true);
  outline(cr, dark, std::max(1.5, s * 0.05));
  // Inner ring and star stamp.
  ellipsePath(cr, cx, cy - r * 0.02, r * 0.7, r * 0.68);
  setColor(cr, Color::hex(0xF0B020));
  cairo_fill_preserve(cr);
  strokeWith(cr, Color::hex(0xFFE47A), std::max(1.0, s * 0.035));
  if (stamp) {
    starPath(cr, cx, cy - r * 0.02, r * 0.45, r * 0.2, 5);
    setColor(cr, Color::hex(0xFFF6C0));
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0xD08A10), std::max(1.0, s * 0.025));
  }
  sparkle(cr, cx - r * 0.5, cy - r * 0.5, s * 0.22);
}

void coinStack(cairo_t* cr, double cx, double cy, double s) {
  // Three coins seen from the side, stacked, with one standing coin in front.
  double w = s * 0.62, t = s * 0.11;
  for (int i = 0; i < 4; ++i) {
    double y = cy + s * 0.3 - i * t;
    ellipsePath(cr, cx - s * 0.1, y + t * 0.45, w / 2, t * 0.9);
    setColor(cr, Color::hex(0xC77A06));
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x8A5000), s * 0.025);
    ellipsePath(cr, cx - s * 0.1, y, w / 2, t * 0.9);
    fillVertical(cr, y - t, y + t, Color::hex(0xFFE680), Color::hex(0xF0A818), true);
    strokeWith(cr, Color::hex(0x8A5000), s * 0.025);
  }
  coin(cr, cx + s * 0.18, cy + s * 0.05, s * 0.6);
}

void ruby(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.92, h = s * 0.8;
  double top = cy - h * 0.42, mid = cy - h * 0.12, bottom = cy + h * 0.5;
  double l = cx - w / 2, r = cx + w / 2;
  Color dark = Color::hex(0x7A0020);
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts, const Color& c) {
    cairo_new_path(cr);
    bool first = true;
    for (auto [x, y] : pts) {
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
  };
  double t1 = cx - w * 0.25, t2 = cx + w * 0.25;
  // Crown facets.
  poly({{l + w * 0.12, top}, {t1, top}, {l + w * 0.28, mid}, {l, mid}}, Color::hex(0xFF5A7A));
  poly({{t1, top}, {t2, top}, {cx + w * 0.2, mid}, {cx - w * 0.2, mid}}, Color::hex(0xFF8AA0));
  poly({{t2, top}, {r - w * 0.12, top}, {r, mid}, {r - w * 0.28, mid}}, Color::hex(0xFF3D63));
  poly({{t1, top}, {cx - w * 0.2, mid}, {l + w * 0.28, mid}}, Color::hex(0xFF6F8C));
  poly({{t2, top}, {r - w * 0.28, mid}, {cx + w * 0.2, mid}}, Color::hex(0xF4365C));
  // Pavilion facets.
  poly({{l, mid}, {l + w * 0.28, mid}, {cx, bottom}}, Color::hex(0xE8204A));
  poly({{l + w * 0.28, mid}, {cx + w * 0.2, mid}, {cx, bottom}}, Color::hex(0xFF4A6E));
  poly({{cx - w * 0.2, mid}, {cx + w * 0.2, mid}, {cx, bottom}}, Color::hex(0xF0305A));
  poly({{cx + w * 0.2, mid}, {r, mid}, {cx, bottom}}, Color::hex(0xC8123C));
  // Outline.
  cairo_new_path(cr);
  cairo_move_to(cr, l + w * 0.12, top);
  cairo_line_to(cr, r - w * 0.12, top);
  cairo_line_to(cr, r, mid);
  cairo_line_to(cr, cx, bottom);
  cairo_line_to(cr, l, mid);
  cairo_close_path(cr);
  outline(cr, dark, std::max(1.5, s * 0.05));
  cairo_move_to(cr, l, mid);
  cairo_line_to(cr, r, mid);
  strokeWith(cr, Color::hex(0xFFC0CC, 0.7), std::max(1.0, s * 0.02));
  sparkle(cr, cx - w * 0.18, top + h * 0.12, s * 0.26);
}

void heart(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  heartPath(cr, cx, cy, s);
  fillRadial(cr, cx - s * 0.18, cy - s * 0.2, s * 0.8, c.lighter(0.45), c.darker(0.08), true);
  strokeWith(cr, c.darker(0.5), std::max(1.5, s * 0.06));
  ellipsePath(cr, cx - s * 0.22, cy - s * 0.16, s * 0.11, s * 0.07);
  setColor(cr, Color{1, 1, 1, 0.85});
  cairo_fill(cr);
}

void star(cairo_t* cr, double cx, double cy, double s, const Color& c, double ow) {
  softStarPath(cr, cx, cy + s * 0.04, s * 0.52, s * 0.25, 5);
  fillRadial(cr, cx - s * 0.1, cy - s * 0.15, s * 0.6, c.lighter(0.55), c.darker(0.05), true);
  strokeWith(cr, c.darker(0.45), ow < 0 ? std::max(1.5, s * 0.06) : ow);
  sparkle(cr, cx - s * 0.12, cy - s * 0.12, s * 0.2);
}

void xpStar(cairo_t* cr, double cx, double cy, double s) {
  star(cr, cx, cy, s, Color::hex(0x22CFF0));
  TextStyle t;
  t.size = s * 0.3;
  t.outline = Color::hex(0x0B5F8A);
  t.outlineWidth = s * 0.045;
  drawTextCentered(cr, "XP", t, cx, cy + s * 0.06);
}

void stopwatch(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  double r = s * 0.4;
  double oy = cy + s * 0.06;
  Color dark = c.darker(0.5);
  // Crown button and side knob.
  roundRectPath(cr, cx - s * 0.09, oy - r - s * 0.16, s * 0.18, s * 0.12, s * 0.03);
  setColor(cr, c);
  cairo_fill_preserve(cr);
  strokeWith(cr, dark, s * 0.04);
  cairo_save(cr);
  cairo_translate(cr, cx + r * 0.78, oy - r * 0.78);
  cairo_rotate(cr, M_PI / 4);
  roundRectPath(cr, -s * 0.05, -s * 0.07, s * 0.1, s * 0.1, s * 0.02);
  cairo_restore(cr);
  setColor(cr, c);
  cairo_fill_preserve(cr);
  strokeWith(cr, dark, s * 0.035);
  ellipsePath(cr, cx, oy, r, r);
  fillRadial(cr, cx - r * 0.3, oy - r * 0.4, r * 1.5, c.lighter(0.4), c.darker(0.1), true);
  strokeWith(cr, dark, s * 0.045);
  ellipsePath(cr, cx, oy, r * 0.76, r * 0.76);
  setColor(cr, Color::hex(0xFFFFFF));
  cairo_fill_preserve(cr);
  strokeWith(cr, c.darker(0.25), s * 0.025);
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    double r0 = r * (i % 3 == 0 ? 0.55 : 0.62), r1 = r * 0.68;
    cairo_move_to(cr, cx + r0 * std::sin(a), oy - r0 * std::cos(a));
    cairo_line_to(cr, cx + r1 * std::sin(a), oy - r1 * std::cos(a));
  }
  strokeWith(cr, Color::hex(0x6A6A80), s * 0.02);
  cairo_move_to(cr, cx, oy);
  cairo_line_to(cr, cx + r * 0.38, oy - r * 0.38);
  strokeWith(cr, Color::hex(0xFF4060), s * 0.045);
  cairo_move_to(cr, cx, oy);
  cairo_line_to(cr, cx, oy - r * 0.55);
  strokeWith(cr, kInk, s * 0.045);
  ellipsePath(cr, cx, oy, s * 0.04, s * 0.04);
  setColor(cr, kInk);
  cairo_fill(cr);
}

void alarmClock(cairo_t* cr, double cx, double cy, double s, const Color& c, bool catEars,
                bool hands) {
  double r = s * 0.36;
  double oy = cy + s * 0.04;
  Color dark = c.darker(0.5);
  // Legs.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * r * 0.55, oy + r * 0.7);
    cairo_line_to(cr, cx + side * r * 0.85, oy + r * 1.15);
    strokeWith(cr, dark, s * 0.07);
  }
  // Bells or cat ears.
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * r * 0.72, oy - r * 0.78);
    cairo_rotate(cr, side * 0.6);
    if (catEars) {
      cairo_move_to(cr, -s * 0.14, s * 0.08);
      cairo_line_to(cr, 0, -s * 0.2);
      cairo_line_to(cr, s * 0.14, s * 0.08);
      cairo_close_path(cr);
    } else {
      cairo_arc(cr, 0, s * 0.05, s * 0.15, M_PI, 2 * M_PI);
      cairo_close_path(cr);
    }
    cairo_restore(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    strokeWith(cr, dark, s * 0.045);
  }
  ellipsePath(cr, cx, oy, r, r);
  fillRadial(cr, cx - r * 0.3, oy - r * 0.4, r * 1.5, c.lighter(0.4), c.darker(0.08), true);
  strokeWith(cr, dark, s * 0.05);
  ellipsePath(cr, cx, oy, r * 0.74, r * 0.74);
  setColor(cr, Color::hex(0xFFFDF5));
  cairo_fill_preserve(cr);
  strokeWith(cr, c.darker(0.2), s * 0.025);
  if (hands) {
    cairo_move_to(cr, cx, oy);
    cairo_line_to(cr, cx, oy - r * 0.5);
    cairo_move_to(cr, cx, oy);
    cairo_line_to(cr, cx + r * 0.36, oy + r * 0.1);
    strokeWith(cr, kInk, s * 0.05);
  } else {
    // Only the hour ticks, so a face can sit on the dial.
    for (int i = 0; i < 4; ++i) {
      double a = i * M_PI / 2;
      cairo_move_to(cr, cx + r * 0.58 * std::sin(a), oy - r * 0.58 * std::cos(a));
      cairo_line_to(cr, cx + r * 0.68 * std::sin(a), oy - r * 0.68 * std::cos(a));
    }
    strokeWith(cr, c.darker(0.3), s * 0.03);
  }
  sparkle(cr, cx - r * 0.55, oy - r * 0.55, s * 0.18);
}

void bulb(cairo_t* cr, double cx, double cy, double s) {
  double r = s * 0.32;
  double gy = cy - s * 0.1;
  // Glow.
  ellipsePath(cr, cx, gy, r * 1.55, r * 1.55);
  fillRadial(cr, cx, gy, r * 1.55, Color::hex(0xFFF6A0, 0.7), Color::hex(0xFFF6A0, 0));
  cairo_new_path(cr);
  cairo_arc(cr, cx, gy, r, M_PI * 0.78, M_PI * 2.22);
  cairo_curve_to(cr, cx + r * 0.55, gy + r * 1.0, cx + r * 0.42, gy + r * 1.1, cx + r * 0.42,
                 gy + r * 1.3);
  cairo_line_to(cr, cx - r * 0.42, gy + r * 1.3);
  cairo_curve_to(cr, cx - r * 0.42, gy + r * 1.1, cx - r * 0.55, gy + r * 1.0, cx - r * 0.6,
                 gy + r * 0.8);
  cairo_close_path(cr);
  fillRadial(cr, cx - r * 0.3, gy - r * 0.4, r * 1.6, Color::hex(0xFFFFE0), Color::hex(0xFFD21F),
             true);
  strokeWith(cr, Color::hex(0xB07A00), s * 0.05);
  // Screw base.
  roundRectPath(cr, cx - r * 0.46, gy + r * 1.3, r * 0.92, r * 0.55, r * 0.15);
  fillVertical(cr, gy + r * 1.3, gy + r * 1.85, Color::hex(0xC8D0E0), Color::hex(0x8890A8), true);
  strokeWith(cr, Color::hex(0x505870), s * 0.04);
  cairo_move_to(cr, cx - r * 0.4, gy + r * 1.55);
  cairo_line_to(cr, cx + r * 0.4, gy + r * 1.55);
  strokeWith(cr, Color::hex(0x505870), s * 0.03);
  // Filament.
  cairo_move_to(cr, cx - r * 0.3, gy + r * 0.9);
  cairo_curve_to(cr, cx - r * 0.3, gy + r * 0.2, cx - r * 0.1, gy, cx, gy + r * 0.3);
  cairo_curve_to(cr, cx + r * 0.1, gy, cx + r * 0.3, gy + r * 0.2, cx + r * 0.3, gy + r * 0.9);
  strokeWith(cr, Color::hex(0xE08A00), s * 0.03);
  sparkle(cr, cx - r * 0.45, gy - r * 0.45, s * 0.2);
}

void flame(cairo_t* cr, double cx, double cy, double s, const Color& outerC, const Color& innerC) {
  auto flamePath = [&](double k, double dy) {
    double h = s * 0.9 * k, w = s * 0.62 * k;
    double bottom = cy + s * 0.42 - (1 - k) * s * 0.05 + dy, top = bottom - h;
    cairo_new_path(cr);
    cairo_move_to(cr, cx + w * 0.05, top);
    cairo_curve_to(cr, cx + w * 0.25, top + h * 0.25, cx + w * 0.62, top + h * 0.42, cx + w * 0.5,
                   top + h * 0.75);
    cairo_curve_to(cr, cx + w * 0.42, top + h * 0.98, cx + w * 0.18, bottom, cx, bottom);
    cairo_curve_to(cr, cx - w * 0.25, bottom, cx - w * 0.5, top + h * 0.92, cx - w * 0.5,
                   top + h * 0.7);
    cairo_curve_to(cr, cx - w * 0.5, top + h * 0.5, cx - w * 0.3, top + h * 0.42, cx - w * 0.22,
                   top + h * 0.3);
    cairo_curve_to(cr, cx - w * 0.12, top + h * 0.42, cx - w * 0.1, top + h * 0.5, cx - w * 0.05,
                   top + h * 0.52);
    cairo_curve_to(cr, cx - w * 0.1, top + h * 0.3, cx - w * 0.05, top + h * 0.15, cx + w * 0.05,
                   top);
    cairo_close_path(cr);
  };
  flamePath(1.0, 0);
  fillVertical(cr, cy - s * 0.5, cy + s * 0.45, outerC.lighter(0.2), outerC.darker(0.05), true);
  strokeWith(cr, outerC.darker(0.5), std::max(1.5, s * 0.05));
  flamePath(0.6, 0);
  fillVertical(cr, cy - s * 0.1, cy + s * 0.45, innerC.lighter(0.5), innerC, false);
  ellipsePath(cr, cx, cy + s * 0.3, s * 0.1, s * 0.08);
  setColor(cr, Color{1, 1, 1, 0.8});
  cairo_fill(cr);
}

void bolt(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx + s * 0.12, cy - s * 0.48);
  cairo_line_to(cr, cx - s * 0.3, cy + s * 0.06);
  cairo_line_to(cr, cx - s * 0.02, cy + s * 0.06);
  cairo_line_to(cr, cx - s * 0.14, cy + s * 0.48);
  cairo_line_to(cr, cx + s * 0.3, cy - s * 0.1);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.1);
  cairo_close_path(cr);
  fillVertical(cr, cy - s * 0.5, cy + s * 0.5, c.lighter(0.5), c.darker(0.05), true);
  strokeWith(cr, c.darker(0.5), std::max(1.5, s * 0.05));
}

void trophy(cairo_t* cr, double cx, double cy, double s) {
  Color gold = Color::hex(0xFFC21A), dark = Color::hex(0x9A5A00);
  double w = s * 0.56, top = cy - s * 0.4;
  // Handles.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + side * w * 0.5, top + s * 0.16, s * 0.13, 0, 2 * M_PI);
    strokeWith(cr, dark, s * 0.09);
    cairo_arc(cr, cx + side * w * 0.5, top + s * 0.16, s * 0.13, 0, 2 * M_PI);
    strokeWith(cr, gold, s * 0.05);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w / 2, top);
  cairo_line_to(cr, cx + w / 2, top);
  cairo_curve_to(cr, cx + w / 2, top + s * 0.4, cx + w * 0.2, top + s * 0.5, cx + s * 0.06,
                 top + s * 0.52);
  cairo_line_to(cr, cx + s * 0.06, top + s * 0.62);
  cairo_line_to(cr, cx + s * 0.2, top + s * 0.7);
  cairo_line_to(cr, cx + s * 0.2, top + s * 0.82);
  cairo_line_to(cr, cx - s * 0.2, top + s * 0.82);
  cairo_line_to(cr, cx - s * 0.2, top + s * 0.7);
  cairo_line_to(cr, cx - s * 0.06, top + s * 0.62);
  cairo_line_to(cr, cx - s * 0.06, top + s * 0.52);
  cairo_curve_to(cr, cx - w * 0.2, top + s * 0.5, cx - w / 2, top + s * 0.4, cx - w / 2, top);
  cairo_close_path(cr);
  fillVertical(cr, top, top + s * 0.82, gold.lighter(0.5), gold.darker(0.1), true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  starPath(cr, cx, top + s * 0.22, s * 0.12, s * 0.055, 5);
  setColor(cr, Color::hex(0xFFF6C0));
  cairo_fill(cr);
}

void envelope(cairo_t* cr, double cx, double cy, double s, bool withHeart) {
  double w = s * 0.86, h = s * 0.6;
  double x = cx - w / 2, y = cy - h / 2;
  roundRectPath(cr, x, y, w, h, s * 0.06);
  fillVertical(cr, y, y + h, Color::hex(0xFFFFFF), Color::hex(0xE4ECF5), true);
  strokeWith(cr, Color::hex(0x4A5A78), std::max(1.5, s * 0.05));
  cairo_move_to(cr, x + s * 0.03, y + s * 0.04);
  cairo_line_to(cr, cx, y + h * 0.58);
  cairo_line_to(cr, x + w - s * 0.03, y + s * 0.04);
  strokeWith(cr, Color::hex(0x4A5A78), std::max(1.2, s * 0.04));
  if (withHeart) heart(cr, cx, y + h * 0.62, s * 0.32);
}

void person(cairo_t* cr, double cx, double cy, double s, const Color& c, bool plus) {
  Color dark = c.darker(0.5);
  ellipsePath(cr, cx - s * 0.06, cy - s * 0.2, s * 0.17, s * 0.17);
  fillRadial(cr, cx - s * 0.1, cy - s * 0.26, s * 0.25, c.lighter(0.4), c, true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.38, cy + s * 0.4);
  cairo_curve_to(cr, cx - s * 0.38, cy + s * 0.02, cx + s * 0.26, cy + s * 0.02, cx + s * 0.26,
                 cy + s * 0.4);
  cairo_close_path(cr);
  fillVertical(cr, cy, cy + s * 0.4, c.lighter(0.3), c.darker(0.05), true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  if (plus) {
    ellipsePath(cr, cx + s * 0.3, cy - s * 0.02, s * 0.16, s * 0.16);
    setColor(cr, Color::hex(0x3CC85A));
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x1A6A2A), s * 0.04);
    plusSign(cr, cx + s * 0.3, cy - s * 0.02, s * 0.18, Color{1, 1, 1, 1}, s * 0.06);
  }
}

void bag(cairo_t* cr, double cx, double cy, double s) {
  Color c = Color::hex(0xFF7A3A), dark = Color::hex(0x8A3000);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.16, s * 0.16, M_PI, 2 * M_PI);
  strokeWith(cr, dark, s * 0.07);
  roundRectPath4(cr, cx - s * 0.36, cy - s * 0.18, s * 0.72, s * 0.6, s * 0.06, s * 0.06, s * 0.16,
                 s * 0.16);
  fillVertical(cr, cy - s * 0.18, cy + s * 0.42, c.lighter(0.35), c.darker(0.05), true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  starPath(cr, cx, cy + s * 0.1, s * 0.15, s * 0.07, 5);
  setColor(cr, Color::hex(0xFFF3B0));
  cairo_fill(cr);
}

void gear(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  int teeth = 8;
  double ro = s * 0.45, ri = s * 0.34;
  for (int i = 0; i < teeth * 4; ++i) {
    double a = i * 2 * M_PI / (teeth * 4);
    double r = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, s * 0.14, 2 * M_PI, 0);
  cairo_close_path(cr);
  fillRadial(cr, cx - s * 0.15, cy - s * 0.2, s * 0.6, c.lighter(0.45), c.darker(0.05), true);
  strokeWith(cr, c.darker(0.5), std::max(1.5, s * 0.05));
}

void house(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.44, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.32, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.32, cy + s * 0.4);
  cairo_line_to(cr, cx - s * 0.32, cy + s * 0.4);
  cairo_line_to(cr, cx - s * 0.32, cy - s * 0.02);
  cairo_line_to(cr, cx - s * 0.44, cy - s * 0.02);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_fill_preserve(cr);
  strokeWith(cr, c.darker(0.55), std::max(1.5, s * 0.05));
  roundRectPath4(cr, cx - s * 0.1, cy + s * 0.1, s * 0.2, s * 0.3, s * 0.08, s * 0.08, 0, 0);
  setColor(cr, c.darker(0.45));
  cairo_fill(cr);
}

void play(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
  cairo_line_to(cr, cx + s * 0.4, cy);
  cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.12);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void pauseBars(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  roundRectPath(cr, cx - s * 0.32, cy - s * 0.38, s * 0.22, s * 0.76, s * 0.07);
  roundRectPath(cr, cx + s * 0.1, cy - s * 0.38, s * 0.22, s * 0.76, s * 0.07);
  setColor(cr, c);
  cairo_fill(cr);
}

void check(cairo_t* cr, double cx, double cy, double s, const Color& c, double width) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.38, cy);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.3);
  strokeWith(cr, c, width);
}

void cross(cairo_t* cr, double cx, double cy, double s, const Color& c, double width) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.32, cy - s * 0.32);
  cairo_line_to(cr, cx + s * 0.32, cy + s * 0.32);
  cairo_move_to(cr, cx + s * 0.32, cy - s * 0.32);
  cairo_line_to(cr, cx - s * 0.32, cy + s * 0.32);
  strokeWith(cr, c, width);
}

void plusSign(cairo_t* cr, double cx, double cy, double s, const Color& c, double width) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.4, cy);
  cairo_line_to(cr, cx + s * 0.4, cy);
  cairo_move_to(cr, cx, cy - s * 0.4);
  cairo_line_to(cr, cx, cy + s * 0.4);
  strokeWith(cr, c, width);
}

void padlock(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.08, s * 0.22, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + s * 0.22, cy + s * 0.02);
  cairo_move_to(cr, cx - s * 0.22, cy + s * 0.02);
  cairo_line_to(cr, cx - s * 0.22, cy - s * 0.08);
  strokeWith(cr, Color::hex(0x4A5060), s * 0.16);
  cairo_arc(cr, cx, cy - s * 0.08, s * 0.22, M_PI, 2 * M_PI);
  strokeWith(cr, Color::hex(0xB8C0D0), s * 0.08);
  roundRectPath(cr, cx - s * 0.36, cy - s * 0.04, s * 0.72, s * 0.5, s * 0.1);
  fillVertical(cr, cy - s * 0.04, cy + s * 0.46, Color::hex(0xC8CED8), Color::hex(0x8A92A4), true);
  strokeWith(cr, Color::hex(0x3A4050), std::max(1.5, s * 0.06));
  ellipsePath(cr, cx, cy + s * 0.16, s * 0.07, s * 0.07);
  setColor(cr, Color::hex(0x3A4050));
  cairo_fill(cr);
  cairo_move_to(cr, cx, cy + s * 0.18);
  cairo_line_to(cr, cx, cy + s * 0.3);
  strokeWith(cr, Color::hex(0x3A4050), s * 0.06);
}

void glasses(cairo_t* cr, double cx, double cy, double s) {
  Color rim = Color::hex(0xE8701A);
  for (int side : {-1, 1}) {
    ellipsePath(cr, cx + side * s * 0.22, cy, s * 0.19, s * 0.19);
    setColor(cr, Color::hex(0xD8F4FF, 0.85));
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x7A3000), s * 0.1);
    ellipsePath(cr, cx + side * s * 0.22, cy, s * 0.19, s * 0.19);
    strokeWith(cr, rim, s * 0.06);
    cairo_move_to(cr, cx + side * s * 0.22 - s * 0.09, cy - s * 0.02);
    cairo_line_to(cr, cx + side * s * 0.22 - s * 0.02, cy - s * 0.1);
    strokeWith(cr, Color{1, 1, 1, 0.95}, s * 0.04);
  }
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + s * 0.02, s * 0.06, M_PI * 1.15, M_PI * 1.85);
  strokeWith(cr, Color::hex(0x7A3000), s * 0.08);
  cairo_arc(cr, cx, cy + s * 0.02, s * 0.06, M_PI * 1.15, M_PI * 1.85);
  strokeWith(cr, rim, s * 0.04);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * s * 0.41, cy - s * 0.04);
    cairo_line_to(cr, cx + side * s * 0.48, cy - s * 0.1);
    strokeWith(cr, Color::hex(0x7A3000), s * 0.06);
  }
}

void wand(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.34, cy + s * 0.38);
  cairo_line_to(cr, cx + s * 0.08, cy - s * 0.04);
  strokeWith(cr, Color::hex(0x1A2A5A), s * 0.14);
  cairo_move_to(cr, cx - s * 0.34, cy + s * 0.38);
  cairo_line_to(cr, cx + s * 0.08, cy - s * 0.04);
  strokeWith(cr, Color::hex(0x3A7AE0), s * 0.08);
  cairo_move_to(cr, cx - s * 0.3, cy + s * 0.34);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.24);
  strokeWith(cr, Color::hex(0xFFFFFF), s * 0.08);
  star(cr, cx + s * 0.16, cy - s * 0.14, s * 0.46);
  sparkle(cr, cx - s * 0.22, cy - s * 0.3, s * 0.2, Color::hex(0xFFF080));
  sparkle(cr, cx + s * 0.36, cy + s * 0.2, s * 0.16, Color::hex(0x9AE0FF));
  sparkle(cr, cx - s * 0.05, cy - s * 0.42, s * 0.12, Color::hex(0xFFFFFF));
}

void chest(cairo_t* cr, double cx, double cy, double s) {
  Color wood = Color::hex(0x9A5CE0), dark = Color::hex(0x3A1A6A), band = Color::hex(0xFFC21A);
  double w = s * 0.8, x = cx - w / 2;
  // Glow out of the lid.
  ellipsePath(cr, cx, cy - s * 0.12, s * 0.45, s * 0.3);
  fillRadial(cr, cx, cy - s * 0.12, s * 0.45, Color::hex(0xFFF6A0, 0.8), Color::hex(0xFFF6A0, 0));
  roundRectPath(cr, x, cy - s * 0.04, w, s * 0.44, s * 0.06);
  fillVertical(cr, cy - s * 0.04, cy + s * 0.4, wood.lighter(0.3), wood.darker(0.1), true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  roundRectPath4(cr, x - s * 0.02, cy - s * 0.3, w + s * 0.04, s * 0.26, s * 0.14, s * 0.14,
                 s * 0.03, s * 0.03);
  fillVertical(cr, cy - s * 0.3, cy - s * 0.04, wood.lighter(0.45), wood, true);
  strokeWith(cr, dark, std::max(1.5, s * 0.05));
  for (double bx : {x + w * 0.18, x + w * 0.82}) {
    cairo_rectangle(cr, bx - s * 0.04, cy - s * 0.3, s * 0.08, s * 0.7);
    setColor(cr, band);
    cairo_fill_preserve(cr);
    strokeWith(cr, dark, s * 0.025);
  }
  TextStyle q;
  q.size = s * 0.42;
  q.fill = Color::hex(0xFFF3A0);
  q.outline = dark;
  q.outlineWidth = s * 0.045;
  drawTextCentered(cr, "?", q, cx, cy + s * 0.16);
  sparkle(cr, cx + s * 0.3, cy - s * 0.36, s * 0.18, Color::hex(0xFFF080));
  sparkle(cr, cx - s * 0.32, cy - s * 0.4, s * 0.12);
}

void facebookF(cairo_t* cr, double cx, double cy, double s) {
  roundRectPath(cr, cx - s / 2, cy - s / 2, s, s, s * 0.22);
  setColor(cr, Color::hex(0xFFFFFF));
  cairo_fill(cr);
  TextStyle f;
  f.face = Face::RoundHeavy;
  f.size = s * 0.95;
  f.fill = Color::hex(0x3B5BA8);
  drawTextCentered(cr, "f", f, cx + s * 0.08, cy + s * 0.08);
}

void arrowUp(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s * 0.45);
  cairo_line_to(cr, cx + s * 0.4, cy);
  cairo_line_to(cr, cx + s * 0.16, cy);
  cairo_line_to(cr, cx + s * 0.16, cy + s * 0.42);
  cairo_line_to(cr, cx - s * 0.16, cy + s * 0.42);
  cairo_line_to(cr, cx - s * 0.16, cy);
  cairo_line_to(cr, cx - s * 0.4, cy);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(cr);
  strokeWith(cr, c.darker(0.5), std::max(1.5, s * 0.05));
}

}  // namespace gen::icon
