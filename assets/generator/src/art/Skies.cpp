#include <cmath>
#include <tuple>

#include "art/Icons.h"
#include "art/Skeletons.h"
#include "core/Paint.h"

namespace gen {

using namespace anim;

namespace {

constexpr int W = 960, H = 720;
constexpr int kLoop = 600;  // 20 s at 30 frames per second

Surface gradientSky(std::initializer_list<std::pair<double, uint32_t>> stops) {
  Surface s(W, H);
  Context c(s);
  Pattern p(cairo_pattern_create_linear(0, 0, 0, H));
  for (auto [t, rgb] : stops) {
    Color col = Color::hex(rgb);
    cairo_pattern_add_color_stop_rgb(p.get(), t, col.r, col.g, col.b);
  }
  cairo_set_source(c, p.get());
  cairo_paint(c);
  return s;
}

Surface cloud(int w, int h, const Color& top, const Color& bottom, double alpha) {
  Surface s(w, h);
  {
    Context c(s);
    auto path = [&](double dy) {
      cairo_new_path(c);
      double base = h * 0.82 + dy;
      ellipsePath(c, w * 0.3, base - h * 0.22, w * 0.2, h * 0.3);
      ellipsePath(c, w * 0.52, base - h * 0.38, w * 0.24, h * 0.4);
      ellipsePath(c, w * 0.74, base - h * 0.24, w * 0.18, h * 0.28);
      roundRectPath(c, w * 0.1, base - h * 0.3, w * 0.8, h * 0.3, h * 0.15);
    };
    path(0);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    fillVertical(c, 0, h, top.withAlpha(alpha), bottom.withAlpha(alpha));
  }
  return s;
}

Surface sun() {
  Surface s(180, 180);
  Context c(s);
  ellipsePath(c, 90, 90, 88, 88);
  fillRadial(c, 90, 90, 88, Color::hex(0xFFF6B0, 0.9), Color::hex(0xFFF6B0, 0));
  ellipsePath(c, 90, 90, 52, 52);
  fillRadial(c, 78, 76, 70, Color::hex(0xFFFBD0), Color::hex(0xFFC93A), true);
  strokeWith(c, Color::hex(0xFFAE1A), 4);
  // A friendly face.
  for (int side : {-1, 1}) {
    cairo_new_path(c);
    cairo_move_to(c, 90 + side * 18 - 7, 84);
    cairo_curve_to(c, 90 + side * 18 - 3, 77, 90 + side * 18 + 3, 77, 90 + side * 18 + 7, 84);
    strokeWith(c, Color::hex(0x8A4A00), 4);
    ellipsePath(c, 90 + side * 28, 98, 8, 5);
    setColor(c, Color::hex(0xFF8A5A, 0.55));
    cairo_fill(c);
  }
  cairo_new_path(c);
  cairo_move_to(c, 80, 100);
  cairo_curve_to(c, 85, 108, 95, 108, 100, 100);
  strokeWith(c, Color::hex(0x8A4A00), 4);
  return s;
}

Surface sunRays() {
  Surface s(360, 360);
  Context c(s);
  cairo_new_path(c);
  for (int i = 0; i < 12; ++i) {
    double a0 = i * M_PI / 6 - 0.09, a1 = i * M_PI / 6 + 0.09;
    cairo_new_sub_path(c);
    cairo_move_to(c, 180 + 60 * std::cos(a0), 180 + 60 * std::sin(a0));
    cairo_line_to(c, 180 + 178 * std::cos(a0 - 0.04), 180 + 178 * std::sin(a0 - 0.04));
    cairo_line_to(c, 180 + 178 * std::cos(a1 + 0.04), 180 + 178 * std::sin(a1 + 0.04));
    cairo_line_to(c, 180 + 60 * std::cos(a1), 180 + 60 * std::sin(a1));
    cairo_close_path(c);
  }
  fillRadial(c, 180, 180, 180, Color::hex(0xFFF6B0, 0.55), Color::hex(0xFFF6B0, 0));
  return s;
}

// Rolling hills: a smooth wavy top edge over the given width.
Surface hills(int w, int h, const Color& top, const Color& bottom, double amp, double waves,
              double phase, const Color& rim) {
  Surface s(w, h);
  Context c(s);
  cairo_new_path(c);
  cairo_move_to(c, 0, h);
  for (int x = 0; x <= w; x += 8) {
    double y = amp + amp * 0.6 * std::sin(x / double(w) * waves * 2 * M_PI + phase) +
               amp * 0.3 * std::sin(x / double(w) * waves * 5.3 * M_PI + phase * 2);
    cairo_line_to(c, x, y);
  }
  cairo_line_to(c, w, h);
  cairo_close_path(c);
  fillVertical(c, 0, h, top, bottom, true);
  Saved keep(c);
  cairo_clip(c);
  cairo_new_path(c);
  for (int x = 0; x <= w; x += 8) {
    double y = amp + amp * 0.6 * std::sin(x / double(w) * waves * 2 * M_PI + phase) +
               amp * 0.3 * std::sin(x / double(w) * waves * 5.3 * M_PI + phase * 2);
    if (x == 0)
      cairo_move_to(c, x, y + 4);
    else
      cairo_line_to(c, x, y + 4);
  }
  strokeWith(c, rim, 6);
  return s;
}

Surface tree() {
  Surface s(100, 160);
  Context c(s);
  roundRectPath(c, 42, 90, 16, 66, 6);
  fillVertical(c, 90, 156, Color::hex(0xA0683A), Color::hex(0x7A4A22), true);
  strokeWith(c, Color::hex(0x4A2A10), 3);
  for (auto [x, y, r] :
       {std::tuple{50.0, 58.0, 40.0}, {30.0, 78.0, 26.0}, {70.0, 78.0, 26.0}, {50.0, 34.0, 28.0}}) {
    ellipsePath(c, x, y, r, r * 0.95);
  }
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
  fillRadial(c, 38, 36, 80, Color::hex(0x8AE05A), Color::hex(0x3AA43A), true);
  strokeWith(c, Color::hex(0x1E6A28), 3.5);
  for (auto [x, y] : {std::pair{36.0, 50.0}, {62.0, 70.0}, {48.0, 86.0}}) {
    ellipsePath(c, x, y, 4, 4);
    setColor(c, Color::hex(0xFF5A5F));
    cairo_fill(c);
  }
  return s;
}

Surface flower(uint32_t petal) {
  Surface s(34, 46);
  Context c(s);
  cairo_move_to(c, 17, 22);
  cairo_line_to(c, 17, 46);
  strokeWith(c, Color::hex(0x2E8A34), 3);
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * M_PI / 5 - M_PI / 2;
    ellipsePath(c, 17 + 8 * std::cos(a), 16 + 8 * std::sin(a), 6.5, 6.5);
  }
  setColor(c, Color::hex(petal));
  cairo_fill_preserve(c);
  strokeWith(c, Color::hex(petal).darker(0.4), 1.5);
  ellipsePath(c, 17, 16, 5, 5);
  setColor(c, Color::hex(0xFFE45A));
  cairo_fill(c);
  return s;
}

Surface bird(bool up) {
  Surface s(44, 28);
  Context c(s);
  cairo_new_path(c);
  if (up) {
    cairo_move_to(c, 4, 6);
    cairo_curve_to(c, 12, 2, 18, 8, 22, 16);
    cairo_curve_to(c, 26, 8, 32, 2, 40, 6);
  } else {
    cairo_move_to(c, 4, 18);
    cairo_curve_to(c, 12, 12, 18, 12, 22, 16);
    cairo_curve_to(c, 26, 12, 32, 12, 40, 18);
  }
  strokeWith(c, Color::hex(0x2A3A5A), 3.5);
  return s;
}

// The arc's centre lies 380 pixels down; below it the bands go on straight down behind the
// lobby's hills and fade out on the way, so the ends never stop in a hard line in mid-air
// (where the hills dip lowest, nothing of the rainbow is left to see).
Surface rainbow() {
  constexpr double kCentre = 380, kTail = 160, kFadeFrom = 300;
  Surface s(760, static_cast<int>(kCentre + kTail));
  Context c(s);
  const uint32_t bands[6] = {0xFF6A6A, 0xFFB04A, 0xFFE45A, 0x7AD86A, 0x5AB8FF, 0xA68AFF};
  cairo_push_group(c);
  for (int i = 0; i < 6; ++i) {
    const double r = 370 - i * 22;
    cairo_new_path(c);
    cairo_move_to(c, kCentre - r, kCentre + kTail);
    cairo_line_to(c, kCentre - r, kCentre);
    cairo_arc(c, kCentre, kCentre, r, M_PI, 2 * M_PI);
    cairo_line_to(c, kCentre + r, kCentre + kTail);
    strokeWith(c, Color::hex(bands[i], 0.55), 22);
  }
  cairo_pop_group_to_source(c);
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, kFadeFrom, 0, kCentre + kTail);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_mask(c, fade);
  cairo_pattern_destroy(fade);
  return s;
}

