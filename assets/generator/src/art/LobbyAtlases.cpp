#include "art/Atlases.h"
#include "art/Characters.h"
#include "art/Icons.h"
#include "art/Ui.h"

namespace gen {

namespace {

const Color kWhite{1, 1, 1, 1};

// A tab button of the lobby: a rounded tile with an icon above a small label.
Surface tabButton(const std::string& label, const Color& base, const ui::IconFn& icon) {
  int w = 120, h = 86;
  Surface s(w, h);
  {
    Context c(s);
    PillStyle st;
    st.base = base;
    st.radius = 18;
    st.lip = 5;
    drawPill(c, 3, 2, w - 6, h - 12, st);
    icon(c, w / 2.0, 30, 40);
    ui::buttonLabel(c, label, w / 2.0, 59, 15, base, w - 16);
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

Surface medal(int place) {
  const uint32_t colours[3] = {0xFFC21F, 0xC8D0DC, 0xE0925A};
  Color c = Color::hex(colours[place - 1]);
  return ui::drawn(72, 80, [&](cairo_t* cr) {
    // Ribbon tails.
    for (int side : {-1, 1}) {
      cairo_new_path(cr);
      cairo_move_to(cr, 36 + side * 6, 40);
      cairo_line_to(cr, 36 + side * 22, 76);
      cairo_line_to(cr, 36 + side * 12, 72);
      cairo_line_to(cr, 36 + side * 6, 78);
      cairo_line_to(cr, 36 - side * 4, 44);
      cairo_close_path(cr);
      setColor(cr, side < 0 ? Color::hex(0xFF5A5F) : Color::hex(0x3A9BF5));
      cairo_fill_preserve(cr);
      strokeWith(cr, Color::hex(0x3A2A40), 2);
    }
    softStarPath(cr, 36, 32, 31, 26, 12);
    fillRadial(cr, 28, 22, 40, c.lighter(0.5), c.darker(0.1), true);
    strokeWith(cr, c.darker(0.5), 2.5);
    ellipsePath(cr, 36, 32, 19, 19);
    fillRadial(cr, 30, 26, 26, c.lighter(0.3), c.darker(0.15), true);
    strokeWith(cr, c.darker(0.4), 2);
    ui::buttonLabel(cr, std::to_string(place), 36, 33, 26, c.darker(0.2), 30);
  });
}

Surface heartButton(int mode) {
  // 0: send, 1: sent (waiting), 2: blocked.
  Color base = mode == 0 ? ui::pal::pink : ui::pal::grey;
  Surface s(110, 84);
  {
    Context c(s);
    PillStyle st;
    st.base = base;
    st.radius = 22;
    drawPill(c, 3, 2, 104, 70, st);
    if (mode == 0) {
      icon::heart(c, 46, 36, 44);
      icon::arrowUp(c, 80, 40, 26, Color::hex(0xFFF36A));
    } else if (mode == 1) {
      icon::heart(c, 55, 37, 44, Color::hex(0xE8D0D8));
    } else {
      icon::heart(c, 55, 37, 44, Color::hex(0xC8C8D0));
      cairo_move_to(c, 34, 56);
      cairo_line_to(c, 76, 16);
      strokeWith(c, Color::hex(0x5A5E68), 7);
      cairo_move_to(c, 34, 56);
      cairo_line_to(c, 76, 16);
      strokeWith(c, Color::hex(0xFF5A5F), 4);
    }
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

// The invitation of a friend who does not play yet, in the heart button's place.
Surface inviteFriendButton(const std::string& word) {
  Surface s(110, 84);
  {
    Context c(s);
    PillStyle st;
    st.base = ui::pal::green;
    st.radius = 22;
    drawPill(c, 3, 2, 104, 70, st);
    icon::person(c, 55, 26, 30, Color::hex(0xFFFFFF), true);
    ui::buttonLabel(c, word, 55, 54, 18, ui::pal::green, 92);
  }
  addDropShadow(s, 0, 2, 3, 0.35);
  return s;
}

Surface divider() {
  Surface s(6, 120);
  Context c(s);
  for (int y = 6; y < 116; y += 12) {
    ellipsePath(c, 3, y, 2.5, 2.5);
    setColor(c, Color{1, 1, 1, 0.6});
    cairo_fill(c);
  }
  return s;
}

Surface propertyIcon(const Color& base, const ui::IconFn& icon) {
  return ui::roundButton(110, base, icon);
}

}  // namespace

Atlas buildDefaultAsset() {
  Atlas a("default_asset");
  a.addWords("ok_btn", "OK",
             [](const std::string& w) { return ui::pillButton(200, 84, w, ui::pal::green); });
  a.addWords("yes_btn", "YES",
             [](const std::string& w) { return ui::pillButton(180, 84, w, ui::pal::green); });
  a.addWords("no_btn", "NO",
             [](const std::string& w) { return ui::pillButton(180, 84, w, ui::pal::red); });
  a.addWords("bonus_btn", "BONUS", [](const std::string& w) {
    return ui::pillButton(
        200, 84, w, ui::pal::orange,
        [](cairo_t* c, double x, double y, double s) { icon::star(c, x + s * 0.1, y, s * 0.72); },
        34);
  });
  a.add("mid_coin", ui::drawn(64, 64, [](cairo_t* c) { icon::coin(c, 32, 31, 58); }));
  a.add("mid_xp", ui::drawn(64, 64, [](cairo_t* c) { icon::xpStar(c, 32, 32, 60); }));
  return a;
}

Atlas buildItems() {
  Atlas a("item_new");
  auto item = [&](const std::string& n, const std::function<void(cairo_t*)>& d) {
    a.add(n, ui::drawn(100, 100, d));
  };
  item("coinItem", [](cairo_t* c) { icon::coinStack(c, 50, 50, 86); });
  item("rubyItem", [](cairo_t* c) { icon::ruby(c, 50, 50, 84); });
  item("heartItem", [](cairo_t* c) { icon::heart(c, 50, 50, 84); });
  item("xpItem", [](cairo_t* c) { icon::xpStar(c, 50, 50, 90); });
  item("easyComboItem", [](cairo_t* c) {
    // Rabbit ears peeking over a bubble with a purple bolt.
    for (int side : {-1, 1}) {
      ellipsePath(c, 50 + side * 14, 22, 8, 18);
      setColor(c, Color::hex(0xA68AFF));
      cairo_fill_preserve(c);
      strokeWith(c, Color::hex(0x4A2CA0), 3);
      ellipsePath(c, 50 + side * 14, 24, 3.5, 11);
      setColor(c, Color::hex(0xFF9AC8));
      cairo_fill(c);
    }
    ellipsePath(c, 50, 58, 36, 36);
    fillRadial(c, 40, 46, 50, Color::hex(0xFFFFFF), Color::hex(0xE4DAFF), true);
    strokeWith(c, Color::hex(0x4A2CA0), 3.5);
    icon::bolt(c, 50, 58, 52, Color::hex(0x9A6AFF));
    icon::sparkle(c, 26, 42, 14);
  });
  item("scopeItem", [](cairo_t* c) { icon::glasses(c, 50, 52, 92); });
  item("timerItem",
       [](cairo_t* c) { icon::alarmClock(c, 50, 50, 96, Color::hex(0xFF86C2), true); });
  item("feverPlusItem", [](cairo_t* c) {
    icon::flame(c, 44, 52, 84, Color::hex(0xFFB020), Color::hex(0xFFF080));
    ellipsePath(c, 74, 72, 17, 17);
    setColor(c, Color::hex(0x3CC451));
    cairo_fill_preserve(c);
    strokeWith(c, Color::hex(0x1A6A2A), 3);
    icon::plusSign(c, 74, 72, 18, kWhite, 5);
  });
  item("magicWandItem", [](cairo_t* c) { icon::wand(c, 50, 52, 88); });
  item("feverItem", [](cairo_t* c) {
    icon::flame(c, 50, 50, 90, Color::hex(0xFF4A2A), Color::hex(0xFFC040));
    icon::bolt(c, 50, 64, 30, Color::hex(0xFFF36A));
  });
  item("pandorahItem", [](cairo_t* c) { icon::chest(c, 50, 54, 92); });
  for (const auto& sp : allSpecies()) a.add(sp.prefix + "Icon", iconPicture(sp, 56));
  return a;
}

Atlas buildTitle() {
  Atlas a("title_new");
  a.addWords("title_new_startBtn.png", "START", [](const std::string& w) {
    return ui::pillButton(
        320, 110, w, ui::pal::green,
        [](cairo_t* c, double x, double y, double s) { icon::play(c, x, y, s * 0.7, kWhite); });
  });
  a.add("title_new_startBtn_shadow.png", ui::buttonShadow(320, 110));
  a.addWords("title_new_kakao_login", "Facebook Login", [](const std::string& w) {
    return ui::pillButton(
        360, 90, w, ui::pal::facebook,
        [](cairo_t* c, double x, double y, double s) { icon::facebookF(c, x, y, s * 0.72); }, 30);
  });
  a.addWords("title_new_guest_login", "Guest Login", [](const std::string& w) {
    return ui::pillButton(
        360, 90, w, ui::pal::orange,
        [](cairo_t* c, double x, double y, double s) {
          ellipsePath(c, x, y, s * 0.5, s * 0.5);
          setColor(c, kWhite);
          cairo_fill(c);
          icon::person(c, x + s * 0.04, y + s * 0.02, s * 0.78, Color::hex(0xFF9A1F), false);
        },
        30);
  });
  return a;
}

Atlas buildReady() {
  Atlas a("ready_2");
  a.addWords("readyBtn_new.png", "READY", [](const std::string& w) {
    return ui::pillButton(300, 110, w, ui::pal::orange, nullptr, 50);
  });
  a.addWords("startGameBtn_new", "START", [](const std::string& w) {
    return ui::pillButton(
        300, 110, w, ui::pal::green,
        [](cairo_t* c, double x, double y, double s) { icon::play(c, x, y, s * 0.7, kWhite); }, 50);
  });
  a.add("startGameBtn_shadow.png", ui::buttonShadow(300, 110));
  a.addWords("selectCharacterBtn_new", "CHARACTER", [](const std::string& w) {
    return ui::pillButton(
        300, 72, w, ui::pal::violet,
        [](cairo_t* c, double x, double y, double s) {
          ellipsePath(c, x, y, s * 0.5, s * 0.5);
          setColor(c, kWhite);
          cairo_fill(c);
          Pose p;
          p.groundShadow = false;
          Saved keep(c);
          cairo_translate(c, x, y + s * 0.42);
          cairo_scale(c, s / 260, s / 260);
          drawCharacter(c, species(Kind::Tobo), p);
        },
        30);
  });
  a.addWords("ready_to_ranking_btn.png", "RANKING", [](const std::string& w) {
    return ui::pillButton(
        220, 90, w, ui::pal::blue,
        [](cairo_t* c, double x, double y, double s) { icon::trophy(c, x, y, s * 0.95); }, 30);
  });
  a.add("ready_to_ranking_shadow.png", ui::buttonShadow(220, 90));
  a.addWords("rankingBtn", "RANK", [](const std::string& w) {
    return tabButton(w, ui::pal::yellow.darker(0.05),
                     [](cairo_t* c, double x, double y, double s) { icon::trophy(c, x, y, s); });
  });
  a.addWords("inviteBtn", "INVITE", [](const std::string& w) {
    return tabButton(w, ui::pal::green, [](cairo_t* c, double x, double y, double s) {
      icon::person(c, x - s * 0.06, y, s, Color::hex(0xFFFFFF), true);
    });
  });
  a.addWords("messageBtn", "MAIL", [](const std::string& w) {
    return tabButton(w, ui::pal::pink, [](cairo_t* c, double x, double y, double s) {
      icon::envelope(c, x, y, s, true);
    });
  });
  a.addWords("shopMenuBtn", "ITEMS", [](const std::string& w) {
    return tabButton(w, ui::pal::orange,
                     [](cairo_t* c, double x, double y, double s) { icon::bag(c, x, y, s); });
  });
  a.addWords("settingBtn", "SETTING", [](const std::string& w) {
    return tabButton(w, ui::pal::blue, [](cairo_t* c, double x, double y, double s) {
      icon::gear(c, x, y, s, Color::hex(0xE8EEF8));
    });
  });
  a.addWords("ready_player_upgrade_header", "PLAYER UPGRADE",
             [](const std::string& w) { return ui::ribbon(360, 52, w, ui::pal::violet); });
  a.addWords("ready_item_purchase_header", "ITEMS",
             [](const std::string& w) { return ui::ribbon(360, 52, w, ui::pal::orange); });
  a.add("ready_item_divider", divider());
  a.add("ready_item_symbol_coin.png",
        ui::drawn(
            32, 32, [](cairo_t* c) { icon::coin(c, 16, 16, 28); }, false));
  a.add("timeIcon", propertyIcon(ui::pal::sky, [](cairo_t* c, double x, double y, double s) {
          icon::stopwatch(c, x, y, s * 0.95, Color::hex(0xFFFFFF));
        }));
  a.add("hintIcon", propertyIcon(ui::pal::yellow, [](cairo_t* c, double x, double y, double s) {
          icon::bulb(c, x, y + s * 0.06, s);
        }));
  a.add("feverIcon", propertyIcon(ui::pal::red, [](cairo_t* c, double x, double y, double s) {
          icon::flame(c, x, y, s * 0.95, Color::hex(0xFFB020), Color::hex(0xFFF080));
        }));
  a.add("comboIcon", propertyIcon(ui::pal::violet, [](cairo_t* c, double x, double y, double s) {
          icon::bolt(c, x - s * 0.14, y, s * 0.8, Color::hex(0xFFF36A));
          icon::bolt(c, x + s * 0.18, y + s * 0.04, s * 0.6, Color::hex(0xFFFFFF));
        }));
  a.addWords("character_level_up", "LV UP", [](const std::string& w) {
    return ui::roundButton(
        104, ui::pal::green,
        [](cairo_t* c, double x, double y, double s) {
          icon::arrowUp(c, x, y, s * 0.8, Color::hex(0xFFF36A));
        },
        w);
  });
  a.add("ready_xp_icon.png",
        ui::drawn(56, 56, [](cairo_t* c) { icon::star(c, 28, 28, 54, Color::hex(0x1E90E8)); }));
  a.add("coinGageIcon.png", ui::drawn(48, 48, [](cairo_t* c) { icon::coin(c, 24, 23, 42); }));
  a.add("rubyGageIcon.png", ui::drawn(48, 48, [](cairo_t* c) { icon::ruby(c, 24, 24, 42); }));
  a.add("chargeBtn.png", ui::drawn(42, 42, [](cairo_t* c) {
          PillStyle st;
          st.base = ui::pal::green;
          st.radius = 10;
          st.lip = 3;
          drawPill(c, 2, 1, 38, 34, st);
          icon::plusSign(c, 21, 18, 22, kWhite, 6);
        }));
  a.add("heartIcon.png", ui::drawn(44, 40, [](cairo_t* c) { icon::heart(c, 22, 20, 40); }));
  a.addWords("ready_ranking_header", "FRIENDS RANKING",
             [](const std::string& w) { return ui::ribbon(360, 52, w, ui::pal::blue); });
  for (int i = 1; i <= 3; ++i) a.add("rank_" + std::to_string(i) + "_new.png", medal(i));
  a.add("sendHeartEnabled", heartButton(0));
  a.add("sendHeartLater", heartButton(1));
  a.add("sendHeartDisabled", heartButton(2));
  a.addWords("inviteFriendBtn", "INVITE", inviteFriendButton);
  a.addWords("ready_msg_header", "MESSAGES",
             [](const std::string& w) { return ui::ribbon(360, 52, w, ui::pal::pink); });
  a.addWords("receiveBtn", "Receive", [](const std::string& w) {
    return ui::pillButton(
        130, 80, w, ui::pal::green,
        [](cairo_t* c, double x, double y, double s) { icon::heart(c, x, y, s * 0.8); }, 28);
  });
  return a;
}

}  // namespace gen
