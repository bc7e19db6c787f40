#include "art/Characters.h"

#include <cmath>
#include <stdexcept>

#include "art/Icons.h"

namespace gen {

namespace {
constexpr double kLine = 4.5;
double rad(double deg) { return deg * M_PI / 180.0; }

// A bean body: flat-ish bottom at y = 0, top at -h; top half narrowed by taper.
void bodyPath(cairo_t* cr, double hw, double h, double taper) {
  double wt = hw * taper, ym = -h * 0.45;
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, hw * 0.7, 0, hw, -h * 0.12, hw, ym);
  cairo_curve_to(cr, hw, -h * 0.78, wt * 0.72, -h, 0, -h);
  cairo_curve_to(cr, -wt * 0.72, -h, -hw, -h * 0.78, -hw, ym);
  cairo_curve_to(cr, -hw, -h * 0.12, -hw * 0.7, 0, 0, 0);
  cairo_close_path(cr);
}

void fillShaded(cairo_t* cr, const Color& c, double cx, double cy, double r) {
  fillRadial(cr, cx, cy, r, c.lighter(0.35), c.darker(0.12), true);
}

struct Frame {
  const Species& sp;
  const Pose& p;
  double hw, h;  // body half width and height after squash
};

void drawEars(cairo_t* cr, const Frame& f, bool back) {
  const Species& sp = f.sp;
  double hw = f.hw, h = f.h;
  switch (sp.kind) {
    case Kind::Tobo: {
      if (!back) return;
      for (int side : {-1, 1}) {
        double ex = side * hw * 0.62, ey = -h * 0.9;
        Saved keep(cr);
        cairo_translate(cr, ex, ey);
        cairo_rotate(cr, rad(side * f.p.earSwing));
        ellipsePath(cr, 0, 0, hw * 0.3, hw * 0.3);
        fillShaded(cr, sp.body, -hw * 0.1, -hw * 0.1, hw * 0.4);
        strokeWith(cr, sp.line, kLine);
        ellipsePath(cr, 0, hw * 0.02, hw * 0.16, hw * 0.16);
        setColor(cr, sp.accent);
        cairo_fill(cr);
      }
      break;
    }
    case Kind::Kemi: {
      if (!back) return;
      for (int side : {-1, 1}) {
        Saved keep(cr);
        cairo_translate(cr, side * hw * 0.55, -h * 0.86);
        cairo_rotate(cr, rad(side * (18 + f.p.earSwing)));
        cairo_new_path(cr);
        cairo_move_to(cr, -hw * 0.34, hw * 0.12);
        cairo_curve_to(cr, -hw * 0.25, -hw * 0.2, -hw * 0.08, -hw * 0.5, 0, -hw * 0.58);
        cairo_curve_to(cr, hw * 0.08, -hw * 0.5, hw * 0.25, -hw * 0.2, hw * 0.34, hw * 0.12);
        cairo_close_path(cr);
        fillShaded(cr, sp.body, 0, -hw * 0.3, hw * 0.6);
        strokeWith(cr, sp.line, kLine);
        cairo_new_path(cr);
        cairo_move_to(cr, -hw * 0.18, hw * 0.04);
        cairo_curve_to(cr, -hw * 0.1, -hw * 0.2, -hw * 0.04, -hw * 0.34, 0, -hw * 0.4);
        cairo_curve_to(cr, hw * 0.04, -hw * 0.34, hw * 0.1, -hw * 0.2, hw * 0.18, hw * 0.04);
        cairo_close_path(cr);
        setColor(cr, sp.accent);
        cairo_fill(cr);
      }
      break;
    }
    case Kind::Rapa: {
      if (!back) return;
      for (int side : {-1, 1}) {
        Saved keep(cr);
        cairo_translate(cr, side * hw * 0.38, -h * 0.9);
        // The left ear flops a little for character.
        double tilt = side * (8 + f.p.earSwing) + (side < 0 ? -6 : 0);
        cairo_rotate(cr, rad(tilt));
        double el = h * 0.62, ew = hw * 0.26;
        ellipsePath(cr, 0, -el / 2, ew, el / 2);
        fillShaded(cr, sp.body, -ew * 0.3, -el * 0.6, el * 0.7);
        strokeWith(cr, sp.line, kLine);
        ellipsePath(cr, 0, -el / 2 + el * 0.04, ew * 0.5, el * 0.36);
        setColor(cr, sp.accent);
        cairo_fill(cr);
      }
      break;
    }
    case Kind::Popo: {
      if (back) return;
      // A tuft of three curls on the crown.
      Saved keep(cr);
      cairo_translate(cr, 0, -h * 0.98);
      cairo_rotate(cr, rad(f.p.earSwing));
      for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, i * hw * 0.08, 0);
        cairo_curve_to(cr, i * hw * 0.14, -hw * 0.2, i * hw * 0.34 + hw * 0.02, -hw * 0.3,
                       i * hw * 0.3 + hw * 0.1, -hw * (0.36 - 0.06 * std::abs(i)));
        strokeWith(cr, sp.line, kLine + 6);
        cairo_move_to(cr, i * hw * 0.08, 0);
        cairo_curve_to(cr, i * hw * 0.14, -hw * 0.2, i * hw * 0.34 + hw * 0.02, -hw * 0.3,
                       i * hw * 0.3 + hw * 0.1, -hw * (0.36 - 0.06 * std::abs(i)));
        strokeWith(cr, sp.body, 6);
      }
      break;
    }
    case Kind::Wela: {
      if (!back) return;
      // A flame-like crest of three feathers.
      Saved keep(cr);
      cairo_translate(cr, 0, -h * 0.93);
      cairo_rotate(cr, rad(f.p.earSwing));
      const double angles[3] = {-28, 0, 26};
      const double lens[3] = {0.5, 0.72, 0.48};
      for (int i = 0; i < 3; ++i) {
        Saved k2(cr);
        cairo_rotate(cr, rad(angles[i]));
        double L = hw * lens[i], W = hw * 0.2;
        cairo_new_path(cr);
        cairo_move_to(cr, -W, 0);
        cairo_curve_to(cr, -W, -L * 0.5, -W * 0.2, -L * 0.8, W * 0.3, -L);
        cairo_curve_to(cr, W * 0.1, -L * 0.7, W * 1.1, -L * 0.45, W, 0);
        cairo_close_path(cr);
        fillVertical(cr, -L, 0, Color::hex(0xFF5A2A), Color::hex(0xFFB23A), true);
        strokeWith(cr, Color::hex(0xA83A10), kLine);
      }
      break;
    }
  }
}

