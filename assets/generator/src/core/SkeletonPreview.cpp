#include "core/SkeletonPreview.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Text.h"

namespace gen {

namespace {

double eased(double t, double e) {
  if (e > 0) return (1 - e) * t + e * (1 - (1 - t) * (1 - t));
  if (e < 0) return (1 + e) * t + (-e) * t * t;
  return t;
}

// The keyed value of a timeline at a frame: x, y, rotation, scaleX, scaleY, alpha.
Key sample(const Timeline& tl, double frame) {
  double t0 = 0;
  for (size_t i = 0; i < tl.keys.size(); ++i) {
    const Key& k = tl.keys[i];
    double t1 = t0 + k.duration;
    bool last = i + 1 == tl.keys.size();
    if (frame < t1 || last) {
      if (!k.tween || last || k.duration == 0) return k;
      const Key& n = tl.keys[i + 1];
      double p = eased((frame - t0) / k.duration, k.ease);
      Key r = k;
      r.x = k.x + (n.x - k.x) * p;
      r.y = k.y + (n.y - k.y) * p;
      r.rotation = k.rotation + (n.rotation - k.rotation) * p;
      r.scaleX = k.scaleX + (n.scaleX - k.scaleX) * p;
      r.scaleY = k.scaleY + (n.scaleY - k.scaleY) * p;
      r.alpha = k.alpha + (n.alpha - k.alpha) * p;
      return r;
    }
    t0 = t1;
  }
  return Key{};
}

}  // namespace

void drawArmature(cairo_t* cr, const Armature& arm, const Atlas& textures,
                  const std::string& animName, double frame) {
  const Animation* an = nullptr;
  for (const auto& a : arm.animations)
    if (a.name == animName) an = &a;
  std::map<std::string, cairo_matrix_t> world;
  for (const Bone& b : arm.bones) {
    double x = b.x, y = b.y, rot = b.rotation, sx = b.scaleX, sy = b.scaleY;
    if (an)
      for (const auto& tl : an->timelines)
        if (tl.bone == b.name) {
          Key k = sample(tl, frame);
          x += k.x;
          y += k.y;
          rot += k.rotation;
          sx *= k.scaleX;
          sy *= k.scaleY;
        }
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    cairo_matrix_translate(&m, x, y);
    cairo_matrix_rotate(&m, rot * M_PI / 180);
    cairo_matrix_scale(&m, sx, sy);
    if (!b.parent.empty()) cairo_matrix_multiply(&m, &m, &world[b.parent]);
    world[b.name] = m;
  }
  std::vector<const Slot*> slots;
  for (const auto& s : arm.slots) slots.push_back(&s);
  std::stable_sort(slots.begin(), slots.end(),
                   [](const Slot* a, const Slot* b) { return a->z < b->z; });
  for (const Slot* s : slots) {
    double alpha = 1;
    if (an)
      for (const auto& tl : an->timelines)
        if (tl.slot == s->name) alpha = sample(tl, frame).alpha;
    if (alpha <= 0) continue;
    Saved keep(cr);
    cairo_transform(cr, &world[s->bone]);
    cairo_translate(cr, s->x - s->pivotX, s->y - s->pivotY);
    cairo_set_source_surface(cr, textures.picture(s->texture).get(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
  }
}

void writeSkeletonSheet(const Skeleton& sk, const Atlas& textures, const std::string& path,
                        double scale, double originX, double originY, int width, int height,
                        int count) {
  int rows = 0;
  for (const auto& a : sk.armatures) rows += static_cast<int>(a.animations.size());
  int cw = static_cast<int>(width * scale), ch = static_cast<int>(height * scale);
  Surface sheet(count * (cw + 10) + 10, rows * (ch + 26) + 10);
  Context c(sheet);
  cairo_set_source_rgb(c, 0.55, 0.6, 0.68);
  cairo_paint(c);
  TextStyle t;
  t.face = Face::Gothic;
  t.size = 13;
  t.fill = Color::hex(0x101020);
  int row = 0;
  for (const auto& a : sk.armatures)
    for (const auto& an : a.animations) {
      for (int i = 0; i < count; ++i) {
        double frame = an.duration * static_cast<double>(i) / count;
        double x = 10 + i * (cw + 10), y = 10 + row * (ch + 26);
        Saved keep(c);
        cairo_rectangle(c, x, y, cw, ch);
        cairo_clip(c);
        cairo_set_source_rgb(c, 0.85, 0.88, 0.92);
        cairo_paint(c);
        cairo_translate(c, x, y);
        cairo_scale(c, scale, scale);
        cairo_translate(c, originX, originY);
        drawArmature(c, a, textures, an.name, frame);
        cairo_reset_clip(c);
        cairo_identity_matrix(c);
        drawTextAt(c, a.name + " / " + an.name + " @" + std::to_string(static_cast<int>(frame)), t,
                   x, y + ch + 4);
      }
      ++row;
    }
  writePng(sheet, path);
}

}  // namespace gen
