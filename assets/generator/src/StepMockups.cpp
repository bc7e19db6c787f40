#include "Steps.h"
#include "art/Characters.h"
#include "art/Skeletons.h"
#include "core/Paint.h"
#include "core/SkeletonPreview.h"
#include "core/Text.h"

namespace gen {

namespace {

const Surface& pic(const AtlasCache& a, const std::string& atlas, const std::string& name) {
  return a.at(atlas).picture(name);
}

void put(cairo_t* c, const Surface& s, double x, double y, double scale = 1.0) {
  paintSurface(c, s, x, y, scale);
}
void putCentred(cairo_t* c, const Surface& s, double cx, double cy, double scale = 1.0) {
  paintSurface(c, s, cx - s.width() * scale / 2, cy - s.height() * scale / 2, scale);
}

void darkBox(cairo_t* c, double x, double y, double w, double h, double r, double alpha) {
  roundRectPath(c, x, y, w, h, r);
  setColor(c, Color{0, 0, 0, alpha});
  cairo_fill(c);
}

void label(cairo_t* c, const std::string& text, double cx, double cy, double size,
           const Color& fill, bool stroke) {
  TextStyle t;
  t.face = Face::RoundHeavy;
  t.size = size;
  t.fill = fill;
  if (stroke) {
    t.outline = Color::hex(0x2A2036);
    t.outlineWidth = size * 0.09;
  }
  drawTextCentered(c, text, t, cx, cy);
}

void background(cairo_t* c, const std::string& armature, double frame) {
  Skeleton sk;
  Atlas tex("title_bg");
  buildDayAndLobby(sk, tex);
  for (const auto& a : sk.armatures)
    if (a.name == armature) {
      Saved keep(c);
      cairo_translate(c, 0, -120);
      cairo_scale(c, 1.35, 1.35);
      drawArmature(c, a, tex, "0", frame);
    }
}

void gameScreen(const AtlasCache& a, const std::string& path) {
  Surface s(1280, 720);
  Context c(s);
  background(c, "bg", 200);
  double bx = 640 - 395, by = 720 - 622;
  darkBox(c, bx, by, 790, 602, 40, 0.7);
  const int faces[24] = {3, 0, 7,  -1, 16, 0, 12, 5, 0, 9,  1, 0,
                         0, 4, 17, 11, 0,  2, 8,  0, 6, 14, 0, 10};
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 6; ++col) {
      double cx = bx + 70 + 130 * col, cy = by + 79 + 148 * r;
      darkBox(c, cx - 58, cy - 67, 116, 134, 20, 0.25);
      int k = faces[r * 6 + col];
      if (k < 0) continue;
      if (k == 0)
        putCentred(c, pic(a, "game_new", "enabledCardBack"), cx, cy);
      else
        putCentred(
            c,
            pic(a, "game_new", "card_" + std::to_string(k) + "_mc" + (k == 12 ? "0002" : "0000")),
            cx, cy);
      if (r == 1 && col == 1) putCentred(c, pic(a, "game_new", "cardSymbolSelected"), cx, cy);
      if (k == 7) putCentred(c, pic(a, "game_new", "coinIcon"), cx + 30, cy + 34, 0.5);
    }
  // Score, fever and time gauges above the board.
  darkBox(c, 245, 48, 200, 40, 20, 0.7);
  label(c, "SCORE", 345, 32, 24, Color::hex(0x111111), false);
  label(c, "12,400", 345, 68, 27, Color{1, 1, 1, 1}, true);
  darkBox(c, 490, 28, 300, 60, 30, 0.7);
  roundRectPath(c, 490, 28, 300 * 5 / 8.0, 60, 30);
  setColor(c, Color::hex(0xB8E719, 0.7));
  cairo_fill(c);
  putCentred(c, pic(a, "game_new", "feverGray.png"), 640, 58);
  {
    Saved keep(c);
    cairo_rectangle(c, 530, 30, 220 * 2 / 5.0, 48);
    cairo_clip(c);
    putCentred(c, pic(a, "game_new", "feverColor.png"), 640, 58);
  }
  darkBox(c, 835, 48, 200, 40, 20, 0.7);
  roundRectPath(c, 835, 48, 200 * 0.6, 40, 20);
  setColor(c, Color::hex(0xF34989));
  cairo_fill(c);
  label(c, "TIME", 935, 32, 24, Color::hex(0x111111), false);
  label(c, "18", 935, 68, 27, Color{1, 1, 1, 1}, true);
  put(c, pic(a, "game_new", "pauseBtn"), 1280 - 90, 10);
  // Hint button with the character's hint picture.
  const Surface& hb = pic(a, "game_new", "showHintBtn");
  double hx = 640 - 395 - hb.width() * 0.45 - 5, hy = 720 - 301 - hb.height() * 0.45 - 10;
  putCentred(c, hb, hx, hy, 0.9);
  putCentred(c, pic(a, "game_new", "tobo_hint"), hx, hy - 8, 0.9);
  label(c, "1", hx + 36, hy + 18, 36, Color{1, 1, 1, 1}, true);
  // Max combo and coins on the left.
  darkBox(c, 640 - 495, 360 - 281, 80, 40, 20, 0.7);
  label(c, "MAX", 640 - 530, 360 - 261, 24, Color::hex(0x111111), false);
  label(c, "3", 640 - 455, 360 - 261, 30, Color{1, 1, 1, 1}, true);
  darkBox(c, 640 - 545, 360 - 191, 140, 40, 20, 0.7);
  putCentred(c, pic(a, "game_new", "coinGageIcon.png"), 640 - 545, 360 - 171, 0.75);
  label(c, "300", 640 - 470, 360 - 171, 30, Color{1, 1, 1, 1}, true);
  // Equipped items on the right.
  int i = 0;
  for (const char* item : {"timerItem", "scopeItem", "feverItem"}) {
    double cx = 1280 - 170 + 70, cy = 360 - 201 + 70 + 150 * i++;
    darkBox(c, cx - 70, cy - 70, 140, 140, 30, 0.5);
    putCentred(c, pic(a, "item_new", item), cx, cy);
  }
  putCentred(c, pic(a, "game_new", "gameGo"), 640, 360 - 240 + 100, 0.9);
  writePng(s, path);
}

void lobbyScreen(const AtlasCache& a, const std::string& path) {
  Surface s(1280, 720);
  Context c(s);
  background(c, "ready_bg", 150);
  // Top bar.
  darkBox(c, 30, 12, 160, 36, 18, 1);
  roundRectPath(c, 30, 12, 120, 36, 18);
  setColor(c, Color::hex(0x00E4FF));
  cairo_fill(c);
  putCentred(c, pic(a, "ready_2", "ready_xp_icon.png"), 36, 30, 0.9);
  label(c, "7", 36, 31, 24, Color{1, 1, 1, 1}, true);
  label(c, "62%", 110, 30, 20, Color{1, 1, 1, 1}, true);
  darkBox(c, 230, 12, 200, 36, 18, 0.6);
  putCentred(c, pic(a, "ready_2", "coinGageIcon.png"), 232, 30, 0.9);
  label(c, "12,500", 340, 30, 22, Color{1, 1, 1, 1}, true);
  putCentred(c, pic(a, "ready_2", "chargeBtn.png"), 430, 30, 0.9);
  darkBox(c, 470, 12, 160, 36, 18, 0.6);
  putCentred(c, pic(a, "ready_2", "rubyGageIcon.png"), 472, 30, 0.9);
  label(c, "23", 570, 30, 22, Color{1, 1, 1, 1}, true);
  putCentred(c, pic(a, "ready_2", "chargeBtn.png"), 630, 30, 0.9);
  for (int h = 0; h < 5; ++h)
    putCentred(c, pic(a, "ready_2", "heartIcon.png"), 690 + 19 + 52 * h, 30, 0.9);
  darkBox(c, 690 + 260, 12, 120, 36, 18, 0.6);
  label(c, "04:50", 690 + 320, 30, 22, Color{1, 1, 1, 1}, true);
  putCentred(c, pic(a, "ready_2", "chargeBtn.png"), 690 + 380, 30, 0.9);
  // Panel stack with the ranking.
  double px = 20, py = 64;
  darkBox(c, px + 20, py + 20, 640, 600, 30, 0.5);
  roundRectPath(c, px + 30, py + 30, 620, 490, 24);
  setColor(c, Color::hex(0xFFFFFF));
  cairo_fill(c);
  putCentred(c, pic(a, "ready_2", "ready_ranking_header"), px + 340, py + 36);
  const uint32_t rows[4] = {0xE6E6E6, 0xFFF384, 0xE6E6E6, 0xFFFFFF};
  const char* names[4] = {"Mina", "Me", "Jun", "Sora"};
  const char* icons[4] = {"kemiIcon", "toboIcon", "rapaIcon", "welaIcon"};
  const char* scores[4] = {"1,200", "900", "800", "500"};
  for (int r = 0; r < 4; ++r) {
    double ry = py + 70 + 120 * r;
    cairo_rectangle(c, px + 40, ry, 600, 118);
    setColor(c, Color::hex(rows[r]));
    cairo_fill(c);
    if (r < 3)
      putCentred(c, pic(a, "ready_2", "rank_" + std::to_string(r + 1) + "_new.png"), px + 85,
                 ry + 60);
    else
      label(c, "4", px + 85, ry + 60, 48, Color{1, 1, 1, 1}, true);
    cairo_rectangle(c, px + 135, ry + 15, 90, 90);
    setColor(c, Color{1, 1, 1, 1});
    cairo_fill(c);
    putCentred(c, pic(a, "item_new", icons[r]), px + 210, ry + 92);
    TextStyle t;
    t.face = Face::Gothic;
    t.size = 24;
    t.fill = Color::hex(0x444444);
    drawTextAt(c, names[r], t, px + 250, ry + 25);
    label(c, scores[r], px + 320, ry + 80, 30, Color{1, 1, 1, 1}, true);
    if (r != 1)
      putCentred(c, pic(a, "ready_2", r == 2 ? "sendHeartLater" : "sendHeartEnabled"), px + 570,
                 ry + 60);
  }
  const char* tabs[5] = {"rankingBtn", "inviteBtn", "messageBtn", "shopMenuBtn", "settingBtn"};
  for (int t = 0; t < 5; ++t)
    putCentred(c, pic(a, "ready_2", tabs[t]), px + 100 + 120 * t, py + 575);
  // Character panel.
  double cx = 1280 - 260;
  const Surface& tobo = a.at("tobo_ui").picture("tobo_10000");
  paintSurface(c, tobo, cx - kLobbyW * 1.1 / 2, 500 - kLobbyGround * 1.1, 1.1);
  darkBox(c, cx - 210, 505, 200, 50, 25, 0.7);
  roundRectPath(c, cx - 210, 505, 200 * 3 / 20.0 + 20, 50, 25);
  setColor(c, Color::hex(0xB8E719, 0.7));
  cairo_fill(c);
  label(c, "Lv.3/20", cx - 110, 530, 24, Color{1, 1, 1, 1}, true);
  putCentred(c, pic(a, "ready_2", "character_level_up"), cx + 60, 520);
  putCentred(c, pic(a, "ready_2", "selectCharacterBtn_new"), 1280 - 200, 600);
  putCentred(c, pic(a, "ready_2", "startGameBtn_shadow.png"), 1280 - 200, 672);
  putCentred(c, pic(a, "ready_2", "readyBtn_new.png"), 1280 - 200, 665);
  writePng(s, path);
}

void titleScreen(const AtlasCache& a, const std::string& path) {
  Surface s(1280, 720);
  Context c(s);
  background(c, "bg", 60);
  Skeleton logo;
  Atlas tex("title_logo");
  buildLogo(logo, tex);
  {
    Saved keep(c);
    cairo_translate(c, 640, 170);
    drawArmature(c, logo.armatures[0], tex, "0", 30);
  }
  const char* order[5] = {"wela", "rapa", "tobo", "kemi", "popo"};
  const double dx[5] = {-360, -180, 0, 180, 360};
  for (int i = 0; i < 5; ++i) {
    double lift = (i == 1 || i == 3) ? 40 : 0;
    const Surface& f = a.at("character_all_2").picture(std::string(order[i]) + "_20000");
    paintSurface(c, f, 640 + dx[i] - kJumpW * 0.9 / 2, 560 - lift - kJumpGround * 0.9, 0.9);
  }
  putCentred(c, pic(a, "title_new", "title_new_kakao_login"), 640 - 250, 650);
  putCentred(c, pic(a, "title_new", "title_new_guest_login"), 640 + 250, 650);
  writePng(s, path);
}

void windowsScreen(const AtlasCache& a, const std::string& path) {
  Surface s(1280, 720);
  Context c(s);
  background(c, "ready_bg", 300);
  cairo_rectangle(c, 0, 0, 1280, 720);
  setColor(c, Color{0, 0, 0, 0.6});
  cairo_fill(c);
  // A confirmation window with its header strip, left.
  double wx = 40, wy = 120, ww = 560, wh = 400;
  roundRectPath(c, wx, wy, ww, wh, 40);
  setColor(c, Color{1, 1, 1, 1});
  cairo_fill_preserve(c);
  strokeWith(c, Color::hex(0x3A3A3A), 4);
  const Surface& l = pic(a, "popUpWindow", "confirmWindowHeaderLeft.png");
  const Surface& m = pic(a, "popUpWindow", "confirmWindowHeaderMid.png");
  const Surface& r = pic(a, "popUpWindow", "confirmWindowHeaderRight.png");
  put(c, l, wx, wy);
  for (double x = l.width() - 2; x < ww - r.width(); x += m.width() - 2) put(c, m, wx + x, wy);
  put(c, r, wx + ww - r.width(), wy);
  putCentred(c, pic(a, "popUpWindow", "confirmWindowHeaderLabel.png"), wx + ww / 2, wy + 30);
  put(c, pic(a, "popUpWindow", "closeBtn"), wx + ww - 20 - 58, wy + 5);
  TextStyle t;
  t.face = Face::RoundBold;
  t.size = 30;
  t.fill = Color::hex(0x111111);
  drawTextCentered(c, "하트가 부족합니다", t, wx + ww / 2, wy + 180);
  putCentred(c, pic(a, "popUpWindow", "noBtn"), wx + ww / 4, wy + 330);
  putCentred(c, pic(a, "popUpWindow", "yesBtn"), wx + ww * 3 / 4, wy + 330);
  // The result window, right.
  wx = 660;
  wy = 40;
  ww = 580;
  wh = 640;
  roundRectPath(c, wx, wy, ww, wh, 40);
  setColor(c, Color{1, 1, 1, 1});
  cairo_fill_preserve(c);
  strokeWith(c, Color::hex(0x3A3A3A), 4);
  label(c, "RESULT", wx + ww / 2, wy + 52, 56, Color{1, 1, 1, 1}, true);
  label(c, "25,400", wx + ww / 2, wy + 156, 64, Color::hex(0xFFCC33), true);
  putCentred(c, pic(a, "default_asset", "mid_xp"), wx + 200, wy + 390, 0.8);
  label(c, "+ 25", wx + 320, wy + 390, 48, Color::hex(0x00E4FF), true);
  putCentred(c, pic(a, "default_asset", "mid_coin"), wx + 200, wy + 470, 0.9);
  label(c, "+ 340", wx + 330, wy + 470, 48, Color::hex(0xFFF000), true);
  putCentred(c, pic(a, "default_asset", "ok_btn"), wx + 180, wy + 580);
  putCentred(c, pic(a, "default_asset", "bonus_btn"), wx + 400, wy + 580);
  writePng(s, path);
}

}  // namespace

void runMockups(const AtlasCache& atlases, const std::string& sheetsDir) {
  for (const char* need : {"game_new", "item_new", "ready_2", "tobo_ui", "character_all_2",
                           "title_new", "popUpWindow", "default_asset"})
    if (!atlases.count(need)) return;
  gameScreen(atlases, sheetsDir + "/mock_game.png");
  lobbyScreen(atlases, sheetsDir + "/mock_lobby.png");
  titleScreen(atlases, sheetsDir + "/mock_title.png");
  windowsScreen(atlases, sheetsDir + "/mock_windows.png");
}

}  // namespace gen