void drawTail(cairo_t* cr, const Frame& f) {
  const Species& sp = f.sp;
  double hw = f.hw, h = f.h;
  if (sp.kind == Kind::Kemi) {
    Saved keep(cr);
    cairo_translate(cr, hw * 0.75, -h * 0.22);
    cairo_rotate(cr, rad(f.p.tailSwing));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, hw * 0.6, 0, hw * 0.7, -h * 0.35, hw * 0.45, -h * 0.55);
    cairo_curve_to(cr, hw * 0.32, -h * 0.66, hw * 0.5, -h * 0.72, hw * 0.6, -h * 0.64);
    strokeWith(cr, sp.line, 22 + kLine * 2);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, hw * 0.6, 0, hw * 0.7, -h * 0.35, hw * 0.45, -h * 0.55);
    cairo_curve_to(cr, hw * 0.32, -h * 0.66, hw * 0.5, -h * 0.72, hw * 0.6, -h * 0.64);
    strokeWith(cr, sp.body, 22);
  } else if (sp.kind == Kind::Rapa || sp.kind == Kind::Tobo) {
    Saved keep(cr);
    cairo_translate(cr, hw * 0.9, -h * 0.18);
    cairo_rotate(cr, rad(f.p.tailSwing * 0.5));
    ellipsePath(cr, 0, 0, hw * 0.2, hw * 0.2);
    setColor(cr, sp.kind == Kind::Rapa ? Color::hex(0xFFFFFF) : sp.body.darker(0.08));
    cairo_fill_preserve(cr);
    strokeWith(cr, sp.line, kLine);
  } else if (sp.kind == Kind::Wela) {
    Saved keep(cr);
    cairo_translate(cr, hw * 0.85, -h * 0.3);
    cairo_rotate(cr, rad(-20 + f.p.tailSwing));
    for (int i = 0; i < 3; ++i) {
      Saved k2(cr);
      cairo_rotate(cr, rad(-25 + i * 22));
      ellipsePath(cr, hw * 0.22, 0, hw * 0.24, hw * 0.09);
      setColor(cr, sp.body.darker(0.06));
      cairo_fill_preserve(cr);
      strokeWith(cr, sp.line, kLine);
    }
  }
}

