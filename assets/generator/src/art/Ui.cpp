#include "art/Ui.h"

#include <algorithm>

#include "art/Icons.h"

namespace gen::ui {

void buttonLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 const Color& base, double maxWidth) {
  TextStyle t;
  t.face = Face::RoundHeavy;
  t.size = size;
  t.fill = Color{1, 1, 1, 1};
  t.outline = base.darker(0.5);
  t.outlineWidth = std::max(2.0, size * 0.1);
  t.shadow = base.darker(0.6).withAlpha(0.6);
  t.shadowDy = std::max(1.5, size * 0.07);
  t = fitWidth(text, t, maxWidth);
  drawTextCentered(cr, text, t, cx, cy);
}

Surface pillButton(int w, int h, const std::string& label, const Color& base, const IconFn& icon,
                   double fontSize, double radius) {
  Surface s(w, h);
  double lip = std::max(4.0, h * 0.07);
  double bx = 3, by = 2, bw = w - 6, bh = h - lip - 6;
  {
    Context c(s);
    PillStyle st;
    st.base = base;
    st.lip = lip;
    st.radius = radius < 0 ? std::min(bh / 2, 40.0) : radius;
    drawPill(c, bx, by, bw, bh, st);
    double cy = by + bh / 2;
    double textX0 = bx + bh * 0.35, textX1 = bx + bw - bh * 0.35;
    if (icon) {
      double is = bh * 0.7;
      icon(c, bx + bh * 0.62, cy, is);
      textX0 = bx + bh * 0.98;
      textX1 = bx + bw - bh * 0.25;
    }
    if (!label.empty()) {
      double size = fontSize > 0 ? fontSize : bh * 0.52;
      buttonLabel(c, label, (textX0 + textX1) / 2, cy + 1, size, base, textX1 - textX0);
    }
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

Surface roundButton(int size, const Color& base, const IconFn& icon, const std::string& label) {
  Surface s(size, size);
  double lip = std::max(3.0, size * 0.06);
  double r = (size - 6 - lip) / 2.0;
  double cx = size / 2.0, cy = 2 + r;
  {
    Context c(s);
    drawRoundButton(c, cx, cy, r, base, lip);
    if (icon) icon(c, cx, label.empty() ? cy : cy - r * 0.16, label.empty() ? r * 1.2 : r * 1.0);
    if (!label.empty()) buttonLabel(c, label, cx, cy + r * 0.58, r * 0.34, base, r * 1.7);
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

Surface buttonShadow(int w, int h) {
  Surface s(w, h);
  {
    Context c(s);
    ellipsePath(c, w / 2.0, h * 0.62, w * 0.4, h * 0.26);
    setColor(c, Color::hex(0x101030, 0.55));
    cairo_fill(c);
  }
  blur(s, static_cast<int>(h * 0.16));
  return s;
}

Surface ribbon(int w, int h, const std::string& label, const Color& base) {
  Surface s(w, h);
  {
    Context c(s);
    double tail = h * 0.55, y0 = h * 0.14, bh = h * 0.72;
    Color dark = base.darker(0.3);
    // Folded tails.
    for (int side : {-1, 1}) {
      double x = side < 0 ? 2 : w - 2;
      cairo_new_path(c);
      cairo_move_to(c, x, y0 + bh * 0.25);
      cairo_line_to(c, x - side * tail, y0 + bh * 0.25);
      cairo_line_to(c, x - side * tail, y0 + bh * 1.12);
      cairo_line_to(c, x, y0 + bh * 1.12);
      cairo_line_to(c, x - side * tail * 0.45, y0 + bh * 0.68);
      cairo_close_path(c);
      setColor(c, dark);
      cairo_fill_preserve(c);
      strokeWith(c, dark.darker(0.35), 2.5);
    }
    roundRectPath(c, tail * 0.7, y0, w - tail * 1.4, bh, 8);
    fillVertical(c, y0, y0 + bh, base.lighter(0.3), base.darker(0.05), true);
    strokeWith(c, dark.darker(0.35), 3, true);
    glossOver(c, tail * 0.7, y0, w - tail * 1.4, bh * 0.8, 0.4);
    buttonLabel(c, label, w / 2.0, y0 + bh / 2 + 1, bh * 0.58, base, w - tail * 2.2);
  }
  addDropShadow(s, 0, 2, 2, 0.3);
  return s;
}

Surface drawn(int w, int h, const std::function<void(cairo_t*)>& draw, bool shadow) {
  Surface s(w, h);
  {
    Context c(s);
    draw(c);
  }
  if (shadow) addDropShadow(s, 0, 2, 2, 0.3);
  return s;
}

Surface headerPiece(int w, int h, const Color& base, int which) {
  Surface s(w, h);
  Context c(s);
  double r = which == 0 ? 0 : 40;
  double x = which < 0 ? 0 : (which > 0 ? -r : -2);
  double ww = which == 0 ? w + 4 : w + r;
  // Band with rounded outer top corner, darker base line.
  roundRectPath4(c, x, 0, ww, h, which < 0 ? r : 0, which > 0 ? r : 0, 0, 0);
  fillVertical(c, 0, h, base.lighter(0.25), base.darker(0.08));
  cairo_rectangle(c, 0, h - 8, w, 8);
  setColor(c, base.darker(0.3));
  cairo_fill(c);
  cairo_rectangle(c, 0, 6, w, h * 0.38);
  setColor(c, Color{1, 1, 1, 0.16});
  cairo_fill(c);
  // Little dots along the band for a stitched look.
  for (int i = 0; i < w; i += 16) {
    double px = i + 8;
    if (which < 0 && px < 24) continue;
    if (which > 0 && px > w - 24) continue;
    ellipsePath(c, px, h - 15, 2, 2);
    setColor(c, Color{1, 1, 1, 0.45});
    cairo_fill(c);
  }
  return s;
}

Surface headerLabel(int w, int h, const std::string& text, const IconFn& icon,
                    const Color& outline) {
  Surface s(w, h);
  {
    Context c(s);
    TextStyle t;
    t.face = Face::RoundHeavy;
    t.size = h * 0.62;
    t.fill = Color{1, 1, 1, 1};
    t.outline = outline;
    t.outlineWidth = h * 0.08;
    t.shadow = outline.darker(0.4).withAlpha(0.5);
    t.shadowDy = 2.5;
    double iconW = icon ? h * 0.9 : 0;
    t = fitWidth(text, t, w - iconW - 8);
    TextExtent e = measureText(text, t);
    double total = e.inkW + iconW;
    double x0 = (w - total) / 2;
    if (icon) icon(c, x0 + iconW / 2 - 2, h / 2.0, h * 0.78);
    drawTextCentered(c, text, t, x0 + iconW + e.inkW / 2, h / 2.0);
  }
  return s;
}

Surface wordArt(int w, int h, const std::string& text, const WordStyle& st) {
  Surface s(w, h);
  {
    Context c(s);
    TextStyle t;
    t.face = Face::RoundHeavy;
    t.size = st.size;
    t.fill = st.top;
    t.fillBottom = st.bottom;
    t.outline = st.outline;
    t.outlineWidth = st.outlineWidth;
    t.outer = st.outer;
    t.outerWidth = st.outerWidth;
    t.shadow = st.outline.darker(0.5).withAlpha(0.55);
    t.shadowDy = st.size * 0.06;
    t.letterSpacing = st.size * 0.02;
    t = fitWidth(text, t, w - 8);
    drawTextCentered(c, text, t, w / 2.0, h / 2.0 - st.size * 0.02);
  }
  return s;
}

Surface badge(int size, const Color& base, const std::string& text) {
  Surface s(size, size);
  {
    Context c(s);
    double r = size / 2.0 - 4;
    ellipsePath(c, size / 2.0, size / 2.0 + 1.5, r, r);
    setColor(c, base.darker(0.4));
    cairo_fill(c);
    ellipsePath(c, size / 2.0, size / 2.0 - 1, r, r);
    fillRadial(c, size * 0.4, size * 0.3, r * 1.5, base.lighter(0.4), base.darker(0.05), true);
    strokeWith(c, Color{1, 1, 1, 1}, 3.5, true);
    glossOver(c, size / 2.0 - r, size / 2.0 - 1 - r, 2 * r, 2 * r * 0.85, 0.4);
    ellipsePath(c, size / 2.0, size / 2.0 - 1, r + 2, r + 2);
    strokeWith(c, base.darker(0.45), 2);
    buttonLabel(c, text, size / 2.0, size / 2.0, r * 1.15, base, r * 1.6);
  }
  addDropShadow(s, 0, 2, 2, 0.3);
  return s;
}

}  // namespace gen::ui