Surface balloon(uint32_t rgb) {
  Surface s(64, 130);
  Context c(s);
  Color col = Color::hex(rgb);
  cairo_move_to(c, 32, 78);
  cairo_curve_to(c, 26, 96, 40, 108, 32, 128);
  strokeWith(c, Color::hex(0x6A6A7A), 1.5);
  cairo_new_path(c);
  cairo_move_to(c, 32, 76);
  cairo_curve_to(c, 4, 62, 2, 32, 8, 20);
  cairo_curve_to(c, 16, 2, 48, 2, 56, 20);
  cairo_curve_to(c, 62, 32, 60, 62, 32, 76);
  cairo_close_path(c);
  fillRadial(c, 22, 22, 60, col.lighter(0.5), col.darker(0.1), true);
  strokeWith(c, col.darker(0.45), 2.5);
  cairo_new_path(c);
  cairo_move_to(c, 28, 76);
  cairo_line_to(c, 36, 76);
  cairo_line_to(c, 38, 82);
  cairo_line_to(c, 26, 82);
  cairo_close_path(c);
  setColor(c, col.darker(0.2));
  cairo_fill(c);
  ellipsePath(c, 20, 24, 6, 10);
  setColor(c, Color{1, 1, 1, 0.6});
  cairo_fill(c);
  return s;
}