void drawArm(cairo_t* cr, const Frame& f, int side, double angle) {
  const Species& sp = f.sp;
  double hw = f.hw, h = f.h;
  Saved keep(cr);
  cairo_translate(cr, side * hw * 0.84, -h * 0.4);
  // 0 degrees hangs down; positive swings outward and up.
  cairo_rotate(cr, rad(side * -angle));
  bool flipper = sp.kind == Kind::Popo || sp.kind == Kind::Wela;
  double len = flipper ? hw * 0.62 : hw * 0.5, wid = flipper ? hw * 0.2 : hw * 0.19;
  ellipsePath(cr, 0, len * 0.45, wid, len * 0.55);
  Color c = sp.kind == Kind::Popo ? sp.body.darker(0.12)
                                  : (sp.kind == Kind::Wela ? sp.body.darker(0.05) : sp.body);
  fillShaded(cr, c, -wid * 0.3, 0, len);
  strokeWith(cr, sp.line, kLine);
}

void drawFeet(cairo_t* cr, const Frame& f) {
  const Species& sp = f.sp;
  double hw = f.hw;
  bool bird = sp.kind == Kind::Popo || sp.kind == Kind::Wela;
  Color c = bird ? Color::hex(0xFF9A2A) : sp.body.darker(0.1);
  for (int side : {-1, 1}) {
    ellipsePath(cr, side * hw * 0.42, -hw * 0.06, hw * 0.3, hw * 0.14);
    fillShaded(cr, c, side * hw * 0.4, -hw * 0.12, hw * 0.35);
    strokeWith(cr, bird ? Color::hex(0xA0500A) : sp.line, kLine);
  }
}

void drawEye(cairo_t* cr, double x, double y, double s, Eyes e, double lookX, const Color& ink) {
  switch (e) {
    case Eyes::Open:
    case Eyes::Wide: {
      double k = e == Eyes::Wide ? 1.15 : 1.0;
      ellipsePath(cr, x, y, s * 0.72 * k, s * k);
      setColor(cr, ink);
      cairo_fill(cr);
      ellipsePath(cr, x + s * (0.22 + lookX * 0.2), y - s * 0.38, s * 0.3 * k, s * 0.3 * k);
      ellipsePath(cr, x - s * (0.22 - lookX * 0.2), y + s * 0.4, s * 0.14 * k, s * 0.14 * k);
      setColor(cr, Color{1, 1, 1, 1});
      cairo_fill(cr);
      break;
    }
    case Eyes::Half: {
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, x, y + s * 0.2);
      cairo_scale(cr, s * 0.75, s * 0.55);
      cairo_arc(cr, 0, 0, 1, 0, M_PI);
      cairo_restore(cr);
      cairo_close_path(cr);
      setColor(cr, ink);
      cairo_fill(cr);
      break;
    }
    case Eyes::Closed: {
      cairo_new_path(cr);
      cairo_move_to(cr, x - s * 0.75, y + s * 0.1);
      cairo_curve_to(cr, x - s * 0.3, y + s * 0.5, x + s * 0.3, y + s * 0.5, x + s * 0.75,
                     y + s * 0.1);
      strokeWith(cr, ink, s * 0.42);
      break;
    }
    case Eyes::Happy: {
      cairo_new_path(cr);
      cairo_move_to(cr, x - s * 0.75, y + s * 0.25);
      cairo_curve_to(cr, x - s * 0.4, y - s * 0.55, x + s * 0.4, y - s * 0.55, x + s * 0.75,
                     y + s * 0.25);
      strokeWith(cr, ink, s * 0.42);
      break;
    }
  }
}

