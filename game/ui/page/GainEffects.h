#pragma once
// What a match pays, shown on the game page: the score number rising over the matched card in
// the board's pop layer, and the gain icons (coin, time) flying from the card to their gauge.
// The icons fly in this layer, which covers its page at the page's origin; the effects' tweens
// end with the layer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/Sprite.h"
#include "engine/geom/Point.h"
#include "engine/geom/Rect.h"
#include "engine/text/TextField.h"

namespace pairora {

class AssetHelper;

class GainEffects : public eng::Sprite {
 public:
  // Seconds for a flight along the board's diagonal; shorter flights take a share of it.
  static constexpr double ICON_FLIGHT = 1.5;
  static constexpr double ICON_APPEAR = 0.1;

  // The icons come from `assets` (the page's atlas); `scale` is the page's (screen pixels per
  // design unit).
  GainEffects(const AssetHelper* assets, double scale);

  // The amount over a card whose centre is (x, y) in the card layer, in the pop layer (whose
  // origin lies on the top-left corner of the first cell): it fades in while rising, then
  // fades out while rising more, and is removed. An amount that would cross one still shown
  // (matches close in time and place) is nudged just clear of it, above where there is room,
  // else below, so that both stay legible as they rise.
  void showScore(eng::Sprite& popLayer, long long amount, float x, float y);
  // The amounts still shown.
  std::vector<eng::TextFieldPtr> shownScores() const;
  // The gain's icon ("coinIcon", "timeIcon"; a bonus at 0.75 of the size) grows in at `from`,
  // flies along a curve to `to` (points of this layer), `arrived` runs as it lands, then it
  // shrinks away.
  void flyIcon(const std::string& gain, eng::Point from, eng::Point to, bool isBonus,
               std::function<void()> arrived);
  // The length of the flight between two points of this layer.
  double flightTime(eng::Point from, eng::Point to) const;

 private:
  // How far down (positive) or up an amount's lines at `lines` (pop layer) must move to stay
  // clear of every amount still shown there.
  float clearance(const eng::Sprite& popLayer, eng::Rect lines) const;

  struct ShownScore {
    std::weak_ptr<eng::TextField> text;
    float startY;  // where it started rising
  };

  const AssetHelper* assets_;
  double scale_;
  std::vector<ShownScore> scores_;
  eng::TweenGroup tweens_;
};

}  // namespace pairora
