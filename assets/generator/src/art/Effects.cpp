#include <cmath>

#include "art/Icons.h"
#include "art/Skeletons.h"
#include "art/Ui.h"

namespace gen {

using namespace anim;

namespace {

Surface ring() {
  Surface s(200, 200);
  Context c(s);
  ellipsePath(c, 100, 100, 88, 88);
  strokeWith(c, Color::hex(0xFFF3A0, 0.9), 10);
  ellipsePath(c, 100, 100, 88, 88);
  strokeWith(c, Color{1, 1, 1, 1}, 4);
  return s;
}

Surface glow() {
  Surface s(160, 160);
  Context c(s);
  ellipsePath(c, 80, 80, 78, 78);
  fillRadial(c, 80, 80, 78, Color::hex(0xFFFBD0, 0.9), Color::hex(0xFFE45A, 0));
  return s;
}

Surface smallStar(uint32_t rgb) {
  Surface s(40, 40);
  Context c(s);
  icon::star(c, 20, 20, 34, Color::hex(rgb));
  return s;
}

}  // namespace

void buildEffects(Skeleton& sk, Atlas& tex) {
  sk.name = "gameEffect";
  tex.add("fx_ring", ring());
  tex.add("fx_glow", glow());
  tex.add("fx_star_yellow", smallStar(0xFFD21F));
  tex.add("fx_star_pink", smallStar(0xFF7AB8));
  tex.add("fx_star_blue", smallStar(0x5AC0FF));
  ui::WordStyle combo{Color::hex(0xFFF6A0), Color::hex(0xFF8A1F), Color::hex(0x9A3A00)};
  combo.size = 72;
  tex.addWords("fx_combo", "COMBO",
               [&](const std::string& w) { return ui::wordArt(300, 100, w, combo); });
  ui::WordStyle fever{Color::hex(0xFFF36A), Color::hex(0xFF3A3A), Color::hex(0x7A0A1A)};
  fever.size = 130;
  tex.addWords("fx_fever", "FEVER!",
               [&](const std::string& w) { return ui::wordArt(520, 180, w, fever); });
  Surface fl(110, 150);
  {
    Context c(fl);
    icon::flame(c, 55, 75, 140, Color::hex(0xFF5A2A), Color::hex(0xFFE060));
  }
  tex.add("fx_flame", std::move(fl));
  Surface spk(120, 120);
  {
    Context c(spk);
    icon::sparkle(c, 60, 60, 116, Color::hex(0xFFF6C0));
    icon::sparkle(c, 60, 60, 60, Color{1, 1, 1, 1});
  }
  tex.add("fx_sparkle", std::move(spk));

  {
    Armature a;
    a.name = "matchEffect";
    a.bone("root");
    a.bone("glow", "root");
    a.slot("glow", "glow", "fx_glow", 80, 80);
    a.bone("ring", "root");
    a.slot("ring", "ring", "fx_ring", 100, 100);
    Animation an;
    an.name = "0";
    an.duration = 18;
    an.loop = 1;
    an.timelines.push_back({"ring", "", {at(18, 0, 0, 0, 0.3, true, 1), at(0, 0, 0, 0, 1.2)}});
    an.timelines.push_back({"", "ring", {fade(6, 1), fade(12, 0.9), fade(0, 0)}});
    an.timelines.push_back(
        {"glow", "", {at(6, 0, 0, 0, 0.5, true, 1), at(12, 0, 0, 0, 1.1), at(0, 0, 0, 0, 1.2)}});
    an.timelines.push_back({"", "glow", {fade(6, 1), fade(12, 1), fade(0, 0)}});
    const char* stars[3] = {"fx_star_yellow", "fx_star_pink", "fx_star_blue"};
    for (int i = 0; i < 8; ++i) {
      std::string b = "star" + std::to_string(i);
      a.bone(b, "root");
      a.slot(b, b, stars[i % 3], 20, 20);
      double ang = i * M_PI / 4 + 0.3, r = 86;
      an.timelines.push_back(
          {b,
           "",
           {at(18, 0, 0, 0, 0.4, true, 1), at(0, r * std::cos(ang), r * std::sin(ang), 180, 1)}});
      an.timelines.push_back({"", b, {fade(10, 1), fade(8, 1), fade(0, 0)}});
    }
    a.animations.push_back(an);
    sk.armatures.push_back(a);
  }
  {
    Armature a;
    a.name = "comboEffect";
    a.bone("root");
    a.bone("word", "root");
    a.slot("word", "word", "fx_combo", 150, 50);
    Animation an;
    an.name = "0";
    an.duration = 30;
    an.loop = 1;
    an.timelines.push_back({"word",
                            "",
                            {at(5, 0, 0, 0, 0.3, true, 1), at(4, 0, -6, 0, 1.15),
                             at(15, 0, -8, 0, 1.0), at(6, 0, -10, 0, 1.0), at(0, 0, -30, 0, 1.0)}});
    an.timelines.push_back({"", "word", {fade(5, 0), fade(19, 1), fade(6, 1), fade(0, 0)}});
    a.animations.push_back(an);
    sk.armatures.push_back(a);
  }
  {
    Armature a;
    a.name = "feverEffect";
    a.bone("root");
    a.bone("flameL", "root", -230, 10);
    a.slot("flameL", "flameL", "fx_flame", 55, 140);
    a.bone("flameR", "root", 230, 10);
    a.slot("flameR", "flameR", "fx_flame", 55, 140);
    a.bone("word", "root");
    a.slot("word", "word", "fx_fever", 260, 90);
    Animation an;
    an.name = "0";
    an.duration = 30;
    an.timelines.push_back(pulse("word", 0.06, 2, 30));
    an.timelines.push_back(sway("flameL", 6, 2, 30));
    an.timelines.push_back(sway("flameR", 6, 2, 30, 0.5));
    a.animations.push_back(an);
    sk.armatures.push_back(a);
  }
  {
    Armature a;
    a.name = "starEffect";
    a.bone("root");
    a.bone("sparkle", "root");
    a.slot("sparkle", "sparkle", "fx_sparkle", 60, 60);
    Animation an;
    an.name = "0";
    an.duration = 30;
    an.timelines.push_back(pulse("sparkle", 0.4, 1, 30));
    an.timelines.push_back(twinkle("sparkle", 0.2, 1, 30));
    a.animations.push_back(an);
    sk.armatures.push_back(a);
  }
}

std::vector<SkeletonJob> skeletonJobs() {
  return {{"title_bg.png", buildDayAndLobby},
          {"night_bg.png", buildNight},
          {"title_logo.png", buildLogo},
          {"gameEffect.png", buildEffects}};
}

}  // namespace gen