void drawFace(cairo_t* cr, const Frame& f) {
  const Species& sp = f.sp;
  const Pose& p = f.p;
  double hw = f.hw, h = f.h;
  Color ink = Color::hex(0x2A1A22);
  double ey = -h * 0.6, ex = hw * 0.36, es = hw * 0.15;
  bool beak = sp.kind == Kind::Popo || sp.kind == Kind::Wela;
  if (sp.kind == Kind::Popo) {
    // White face mask shaped like a heart.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -h * 0.72);
    cairo_curve_to(cr, hw * 0.3, -h * 0.86, hw * 0.78, -h * 0.78, hw * 0.74, -h * 0.52);
    cairo_curve_to(cr, hw * 0.7, -h * 0.3, hw * 0.35, -h * 0.32, 0, -h * 0.36);
    cairo_curve_to(cr, -hw * 0.35, -h * 0.32, -hw * 0.7, -h * 0.3, -hw * 0.74, -h * 0.52);
    cairo_curve_to(cr, -hw * 0.78, -h * 0.78, -hw * 0.3, -h * 0.86, 0, -h * 0.72);
    cairo_close_path(cr);
    setColor(cr, Color::hex(0xFFFFFF));
    cairo_fill(cr);
  }
  if (sp.kind == Kind::Tobo) {
    // Muzzle patch and nose.
    ellipsePath(cr, 0, -h * 0.43, hw * 0.34, hw * 0.24);
    setColor(cr, sp.belly);
    cairo_fill_preserve(cr);
    strokeWith(cr, sp.line.withAlpha(0.35), 2);
  }
  // Cheeks.
  for (int side : {-1, 1}) {
    ellipsePath(cr, side * hw * 0.6, -h * 0.46, hw * 0.15, hw * 0.09);
    setColor(cr, Color::hex(0xFF5A7A, 0.45));
    cairo_fill(cr);
  }
  drawEye(cr, -ex, ey, es, p.eyes, p.lookX, ink);
  drawEye(cr, ex, ey, es, p.eyes, p.lookX, ink);
  double my = -h * 0.43;
  if (beak) {
    cairo_new_path(cr);
    cairo_move_to(cr, -hw * 0.16, my - hw * 0.05);
    cairo_curve_to(cr, -hw * 0.05, my - hw * 0.14, hw * 0.05, my - hw * 0.14, hw * 0.16,
                   my - hw * 0.05);
    cairo_curve_to(cr, hw * 0.08, my + hw * 0.1, -hw * 0.08, my + hw * 0.1, -hw * 0.16,
                   my - hw * 0.05);
    cairo_close_path(cr);
    setColor(cr, Color::hex(0xFF9A2A));
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0xA0500A), 3);
    if (p.mouth == Mouth::Open || p.mouth == Mouth::Grin) {
      ellipsePath(cr, 0, my + hw * 0.08, hw * 0.1, hw * 0.07);
      setColor(cr, Color::hex(0xC0304A));
      cairo_fill(cr);
    }
    return;
  }
  if (sp.kind == Kind::Tobo) {
    ellipsePath(cr, 0, my - hw * 0.08, hw * 0.1, hw * 0.07);
    setColor(cr, Color::hex(0x5A2A10));
    cairo_fill(cr);
    my += hw * 0.02;
  }
  switch (p.mouth) {
    case Mouth::Smile:
    case Mouth::Small: {
      double w = p.mouth == Mouth::Small ? hw * 0.08 : hw * 0.11;
      cairo_new_path(cr);
      cairo_move_to(cr, -w * 1.6, my);
      cairo_curve_to(cr, -w * 1.2, my + w * 0.9, -w * 0.2, my + w * 0.9, 0, my + w * 0.1);
      cairo_curve_to(cr, w * 0.2, my + w * 0.9, w * 1.2, my + w * 0.9, w * 1.6, my);
      strokeWith(cr, ink, 3.2);
      break;
    }
    case Mouth::Open:
    case Mouth::Grin: {
      double w = p.mouth == Mouth::Grin ? hw * 0.2 : hw * 0.15;
      cairo_new_path(cr);
      cairo_move_to(cr, -w, my - w * 0.1);
      cairo_curve_to(cr, -w, my + w * 1.1, w, my + w * 1.1, w, my - w * 0.1);
      cairo_close_path(cr);
      setColor(cr, Color::hex(0x8A1A30));
      cairo_fill_preserve(cr);
      strokeWith(cr, ink, 3);
      ellipsePath(cr, 0, my + w * 0.55, w * 0.5, w * 0.25);
      setColor(cr, Color::hex(0xFF7A90));
      cairo_fill(cr);
      break;
    }
  }
  if (sp.kind == Kind::Kemi) {
    // Whiskers.
    for (int side : {-1, 1})
      for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, side * hw * 0.72, -h * 0.5 + i * hw * 0.1);
        cairo_line_to(cr, side * hw * 1.02, -h * 0.53 + i * hw * 0.16);
      }
    strokeWith(cr, sp.line, 2.5);
  }
  if (sp.kind == Kind::Rapa) {
    // Two little front teeth.
    roundRectPath(cr, -hw * 0.07, my + hw * 0.02, hw * 0.14, hw * 0.1, 2);
    setColor(cr, Color{1, 1, 1, 1});
    cairo_fill_preserve(cr);
    strokeWith(cr, ink, 2);
  }
}

}  // namespace

