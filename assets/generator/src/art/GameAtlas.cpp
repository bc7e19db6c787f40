#include "art/Atlases.h"
#include "art/Cards.h"
#include "art/Characters.h"
#include "art/Icons.h"
#include "art/Ui.h"

namespace gen {

namespace {

Surface feverWord(bool colour, const std::string& word) {
  Surface s(220, 48);
  Context c(s);
  TextStyle t;
  t.face = Face::RoundHeavy;
  t.size = 44;
  t.letterSpacing = 3;
  t.outline = colour ? Color::hex(0x8A1030) : Color::hex(0x4A4E58);
  t.outlineWidth = 3.5;
  if (colour) {
    t.fill = Color::hex(0xFFE94A);
    t.fillBottom = Color::hex(0xFF4A3A);
  } else {
    t.fill = Color::hex(0xC8CCD4);
    t.fillBottom = Color::hex(0x8A8E98);
  }
  t = fitWidth(word, t, 212);
  drawTextCentered(c, word, t, 110, 24);
  return s;
}

Surface hintButton(const std::string& word) {
  Surface s(130, 130);
  {
    Context c(s);
    drawRoundButton(c, 65, 60, 56, ui::pal::yellow, 6);
    ellipsePath(c, 65, 60, 44, 44);
    setColor(c, Color::hex(0xFFF8DC, 0.9));
    cairo_fill(c);
    // HINT ribbon along the bottom.
    roundRectPath(c, 20, 96, 90, 28, 12);
    fillVertical(c, 96, 124, Color::hex(0xFF8A3A), Color::hex(0xE8601A), true);
    strokeWith(c, Color::hex(0x8A3000), 2.5);
    ui::buttonLabel(c, word, 65, 110, 18, Color::hex(0xE8601A), 80);
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

}  // namespace

Atlas buildGame() {
  Atlas a("game_new");
  a.add("enabledCardBack", cardBack(true));
  a.add("disabledCardBack", cardBack(false));
  for (int k = 1; k <= 17; ++k) {
    auto frames = cardFaceFrames(k);
    for (size_t i = 0; i < frames.size(); ++i) {
      char n[32];
      std::snprintf(n, sizeof n, "card_%d_mc%04zu", k, i);
      a.add(n, std::move(frames[i]));
    }
  }
  a.add("cardSymbolSelected", cardSelectedMark());
  a.add("coinIcon", ui::drawn(64, 64, [](cairo_t* c) { icon::coin(c, 32, 31, 56); }));
  a.add("timeIcon", ui::drawn(64, 64, [](cairo_t* c) {
          icon::stopwatch(c, 30, 30, 58, Color::hex(0x38A8F0));
          TextStyle t;
          t.size = 20;
          t.outline = Color::hex(0x0A4A8A);
          t.outlineWidth = 3;
          t.fill = Color::hex(0xFFF36A);
          drawTextCentered(c, "+5", t, 46, 50);
        }));
  a.add("coinGageIcon.png", ui::drawn(48, 48, [](cairo_t* c) { icon::coin(c, 24, 23, 42); }));
  a.addWords("feverGray.png", "FEVER", [](const std::string& w) { return feverWord(false, w); });
  a.addWords("feverColor.png", "FEVER", [](const std::string& w) { return feverWord(true, w); });
  a.add("bigStar", ui::drawn(
                       56, 56,
                       [](cairo_t* c) {
                         ellipsePath(c, 28, 28, 27, 27);
                         fillRadial(c, 28, 28, 27, Color::hex(0xFFF6A0, 0.7),
                                    Color::hex(0xFFF6A0, 0));
                         icon::star(c, 28, 28, 42, Color::hex(0xFFD21F));
                       },
                       false));
  a.add("pauseBtn",
        ui::roundButton(80, ui::pal::blue, [](cairo_t* c, double x, double y, double s) {
          icon::pauseBars(c, x, y, s * 0.7, Color{1, 1, 1, 1});
        }));
  a.addWords("showHintBtn", "HINT", hintButton);
  for (const auto& sp : allSpecies()) a.add(sp.prefix + "_hint", hintPicture(sp));
  a.addWords("resumeBtn", "RESUME", [](const std::string& w) {
    return ui::pillButton(360, 100, w, ui::pal::green,
                          [](cairo_t* c, double x, double y, double s) {
                            icon::play(c, x, y, s * 0.7, Color{1, 1, 1, 1});
                          });
  });
  a.addWords("mainBtn", "MAIN", [](const std::string& w) {
    return ui::pillButton(360, 100, w, ui::pal::orange,
                          [](cairo_t* c, double x, double y, double s) {
                            icon::house(c, x, y, s * 0.85, Color{1, 1, 1, 1});
                          });
  });
  ui::WordStyle ready{Color::hex(0xFFF36A), Color::hex(0xFF9A1F), Color::hex(0xB04A00)};
  ready.size = 130;
  a.addWords("gameReady", "READY",
             [&](const std::string& w) { return ui::wordArt(520, 170, w, ready); });
  ui::WordStyle go{Color::hex(0xC8FF6A), Color::hex(0x2EB84A), Color::hex(0x0E6A2A)};
  go.size = 160;
  a.addWords("gameGo", "GO!", [&](const std::string& w) { return ui::wordArt(380, 200, w, go); });
  ui::WordStyle over{Color::hex(0xFFB0C8), Color::hex(0xF0305A), Color::hex(0x8A0A2A)};
  over.size = 120;
  a.addWords("gameTimeOver", "TIME OVER",
             [&](const std::string& w) { return ui::wordArt(700, 180, w, over); });
  return a;
}

}  // namespace gen