Surface bubble(int d) {
  Surface s(d, d);
  Context c(s);
  ellipsePath(c, d / 2.0, d / 2.0, d / 2.0 - 2, d / 2.0 - 2);
  fillRadial(c, d * 0.5, d * 0.5, d * 0.5, Color{1, 1, 1, 0.05}, Color{1, 1, 1, 0.35}, true);
  strokeWith(c, Color{1, 1, 1, 0.8}, 2);
  ellipsePath(c, d * 0.35, d * 0.32, d * 0.1, d * 0.07);
  setColor(c, Color{1, 1, 1, 0.9});
  cairo_fill(c);
  return s;
}

Surface moon() {
  Surface s(200, 200);
  Context c(s);
  ellipsePath(c, 100, 100, 98, 98);
  fillRadial(c, 100, 100, 98, Color::hex(0xFFF6C8, 0.55), Color::hex(0xFFF6C8, 0));
  ellipsePath(c, 100, 100, 58, 58);
  fillRadial(c, 84, 84, 80, Color::hex(0xFFFDE8), Color::hex(0xF2DC8A), true);
  strokeWith(c, Color::hex(0xD8B85A), 3);
  for (auto [x, y, r] : {std::tuple{120.0, 84.0, 10.0},
                         {88.0, 122.0, 8.0},
                         {116.0, 124.0, 6.0},
                         {78.0, 80.0, 5.0}}) {
    ellipsePath(c, x, y, r, r);
    setColor(c, Color::hex(0xE8CE78, 0.8));
    cairo_fill(c);
  }
  return s;
}