const std::vector<Species>& allSpecies() {
  static const std::vector<Species> list = {
      {Kind::Tobo, "tobo", Color::hex(0xFFA23A), Color::hex(0xFFE6BC), Color::hex(0x8A4512),
       Color::hex(0xFF8A8A), 80, 140, 0.95},
      {Kind::Kemi, "kemi", Color::hex(0xFF86C2), Color::hex(0xFFE4F2), Color::hex(0x9A2A62),
       Color::hex(0xFF5A9A), 76, 138, 0.9},
      {Kind::Rapa, "rapa", Color::hex(0xA68AFF), Color::hex(0xEFE8FF), Color::hex(0x4A2CA0),
       Color::hex(0xFF9AC8), 70, 142, 0.92},
      {Kind::Popo, "popo", Color::hex(0x46AEFF), Color::hex(0xFFFFFF), Color::hex(0x15508E),
       Color::hex(0xFF9AC8), 88, 134, 0.85},
      {Kind::Wela, "wela", Color::hex(0xFFD53A), Color::hex(0xFFF6C8), Color::hex(0xA06400),
       Color::hex(0xFF9A4A), 76, 136, 0.8},
  };
  return list;
}

const Species& species(Kind k) {
  for (const auto& s : allSpecies())
    if (s.kind == k) return s;
  throw std::logic_error("unknown character");
}

