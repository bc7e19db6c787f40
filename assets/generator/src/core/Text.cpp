#include "core/Text.h"

#include <pango/pangocairo.h>

#include <memory>

namespace gen {

namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
struct FontDescDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListDeleter {
  void operator()(PangoAttrList* a) const { pango_attr_list_unref(a); }
};
struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

PangoWeight faceWeight(Face f) {
  switch (f) {
    case Face::Round:
      return PANGO_WEIGHT_NORMAL;
    case Face::RoundBold:
      return PANGO_WEIGHT_BOLD;
    case Face::RoundHeavy:
      return PANGO_WEIGHT_ULTRABOLD;
    case Face::Gothic:
      return PANGO_WEIGHT_NORMAL;
    case Face::GothicBold:
      return PANGO_WEIGHT_BOLD;
  }
  return PANGO_WEIGHT_NORMAL;
}

// Fixed rendering options so the output never depends on the machine's font settings.
void fixOptions(PangoLayout* layout) {
  std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> fo(cairo_font_options_create());
  cairo_font_options_set_antialias(fo.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo.get(), CAIRO_HINT_METRICS_OFF);
  PangoContext* ctx = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(ctx, fo.get());
  pango_cairo_context_set_resolution(ctx, 96);
  pango_layout_context_changed(layout);
}

std::unique_ptr<PangoLayout, LayoutDeleter> makeLayout(cairo_t* cr, const std::string& text,
                                                       const TextStyle& st) {
  std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
  fixOptions(layout.get());
  std::unique_ptr<PangoFontDescription, FontDescDeleter> fd(pango_font_description_new());
  pango_font_description_set_family(fd.get(), faceFamily(st.face).c_str());
  pango_font_description_set_weight(fd.get(), faceWeight(st.face));
  pango_font_description_set_absolute_size(fd.get(), st.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), fd.get());
  if (st.letterSpacing != 0) {
    std::unique_ptr<PangoAttrList, AttrListDeleter> attrs(pango_attr_list_new());
    pango_attr_list_insert(attrs.get(), pango_attr_letter_spacing_new(
                                            static_cast<int>(st.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout.get(), attrs.get());
  }
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

// A scratch context for measuring.
cairo_t* scratch() {
  static Surface s(4, 4);
  static Context c(s);
  return c.get();
}

void paintLayout(cairo_t* cr, PangoLayout* layout, const TextStyle& st, double x, double y,
                 const TextExtent& ext) {
  auto pathAt = [&](double px, double py) {
    cairo_new_path(cr);
    cairo_move_to(cr, px, py);
    pango_cairo_layout_path(cr, layout);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double widest = 0;
  if (st.outline.a > 0) widest = st.outlineWidth;
  if (st.outer.a > 0) widest = st.outlineWidth + st.outerWidth;
  if (st.shadow.a > 0) {
    pathAt(x + st.shadowDx, y + st.shadowDy);
    setColor(cr, st.shadow);
    if (widest > 0) {
      cairo_set_line_width(cr, widest * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  if (st.outer.a > 0) {
    pathAt(x, y);
    setColor(cr, st.outer);
    cairo_set_line_width(cr, (st.outlineWidth + st.outerWidth) * 2);
    cairo_stroke(cr);
  }
  if (st.outline.a > 0) {
    pathAt(x, y);
    setColor(cr, st.outline);
    cairo_set_line_width(cr, st.outlineWidth * 2);
    cairo_stroke(cr);
  }
  pathAt(x, y);
  if (st.fillBottom.r >= 0) {
    fillVertical(cr, y + ext.inkY, y + ext.inkY + ext.inkH, st.fill, st.fillBottom);
  } else {
    setColor(cr, st.fill);
    cairo_fill(cr);
  }
}

TextExtent extentOf(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  TextExtent e;
  e.width = logical.width / double(PANGO_SCALE);
  e.height = logical.height / double(PANGO_SCALE);
  e.inkX = ink.x / double(PANGO_SCALE);
  e.inkY = ink.y / double(PANGO_SCALE);
  e.inkW = ink.width / double(PANGO_SCALE);
  e.inkH = ink.height / double(PANGO_SCALE);
  e.baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  return e;
}

}  // namespace

std::string faceFamily(Face f) {
  switch (f) {
    case Face::Round:
    case Face::RoundBold:
    case Face::RoundHeavy:
      return "NanumSquareRound";
    case Face::Gothic:
    case Face::GothicBold:
      return "NanumGothic";
  }
  return "NanumSquareRound";
}

TextExtent measureText(const std::string& text, const TextStyle& st) {
  auto layout = makeLayout(scratch(), text, st);
  return extentOf(layout.get());
}

void drawTextAt(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y) {
  auto layout = makeLayout(cr, text, st);
  TextExtent e = extentOf(layout.get());
  Saved keep(cr);
  paintLayout(cr, layout.get(), st, x, y, e);
}

void drawTextCentered(cairo_t* cr, const std::string& text, const TextStyle& st, double cx,
                      double cy) {
  auto layout = makeLayout(cr, text, st);
  TextExtent e = extentOf(layout.get());
  double x = cx - (e.inkX + e.inkW / 2);
  double y = cy - (e.inkY + e.inkH / 2);
  Saved keep(cr);
  paintLayout(cr, layout.get(), st, x, y, e);
}

TextStyle fitWidth(const std::string& text, TextStyle st, double maxWidth) {
  for (int i = 0; i < 40; ++i) {
    TextExtent e = measureText(text, st);
    double extra = 2 * (st.outlineWidth + st.outerWidth);
    if (e.inkW + extra <= maxWidth) break;
    st.size *= 0.95;
  }
  return st;
}

}  // namespace gen