Surface nightStar(int size) {
  Surface s(size, size);
  Context c(s);
  ellipsePath(c, size / 2.0, size / 2.0, size / 2.0, size / 2.0);
  fillRadial(c, size / 2.0, size / 2.0, size / 2.0, Color::hex(0xFFF6C0, 0.6),
             Color::hex(0xFFF6C0, 0));
  icon::sparkle(c, size / 2.0, size / 2.0, size * 0.8, Color::hex(0xFFFBE0));
  return s;
}

Surface shootingStar() {
  Surface s(220, 40);
  Context c(s);
  Pattern p(cairo_pattern_create_linear(0, 0, 200, 0));
  cairo_pattern_add_color_stop_rgba(p.get(), 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p.get(), 1, 1, 0.98, 0.85, 0.9);
  cairo_new_path(c);
  cairo_move_to(c, 0, 20);
  cairo_line_to(c, 196, 15);
  cairo_line_to(c, 196, 25);
  cairo_close_path(c);
  cairo_set_source(c, p.get());
  cairo_fill(c);
  icon::sparkle(c, 198, 20, 30, Color::hex(0xFFFBE0));
  return s;
}

Surface houses() {
  Surface s(W, 220);
  Context c(s);
  cairo_new_path(c);
  cairo_move_to(c, 0, 220);
  for (int x = 0; x <= W; x += 8)
    cairo_line_to(c, x, 70 + 30 * std::sin(x / 150.0) + 14 * std::sin(x / 47.0));
  cairo_line_to(c, W, 220);
  cairo_close_path(c);
  fillVertical(c, 40, 220, Color::hex(0x2E2466), Color::hex(0x1A1440));
  // Little houses with lit windows on the hill.
  for (auto [x, sz] : {std::pair{90.0, 1.0}, {250.0, 0.8}, {610.0, 1.1}, {800.0, 0.85}}) {
    double base = 84 + 30 * std::sin(x / 150.0) + 14 * std::sin(x / 47.0);
    double w = 46 * sz, h = 36 * sz;
    cairo_rectangle(c, x, base - h, w, h + 4);
    setColor(c, Color::hex(0x3A2E7A));
    cairo_fill(c);
    cairo_new_path(c);
    cairo_move_to(c, x - 6 * sz, base - h);
    cairo_line_to(c, x + w / 2, base - h - 26 * sz);
    cairo_line_to(c, x + w + 6 * sz, base - h);
    cairo_close_path(c);
    setColor(c, Color::hex(0x4A3A8A));
    cairo_fill(c);
    roundRectPath(c, x + w * 0.2, base - h * 0.7, w * 0.25, h * 0.35, 2);
    roundRectPath(c, x + w * 0.58, base - h * 0.7, w * 0.25, h * 0.35, 2);
    setColor(c, Color::hex(0xFFE07A));
    cairo_fill(c);
  }
  return s;
}

