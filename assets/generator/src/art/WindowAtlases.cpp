#include <tuple>

#include "art/Atlases.h"
#include "art/Characters.h"
#include "art/Icons.h"
#include "art/Ui.h"

namespace gen {

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kHeaderOrange = Color::hex(0xFF9A2A);
const Color kHeaderViolet = Color::hex(0x8A62F0);

Surface closeButton() {
  return ui::roundButton(58, ui::pal::red, [](cairo_t* c, double x, double y, double s) {
    icon::cross(c, x, y, s * 0.75, kWhite, s * 0.17);
  });
}

Surface toggle(bool on, const std::string& word) {
  Surface s(150, 60);
  {
    Context c(s);
    Color base = on ? ui::pal::green : Color::hex(0xB4BAC6);
    roundRectPath(c, 3, 5, 144, 50, 25);
    setColor(c, base.darker(0.35));
    cairo_fill(c);
    roundRectPath(c, 3, 3, 144, 48, 24);
    fillVertical(c, 3, 51, base.darker(0.12), base.lighter(0.15), true);
    strokeWith(c, base.darker(0.45), 3);
    double kx = on ? 121 : 29;
    ellipsePath(c, kx, 29, 22, 22);
    setColor(c, Color::hex(0x000000, 0.2));
    cairo_fill(c);
    ellipsePath(c, kx, 27, 21, 21);
    fillRadial(c, kx - 6, 20, 28, Color::hex(0xFFFFFF), Color::hex(0xDDE2EA), true);
    strokeWith(c, base.darker(0.4), 2.5);
    ui::buttonLabel(c, word, on ? 62 : 88, 28, 24, base, 70);
  }
  addDropShadow(s, 0, 2, 2, 0.25);
  return s;
}

Surface pauseBack() {
  Surface s(640, 430);
  {
    Context c(s);
    Color v = Color::hex(0x7A5AE8);
    roundRectPath(c, 6, 8, 628, 418, 40);
    setColor(c, v.darker(0.45));
    cairo_fill(c);
    roundRectPath(c, 6, 4, 628, 416, 40);
    fillVertical(c, 4, 420, Color::hex(0x9A80FF), Color::hex(0x6A48D8), true);
    strokeWith(c, Color::hex(0x3A2080), 4);
    // Title band.
    roundRectPath4(c, 22, 14, 596, 76, 28, 28, 14, 14);
    fillVertical(c, 14, 90, Color::hex(0x5A3ABF), Color::hex(0x4A2AA8), true);
    strokeWith(c, Color::hex(0x2A1070), 2.5);
    // Sparkles around.
    for (auto [x, y, sz] : {std::tuple{44.0, 120.0, 18.0},
                            {600.0, 130.0, 22.0},
                            {590.0, 392.0, 16.0},
                            {52.0, 396.0, 20.0}})
      icon::sparkle(c, x, y, sz, Color{1, 1, 1, 0.8});
  }
  return s;
}

Surface burst(const std::string& word, const Color& base, bool good) {
  Surface s(170, 110);
  {
    Context c(s);
    starPath(c, 85, 55, 62, 46, 14);
    cairo_save(c);
    cairo_translate(c, 85, 55);
    cairo_scale(c, 1.3, 0.86);
    cairo_translate(c, -85, -55);
    starPath(c, 85, 55, 62, 48, 14);
    cairo_restore(c);
    fillRadial(c, 85, 40, 80, base.lighter(0.5), base.darker(0.05), true);
    strokeWith(c, base.darker(0.5), 3.5);
    TextStyle t;
    t.size = 40;
    t.outline = base.darker(0.55);
    t.outlineWidth = 4;
    t.shadow = base.darker(0.6).withAlpha(0.5);
    t = fitWidth(word, t, 140);
    drawTextCentered(c, word, t, 85, 55);
    if (good) {
      icon::sparkle(c, 30, 22, 20);
      icon::sparkle(c, 146, 90, 16);
    }
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

}  // namespace

Atlas buildPopUp() {
  Atlas a("popUpWindow");
  a.add("confirmWindowHeaderLeft.png", ui::headerPiece(48, 68, kHeaderOrange, -1));
  a.add("confirmWindowHeaderMid.png", ui::headerPiece(32, 68, kHeaderOrange, 0));
  a.add("confirmWindowHeaderRight.png", ui::headerPiece(48, 68, kHeaderOrange, 1));
  a.addWords("confirmWindowHeaderLabel.png", "NOTICE", [](const std::string& w) {
    return ui::headerLabel(
        240, 58, w, [](cairo_t* c, double x, double y, double s) { icon::bulb(c, x, y, s); });
  });
  a.addWords("yesBtn", "YES",
             [](const std::string& w) { return ui::pillButton(220, 84, w, ui::pal::green); });
  a.addWords("noBtn", "NO",
             [](const std::string& w) { return ui::pillButton(220, 84, w, ui::pal::red); });
  a.addWords("okBtn", "OK",
             [](const std::string& w) { return ui::pillButton(220, 84, w, ui::pal::green); });
  a.add("closeBtn", closeButton());
  return a;
}

Atlas buildShop() {
  Atlas a("shopWindow_new");
  a.addWords("rubyShopHeaderLabel", "RUBY SHOP", [](const std::string& w) {
    return ui::headerLabel(
        300, 58, w, [](cairo_t* c, double x, double y, double s) { icon::ruby(c, x, y, s); });
  });
  a.addWords("coinShopHeaderLabel", "COIN SHOP", [](const std::string& w) {
    return ui::headerLabel(
        300, 58, w, [](cairo_t* c, double x, double y, double s) { icon::coin(c, x, y, s); });
  });
  a.addWords("heartShopHeaderLabel", "HEART SHOP", [](const std::string& w) {
    return ui::headerLabel(
        300, 58, w, [](cairo_t* c, double x, double y, double s) { icon::heart(c, x, y, s); });
  });
  a.add("buyBtn_new.png", ui::pillButton(200, 76, "", ui::pal::green));
  return a;
}

Atlas buildCharacterWindow() {
  Atlas a("characterWindow_new");
  a.add("characterTitleLeft.png", ui::headerPiece(48, 68, kHeaderViolet, -1));
  a.add("characterTitleMid.png", ui::headerPiece(32, 68, kHeaderViolet, 0));
  a.add("characterTitleRight.png", ui::headerPiece(48, 68, kHeaderViolet, 1));
  a.addWords("characterTitleLabel", "CHARACTERS", [](const std::string& w) {
    return ui::headerLabel(
        300, 58, w, [](cairo_t* c, double x, double y, double s) { icon::star(c, x, y, s); },
        Color::hex(0x3A1A90));
  });
  a.add("closeBtn", closeButton());
  a.addWords("characterSymbolSelectBtn_new.png", "SELECT",
             [](const std::string& w) { return ui::pillButton(220, 76, w, ui::pal::blue); });
  a.add("buyBtn_new.png", ui::pillButton(200, 76, "", ui::pal::green));
  a.addWords("characterSymbolSelected_new.png", "SELECTED", [](const std::string& w) {
    return ui::pillButton(
        220, 76, w, ui::pal::yellow.darker(0.08),
        [](cairo_t* c, double x, double y, double s) {
          icon::check(c, x, y, s * 0.8, Color::hex(0x8A5000), s * 0.26);
          icon::check(c, x, y, s * 0.8, kWhite, s * 0.14);
        },
        26);
  });
  a.add("characterSymbolLockImg",
        ui::drawn(40, 40, [](cairo_t* c) { icon::padlock(c, 20, 20, 36); }));
  a.add("characterSymbolXp_new",
        ui::drawn(84, 84, [](cairo_t* c) { icon::star(c, 42, 42, 82, Color::hex(0xFFD83A)); }));
  return a;
}

Atlas buildSetting() {
  Atlas a("settingWindow_new");
  a.addWords("setting_on_btn", "ON", [](const std::string& w) { return toggle(true, w); });
  a.addWords("setting_off_btn", "OFF", [](const std::string& w) { return toggle(false, w); });
  a.addWords("setting_center", "SUPPORT", [](const std::string& w) {
    return ui::pillButton(
        360, 76, w, ui::pal::sky,
        [](cairo_t* c, double x, double y, double s) { icon::envelope(c, x, y, s * 0.9, false); },
        30);
  });
  const ui::IconFn facebookF = [](cairo_t* c, double x, double y, double s) {
    icon::facebookF(c, x, y, s * 0.7);
  };
  a.addWords("setting_kakao_logout", "SIGN OUT", [&](const std::string& w) {
    return ui::pillButton(360, 76, w, ui::pal::facebook, facebookF, 30);
  });
  a.addWords("setting_kakao_login", "SIGN IN", [&](const std::string& w) {
    return ui::pillButton(360, 76, w, ui::pal::facebook, facebookF, 30);
  });
  a.addWords("setting_withdraw", "WITHDRAW", [](const std::string& w) {
    return ui::pillButton(360, 60, w, ui::pal::grey, nullptr, 24);
  });
  return a;
}

Atlas buildPauseWindow() {
  Atlas a("pauseWindow_2");
  a.add("pauseWindowBack", pauseBack());
  a.addWords("pauseWindowResumeBtn", "RESUME", [](const std::string& w) {
    return ui::pillButton(492, 92, w, ui::pal::green, [](cairo_t* c, double x, double y, double s) {
      icon::play(c, x, y, s * 0.7, kWhite);
    });
  });
  a.addWords("pauseWindowMainBtn", "MAIN", [](const std::string& w) {
    return ui::pillButton(
        492, 92, w, ui::pal::orange,
        [](cairo_t* c, double x, double y, double s) { icon::house(c, x, y, s * 0.85, kWhite); });
  });
  return a;
}

Atlas buildBonusGame() {
  Atlas a("bonusGame_new");
  ui::WordStyle title{Color::hex(0xFFF6A0), Color::hex(0xFF8A2A), Color::hex(0x9A3A00)};
  title.size = 96;
  a.addWords("bonusGameTitle", "BONUS GAME", [&](const std::string& w) {
    Surface t = ui::wordArt(640, 150, w, title);
    Context c(t);
    icon::star(c, 26, 40, 40);
    icon::star(c, 612, 108, 36);
    icon::sparkle(c, 600, 30, 26);
    icon::sparkle(c, 44, 118, 20);
    return t;
  });
  a.addWords("okBtn", "OK",
             [](const std::string& w) { return ui::pillButton(220, 84, w, ui::pal::green); });
  a.add("pauseBtn",
        ui::roundButton(80, ui::pal::blue, [](cairo_t* c, double x, double y, double s) {
          icon::pauseBars(c, x, y, s * 0.7, kWhite);
        }));
  a.addWords("successImg", "GOOD!",
             [](const std::string& w) { return burst(w, ui::pal::green, true); });
  a.addWords("failImg", "MISS", [](const std::string& w) { return burst(w, ui::pal::red, false); });
  // Number badges in the colour of the character standing at each place.
  const Kind order[5] = {Kind::Wela, Kind::Rapa, Kind::Tobo, Kind::Kemi, Kind::Popo};
  for (int i = 0; i < 5; ++i)
    a.add("no_" + std::to_string(i + 1),
          ui::badge(72, species(order[i]).body.darker(0.12), std::to_string(i + 1)));
  return a;
}

}  // namespace gen
