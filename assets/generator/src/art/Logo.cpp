#include <cmath>

#include "art/Cards.h"
#include "art/Icons.h"
#include "art/Skeletons.h"
#include "core/Text.h"

namespace gen {

using namespace anim;

namespace {

const char* kWord = "Pairora";
const uint32_t kLetterColours[7] = {0xFF8A1F, 0xFF5FA8, 0x3CC451, 0x3A9BF5,
                                    0xFFC21F, 0x8E5CF0, 0xFF5A5F};

TextStyle letterStyle(const Color& c) {
  TextStyle t;
  t.face = Face::RoundHeavy;
  t.size = 150;
  t.fill = c.lighter(0.45);
  t.fillBottom = c.darker(0.05);
  t.outline = c.darker(0.5);
  t.outlineWidth = 7;
  t.outer = Color{1, 1, 1, 1};
  t.outerWidth = 8;
  t.shadow = Color::hex(0x2A1A50, 0.45);
  t.shadowDy = 8;
  return t;
}

// One letter on a canvas whose baseline lies at `baseline` pixels from the top.
Surface letter(const std::string& ch, const Color& c, double& inkW, double& baseline) {
  TextStyle t = letterStyle(c);
  TextExtent e = measureText(ch, t);
  double pad = t.outlineWidth + t.outerWidth + 6;
  int w = static_cast<int>(std::ceil(e.inkW + 2 * pad));
  int h = static_cast<int>(std::ceil(e.height + 2 * pad + t.shadowDy));
  Surface s(w, h);
  {
    Context cr(s);
    drawTextAt(cr, ch, t, pad - e.inkX, pad);
  }
  inkW = e.inkW;
  baseline = pad + e.baseline;
  return s;
}

Surface plate(int w, int h) {
  Surface s(w, h);
  {
    Context c(s);
    // A puffy capsule: three soft bumps on top of a rounded bar, outlined as one shape
    // (the outline is stroked first and the fill covers its inner half).
    auto shape = [&]() {
      cairo_new_path(c);
      roundRectPath(c, 8, h * 0.3, w - 16, h * 0.62, h * 0.31);
      ellipsePath(c, w * 0.3, h * 0.36, w * 0.16, h * 0.3);
      ellipsePath(c, w * 0.56, h * 0.3, w * 0.2, h * 0.28);
      ellipsePath(c, w * 0.8, h * 0.4, w * 0.13, h * 0.26);
    };
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    shape();
    strokeWith(c, Color::hex(0x3A6AC8), 12);
    shape();
    fillVertical(c, 0, h, Color::hex(0xFFFFFF), Color::hex(0xD8ECFF));
  }
  addDropShadow(s, 0, 5, 5, 0.35);
  return s;
}

}  // namespace

void buildLogo(Skeleton& sk, Atlas& tex) {
  sk.name = "title_logo";
  Armature a;
  a.name = "title_logo";
  a.bone("root");
  tex.add("logo_plate", plate(640, 190));
  a.slot("plate", "root", "logo_plate", 320, 95, 10, 10);
  // Two cards fanned behind the first letter.
  Surface card = std::move(cardFaceFrames(5)[0]), back = cardBack(true);
  tex.add("logo_card_face", std::move(card));
  tex.add("logo_card_back", std::move(back));
  a.bone("cards", "root", -300, -40);
  a.bone("cardBack", "cards", -16, 0).rotation = -18;
  a.bone("cardFace", "cards", 22, 4).rotation = 12;
  a.slot("cardBack", "cardBack", "logo_card_back", 60, 69);
  a.slot("cardFace", "cardFace", "logo_card_face", 60, 69);
  a.bones[a.bones.size() - 2].scaleX = a.bones[a.bones.size() - 2].scaleY = 0.62;
  a.bones.back().scaleX = a.bones.back().scaleY = 0.62;
  // Letters laid out by their ink widths, slightly overlapping, on one baseline.
  std::vector<double> widths, baselines;
  std::vector<Surface> letters;
  double total = 0;
  for (int i = 0; i < 7; ++i) {
    double w = 0, base = 0;
    letters.push_back(letter(std::string(1, kWord[i]), Color::hex(kLetterColours[i]), w, base));
    widths.push_back(w);
    baselines.push_back(base);
    total += w;
  }
  double gap = 2;
  total += gap * 6;
  double x = -total / 2 + 28;
  Animation an;
  an.name = "0";
  an.duration = 90;
  an.labels.push_back({0, "0"});
  for (int i = 0; i < 7; ++i) {
    std::string tn = "logo_letter" + std::to_string(i + 1);
    const Surface& s = letters[static_cast<size_t>(i)];
    double cx = x + widths[static_cast<size_t>(i)] / 2;
    x += widths[static_cast<size_t>(i)] + gap;
    std::string b = "letter" + std::to_string(i + 1);
    // Bones stand on the baseline so the bounce squashes from the ground.
    a.bone(b, "root", cx, 52 + (i % 2 ? -4 : 4));
    a.slot(b, b, tn, s.width() / 2.0, baselines[static_cast<size_t>(i)]);
    tex.add(tn, letters[static_cast<size_t>(i)].copy());
    // A wave of hops running through the word, then a rest.
    Timeline t;
    t.bone = b;
    int start = i * 5;
    t.keys.push_back(at(start, 0, 0, 0, 1, false));
    t.keys.push_back(at(6, 0, 0));
    Key squash = at(6, 0, -26, i % 2 ? 4 : -4, 1);
    squash.scaleY = 1.08;
    squash.scaleX = 0.94;
    t.keys.push_back(squash);
    Key land = at(5, 0, 0);
    land.scaleY = 0.9;
    land.scaleX = 1.08;
    t.keys.push_back(land);
    t.keys.push_back(at(an.duration - start - 17, 0, 0));
    t.keys.push_back(at(0, 0, 0));
    an.timelines.push_back(t);
  }
  Surface sp(60, 60);
  {
    Context c(sp);
    icon::sparkle(c, 30, 30, 56, Color::hex(0xFFFBE0));
    icon::sparkle(c, 30, 30, 30, Color{1, 1, 1, 1});
  }
  tex.add("logo_sparkle", std::move(sp));
  const double sx[3] = {300, -150, 120}, sy[3] = {-90, -95, 90};
  for (int i = 0; i < 3; ++i) {
    std::string b = "sparkle" + std::to_string(i);
    a.bone(b, "root", sx[i], sy[i]);
    a.slot(b, b, "logo_sparkle", 30, 30);
    an.timelines.push_back(pulse(b, 0.35, 1, an.duration, i * 0.33));
    an.timelines.push_back(twinkle(b, 0.1, 1, an.duration, i * 0.33));
  }
  a.animations.push_back(an);
  sk.armatures.push_back(a);
}

}  // namespace gen