void addDay(Skeleton& sk) {
  Armature a;
  a.name = "bg";
  a.bone("root");
  a.slot("sky", "root", "bg_sky", 0, 0);
  a.bone("rays", "root", 800, 130);
  a.slot("rays", "rays", "bg_sunrays", 180, 180);
  a.bone("sun", "root", 800, 130);
  a.slot("sun", "sun", "bg_sun", 90, 90);
  struct CloudAt {
    const char* tex;
    double x, y;
    int w, h;
  };
  const CloudAt clouds[5] = {{"bg_cloud_big", 120, 110, 280, 130},
                             {"bg_cloud_mid", 520, 60, 210, 96},
                             {"bg_cloud_small", 380, 200, 150, 70},
                             {"bg_cloud_mid", 760, 260, 210, 96},
                             {"bg_cloud_small", 40, 300, 150, 70}};
  Animation an;
  an.name = "0";
  an.duration = kLoop;
  an.labels.push_back({0, "0"});
  for (int i = 0; i < 5; ++i) {
    std::string b = "cloud" + std::to_string(i);
    a.bone(b, "root", clouds[i].x, clouds[i].y);
    a.slot(b, b, clouds[i].tex, clouds[i].w / 2.0, clouds[i].h / 2.0);
    an.timelines.push_back(wrapX(b, clouds[i].x, -200, 1160, kLoop));
  }
  for (auto [bird, x, y] : {std::tuple{"bird", 200.0, 170.0}, {"bird2", 260.0, 205.0}}) {
    std::string b = bird, flap = b + "Flap";
    a.bone(b, "root", x, y);
    a.bone(flap, b);
    a.slot(b + "_up", flap, "bg_bird_up", 22, 14);
    a.slot(b + "_down", flap, "bg_bird_down", 22, 14);
  }
  a.slot("hill_back", "root", "bg_hill_back", 0, 0, 0, 410);
  a.bone("tree0", "root", 110, 560);
  a.slot("tree0", "tree0", "bg_tree", 50, 156);
  a.bone("tree1", "root", 840, 540);
  a.slot("tree1", "tree1", "bg_tree", 50, 156);
  a.slot("hill_front", "root", "bg_hill_front", 0, 0, 0, 500);
  const double fx[6] = {60, 230, 410, 560, 700, 900};
  const double fy[6] = {640, 660, 630, 665, 640, 650};
  for (int i = 0; i < 6; ++i) {
    std::string b = "flower" + std::to_string(i);
    a.bone(b, "root", fx[i], fy[i]);
    a.slot(b, b, i % 2 ? "bg_flower_pink" : "bg_flower_white", 17, 46);
    an.timelines.push_back(sway(b, 8, 5, kLoop, i * 0.13));
  }
  an.timelines.push_back(spin("rays", 1, kLoop));
  an.timelines.push_back(pulse("sun", 0.05, 5, kLoop));
  an.timelines.push_back(sway("tree0", 3, 4, kLoop));
  an.timelines.push_back(sway("tree1", 3, 4, kLoop, 0.3));
  an.timelines.push_back(wrapX("bird", 200, -60, 1020, kLoop));
  an.timelines.push_back(wrapX("bird2", 260, -60, 1020, kLoop));
  an.timelines.push_back(bob("birdFlap", 12, 6, kLoop));
  an.timelines.push_back(bob("bird2Flap", 10, 6, kLoop, 0.4));
  // Wing beats: the two bird pictures take turns every 6 frames.
  for (const char* bird : {"bird", "bird2"}) {
    Timeline up, down;
    up.slot = std::string(bird) + "_up";
    down.slot = std::string(bird) + "_down";
    for (int f = 0; f < kLoop; f += 6) {
      bool odd = (f / 6) % 2;
      up.keys.push_back(fade(6, odd ? 0 : 1, false));
      down.keys.push_back(fade(6, odd ? 1 : 0, false));
    }
    an.timelines.push_back(up);
    an.timelines.push_back(down);
  }
  a.animations.push_back(an);
  sk.armatures.push_back(a);
}

