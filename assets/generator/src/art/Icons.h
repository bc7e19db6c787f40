#pragma once
// Vector icons shared by buttons, items and gauges; each is drawn centred on (cx, cy) at size s.
#include "core/Paint.h"

namespace gen::icon {

void coin(cairo_t* cr, double cx, double cy, double s, bool stamp = true);
void coinStack(cairo_t* cr, double cx, double cy, double s);
void ruby(cairo_t* cr, double cx, double cy, double s);
void heart(cairo_t* cr, double cx, double cy, double s, const Color& c = Color::hex(0xFF3B5C));
void star(cairo_t* cr, double cx, double cy, double s, const Color& c = Color::hex(0xFFD21F),
          double outline = -1);
void xpStar(cairo_t* cr, double cx, double cy, double s);
void stopwatch(cairo_t* cr, double cx, double cy, double s, const Color& c);
void alarmClock(cairo_t* cr, double cx, double cy, double s, const Color& c, bool catEars,
                bool hands = true);
void bulb(cairo_t* cr, double cx, double cy, double s);
void flame(cairo_t* cr, double cx, double cy, double s, const Color& outer, const Color& inner);
void bolt(cairo_t* cr, double cx, double cy, double s, const Color& c);
void trophy(cairo_t* cr, double cx, double cy, double s);
void envelope(cairo_t* cr, double cx, double cy, double s, bool withHeart);
void person(cairo_t* cr, double cx, double cy, double s, const Color& c, bool plus);
void bag(cairo_t* cr, double cx, double cy, double s);
void gear(cairo_t* cr, double cx, double cy, double s, const Color& c);
void house(cairo_t* cr, double cx, double cy, double s, const Color& c);
void play(cairo_t* cr, double cx, double cy, double s, const Color& c);
void pauseBars(cairo_t* cr, double cx, double cy, double s, const Color& c);
void check(cairo_t* cr, double cx, double cy, double s, const Color& c, double width);
void cross(cairo_t* cr, double cx, double cy, double s, const Color& c, double width);
void padlock(cairo_t* cr, double cx, double cy, double s);
void glasses(cairo_t* cr, double cx, double cy, double s);
void wand(cairo_t* cr, double cx, double cy, double s);
void chest(cairo_t* cr, double cx, double cy, double s);
void facebookF(cairo_t* cr, double cx, double cy, double s);
void arrowUp(cairo_t* cr, double cx, double cy, double s, const Color& c);
void sparkle(cairo_t* cr, double cx, double cy, double s, const Color& c = Color{1, 1, 1, 1});
void plusSign(cairo_t* cr, double cx, double cy, double s, const Color& c, double width);

}  // namespace gen::icon