void drawCharacter(cairo_t* cr, const Species& sp, const Pose& p) {
  Saved keep(cr);
  if (p.groundShadow) {
    double k = 1.0 / (1.0 + p.lift / 120.0);
    ellipsePath(cr, 0, 0, sp.halfWidth * 1.05 * k * p.squashX, sp.halfWidth * 0.2 * k);
    setColor(cr, Color::hex(0x1A2040, 0.2 * k));
    cairo_fill(cr);
  }
  cairo_translate(cr, 0, -p.lift);
  cairo_rotate(cr, rad(p.lean));
  Frame f{sp, p, sp.halfWidth * p.squashX, sp.height * p.squashY};
  drawTail(cr, f);
  drawEars(cr, f, true);
  bodyPath(cr, f.hw, f.h, sp.taper);
  fillRadial(cr, -f.hw * 0.35, -f.h * 0.75, f.h * 1.1, sp.body.lighter(0.38), sp.body.darker(0.1),
             true);
  strokeWith(cr, sp.line, kLine);
  // Belly.
  ellipsePath(cr, 0, -f.h * 0.2, f.hw * 0.55, f.h * 0.19);
  setColor(cr, sp.belly.withAlpha(sp.kind == Kind::Popo ? 1.0 : 0.9));
  cairo_fill(cr);
  // Rim light on the upper left.
  {
    Saved k2(cr);
    bodyPath(cr, f.hw, f.h, sp.taper);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, -f.hw * 0.1, -f.h * 0.55, f.h * 0.42, rad(200), rad(250));
    strokeWith(cr, Color{1, 1, 1, 0.45}, 7);
  }
  drawFeet(cr, f);
  drawArm(cr, f, -1, p.armL);
  drawArm(cr, f, 1, p.armR);
  drawEars(cr, f, false);
  drawFace(cr, f);
}

namespace {
Surface frameWith(const Species& sp, const Pose& p, double w, double h, double ground,
                  double scale = 1.0) {
  Surface s(static_cast<int>(w), static_cast<int>(h));
  Context c(s);
  cairo_translate(c, w / 2, ground);
  cairo_scale(c, scale, scale);
  drawCharacter(c, sp, p);
  return s;
}

double ease(double t) { return t * t * (3 - 2 * t); }

// Per-species small habits layered over any pose.
void habits(const Species& sp, Pose& p, double t) {
  switch (sp.kind) {
    case Kind::Kemi:
      p.tailSwing = 10 * std::sin(2 * M_PI * t);
      break;
    case Kind::Rapa:
      p.earSwing = 5 * std::sin(4 * M_PI * t);
      break;
    case Kind::Popo:
      p.earSwing = 8 * std::sin(2 * M_PI * t);
      break;
    case Kind::Wela:
      p.earSwing = 6 * std::sin(4 * M_PI * t);
      p.tailSwing = 8 * std::sin(2 * M_PI * t);
      break;
    case Kind::Tobo:
      p.earSwing = 3 * std::sin(2 * M_PI * t);
      p.tailSwing = 6 * std::sin(2 * M_PI * t);
      break;
  }
}
}  // namespace

std::vector<Surface> idleFrames(const Species& sp) {
  std::vector<Surface> out;
  for (int i = 0; i < 30; ++i) {
    double t = i / 30.0;
    Pose p;
    double b = std::sin(2 * M_PI * t);
    p.squashY = 1 + 0.03 * b;
    p.squashX = 1 - 0.022 * b;
    p.armL = 18 + 6 * b;
    p.armR = 18 + 6 * b;
    habits(sp, p, t);
    if (i == 21 || i == 24) p.eyes = Eyes::Half;
    if (i == 22 || i == 23) p.eyes = Eyes::Closed;
    out.push_back(frameWith(sp, p, kLobbyW, kLobbyH, kLobbyGround, kLobbyScale));
  }
  return out;
}