void addLobby(Skeleton& sk) {
  Armature a;
  a.name = "ready_bg";
  a.bone("root");
  a.slot("sky", "root", "rb_sky", 0, 0);
  a.bone("rainbow", "root", 480, 430);
  a.slot("rainbow", "rainbow", "rb_rainbow", 380, 380);
  Animation an;
  an.name = "0";
  an.duration = kLoop;
  an.labels.push_back({0, "0"});
  an.timelines.push_back(twinkle("rainbow", 0.6, 2, kLoop));
  const double cx[4] = {140, 420, 700, 880}, cy[4] = {110, 60, 150, 300};
  for (int i = 0; i < 4; ++i) {
    std::string b = "cloud" + std::to_string(i);
    a.bone(b, "root", cx[i], cy[i]);
    a.slot(b, b, i % 2 ? "rb_cloud_mid" : "rb_cloud_big", i % 2 ? 105 : 140, i % 2 ? 48 : 65);
    an.timelines.push_back(bob(b, 8, 2 + i % 2, kLoop, i * 0.21, 30));
  }
  const char* balloons[4] = {"rb_balloon_red", "rb_balloon_blue", "rb_balloon_yellow",
                             "rb_balloon_green"};
  // Spread over the whole rise so some balloon is always in the sky; each sways on its string.
  const double bx[4] = {90, 330, 620, 860}, by[4] = {610, 100, 355, 860};
  for (int i = 0; i < 4; ++i) {
    std::string b = "balloon" + std::to_string(i), sw = b + "Sway";
    a.bone(b, "root", bx[i], by[i]);
    a.bone(sw, b);
    a.slot(b, sw, balloons[i], 32, 65);
    an.timelines.push_back(wrapY(b, by[i], 860, -160, kLoop));
    an.timelines.push_back(sway(sw, 7, 5 + i % 2, kLoop, i * 0.27));
  }
  a.slot("hills", "root", "rb_hills", 0, 0, 0, 470);
  const double ux[6] = {60, 240, 400, 560, 730, 900}, uy[6] = {700, 560, 690, 600, 710, 580};
  for (int i = 0; i < 6; ++i) {
    std::string b = "bubble" + std::to_string(i);
    a.bone(b, "root", ux[i], uy[i]);
    a.slot(b, b, i % 2 ? "rb_bubble_small" : "rb_bubble_big", i % 2 ? 14 : 22, i % 2 ? 14 : 22);
    an.timelines.push_back(wrapY(b, uy[i], 760, -60, kLoop));
  }
  a.animations.push_back(an);
  sk.armatures.push_back(a);
}

}  // namespace

void buildDayAndLobby(Skeleton& sk, Atlas& tex) {
  tex.add("bg_sky", gradientSky({{0, 0x36A4F2}, {0.55, 0x8ED8FF}, {1, 0xDDF7FF}}));
  tex.add("bg_sun", sun());
  tex.add("bg_sunrays", sunRays());
  tex.add("bg_cloud_big", cloud(280, 130, Color::hex(0xFFFFFF), Color::hex(0xE4F2FF), 1));
  tex.add("bg_cloud_mid", cloud(210, 96, Color::hex(0xFFFFFF), Color::hex(0xE4F2FF), 0.95));
  tex.add("bg_cloud_small", cloud(150, 70, Color::hex(0xFFFFFF), Color::hex(0xE4F2FF), 0.85));
  tex.add("bg_hill_back", hills(W, 310, Color::hex(0xA8E87A), Color::hex(0x6CC85A), 50, 1.5, 0.6,
                                Color::hex(0xD4F8A8)));
  tex.add("bg_hill_front", hills(W, 220, Color::hex(0x6ED65A), Color::hex(0x3AA446), 36, 2.2, 2.0,
                                 Color::hex(0xB4F08A)));
  tex.add("bg_tree", tree());
  tex.add("bg_flower_pink", flower(0xFF7AB0));
  tex.add("bg_flower_white", flower(0xFFFFFF));
  tex.add("bg_bird_up", bird(true));
  tex.add("bg_bird_down", bird(false));
  tex.add("rb_sky", gradientSky({{0, 0xFFA8D2}, {0.5, 0xFFD2C8}, {1, 0xFFF2D8}}));
  tex.add("rb_rainbow", rainbow());
  tex.add("rb_cloud_big", cloud(280, 130, Color::hex(0xFFFFFF), Color::hex(0xFFE6F2), 0.95));
  tex.add("rb_cloud_mid", cloud(210, 96, Color::hex(0xFFFFFF), Color::hex(0xFFE6F2), 0.9));
  tex.add("rb_balloon_red", balloon(0xFF5A6A));
  tex.add("rb_balloon_blue", balloon(0x4AA8FF));
  tex.add("rb_balloon_yellow", balloon(0xFFD23A));
  tex.add("rb_balloon_green", balloon(0x5AD86A));
  tex.add("rb_hills", hills(W, 250, Color::hex(0xB8F0C8), Color::hex(0x8ADCA8), 40, 1.8, 1.2,
                            Color::hex(0xE8FFEE)));
  tex.add("rb_bubble_big", bubble(44));
  tex.add("rb_bubble_small", bubble(28));
  sk.name = "title_bg";
  addDay(sk);
  addLobby(sk);
}