std::vector<Surface> jumpFrames(const Species& sp) {
  std::vector<Surface> out;
  for (int i = 0; i < 20; ++i) {
    Pose p;
    habits(sp, p, i / 20.0 * 0.0);
    if (i == 0) {
      // Standing still: the picture shown when the animation rests.
    } else if (i <= 3) {
      double k = i / 3.0;
      p.squashY = 1 - 0.16 * k;
      p.squashX = 1 + 0.12 * k;
      p.armL = p.armR = 20 - 15 * k;
      p.eyes = i == 3 ? Eyes::Closed : Eyes::Open;
    } else if (i <= 12) {
      double t = (i - 3) / 9.0;  // 0..1 over the flight
      p.lift = 120 * 4 * t * (1 - t);
      double stretch = 0.14 * (1 - t) - 0.04 * t;
      p.squashY = 1 + stretch;
      p.squashX = 1 - stretch * 0.8;
      p.armL = p.armR = 150 - 40 * std::abs(t - 0.45);
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Grin;
      p.earSwing = -10 * (1 - t) + 10 * t;
      p.tailSwing = 20 * std::sin(M_PI * t);
    } else if (i <= 15) {
      const double sy[3] = {0.84, 0.94, 1.04};
      const double sx[3] = {1.14, 1.05, 0.98};
      p.squashY = sy[i - 13];
      p.squashX = sx[i - 13];
      p.armL = p.armR = 60 - (i - 13) * 15;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
    } else {
      double k = ease((i - 15) / 4.0);
      p.squashY = 1.04 - 0.04 * k;
      p.squashX = 0.98 + 0.02 * k;
      p.armL = p.armR = 20 + 10 * (1 - k);
      p.eyes = i < 19 ? Eyes::Happy : Eyes::Open;
      p.mouth = i < 19 ? Mouth::Open : Mouth::Smile;
    }
    out.push_back(frameWith(sp, p, kJumpW, kJumpH, kJumpGround));
  }
  return out;
}

std::vector<Surface> cheerFrames(const Species& sp) {
  std::vector<Surface> out;
  for (int i = 0; i < 30; ++i) {
    double t = i / 30.0;
    Pose p;
    double hop = std::abs(std::sin(2 * M_PI * t));
    p.lift = 16 * hop;
    p.squashY = 1 + 0.05 * hop - 0.05 * (1 - hop);
    p.squashX = 1 - 0.03 * hop + 0.04 * (1 - hop);
    p.armL = 120 + 35 * std::sin(2 * M_PI * t);
    p.armR = 120 - 35 * std::sin(2 * M_PI * t);
    p.lean = 4 * std::sin(2 * M_PI * t);
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Open;
    habits(sp, p, t);
    out.push_back(frameWith(sp, p, kIdleW, kIdleH, kIdleGround));
  }
  return out;
}

Surface hintPicture(const Species& sp) {
  Surface s(96, 96);
  {
    Context c(s);
    Pose p;
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::Open;
    p.armL = 10;
    p.armR = 140;
    p.groundShadow = false;
    cairo_translate(c, 42, 93);
    cairo_scale(c, 0.4, 0.4);
    drawCharacter(c, sp, p);
  }
  {
    Context c(s);
    icon::bulb(c, 74, 26, 40);
  }
  return s;
}

Surface iconPicture(const Species& sp, int size) {
  Surface s(size, size);
  Context c(s);
  double r = size / 2.0 - 2;
  ellipsePath(c, size / 2.0, size / 2.0, r, r);
  fillVertical(c, 0, size, Color::hex(0xFFFFFF), sp.body.lighter(0.7), true);
  {
    Saved keep(c);
    cairo_clip(c);
    Pose p;
    p.groundShadow = false;
    // The head fills the badge; tall ears are cut by the rim.
    double k = size / 56.0 * 0.34;
    cairo_translate(c, size / 2.0, size * 0.98 + sp.height * k * 0.25);
    cairo_scale(c, k, k);
    drawCharacter(c, sp, p);
  }
  ellipsePath(c, size / 2.0, size / 2.0, r, r);
  strokeWith(c, sp.line, 3);
  ellipsePath(c, size / 2.0, size / 2.0, r - 2.5, r - 2.5);
  strokeWith(c, sp.body, 2);
  return s;
}

}  // namespace gen