void buildNight(Skeleton& sk, Atlas& tex) {
  tex.add("nb_sky", gradientSky({{0, 0x120E3A}, {0.6, 0x34247A}, {1, 0x6A3A92}}));
  tex.add("nb_moon", moon());
  tex.add("nb_star_big", nightStar(44));
  tex.add("nb_star_small", nightStar(24));
  tex.add("nb_shooting", shootingStar());
  tex.add("nb_cloud", cloud(260, 110, Color::hex(0x8A7AD0), Color::hex(0x5A4AA0), 0.5));
  tex.add("nb_hills", houses());
  sk.name = "night_bg";
  Armature a;
  a.name = "night_bg";
  a.bone("root");
  a.slot("sky", "root", "nb_sky", 0, 0);
  a.bone("moon", "root", 780, 140);
  a.slot("moon", "moon", "nb_moon", 100, 100);
  Animation an;
  an.name = "0";
  an.duration = kLoop;
  an.labels.push_back({0, "0"});
  an.timelines.push_back(pulse("moon", 0.04, 3, kLoop));
  // A sky of stars, each twinkling on its own beat.
  for (int i = 0; i < 24; ++i) {
    double x = std::fmod(37.0 + i * 197.3, 940.0) + 10, y = std::fmod(23.0 + i * 113.7, 440.0) + 10;
    std::string b = "star" + std::to_string(i);
    a.bone(b, "root", x, y);
    bool big = i % 3 == 0;
    a.slot(b, b, big ? "nb_star_big" : "nb_star_small", big ? 22 : 12, big ? 22 : 12);
    an.timelines.push_back(twinkle(b, 0.15, 3 + i % 4, kLoop, i * 0.173));
  }
  a.bone("cloud", "root", 300, 300);
  a.slot("cloud", "cloud", "nb_cloud", 130, 55);
  an.timelines.push_back(wrapX("cloud", 300, -200, 1160, kLoop));
  a.bone("shoot", "root", 200, 120);
  a.bone("shootTilt", "shoot", 0, 0).rotation = 25;
  a.slot("shoot", "shootTilt", "nb_shooting", 200, 20);
  {
    // A shooting star flashes across twice per loop.
    Timeline move, alpha;
    move.bone = "shoot";
    alpha.slot = "shoot";
    for (int rep = 0; rep < 2; ++rep) {
      move.keys.push_back(at(250, 0, 0, 0, 1, false));
      move.keys.push_back(at(49, 0, 0));
      move.keys.push_back(at(1, 420, 196, 0, 1, false));
      alpha.keys.push_back(fade(250, 0, false));
      alpha.keys.push_back(fade(10, 0));
      alpha.keys.push_back(fade(30, 1));
      alpha.keys.push_back(fade(10, 1));
    }
    alpha.keys.push_back(fade(0, 0));
    an.timelines.push_back(move);
    an.timelines.push_back(alpha);
  }
  a.slot("hills", "root", "nb_hills", 0, 0, 0, 500);
  a.animations.push_back(an);
  sk.armatures.push_back(a);
}

}  // namespace gen
