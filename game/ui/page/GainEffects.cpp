#include "game/ui/page/GainEffects.h"

#include <cmath>
#include <memory>

#include "engine/display/DisplayTweens.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/helper/StringHelper.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/symbol/CardSymbol.h"

namespace pairora {
namespace {

constexpr double SCORE_FADE = 0.2;
constexpr double SCORE_IN_AT = 0.1;
constexpr double SCORE_OUT_AT = 1;
constexpr float SCORE_RISE = 15;
// Between an amount's lines and another's, and the highest an amount's lines may start (just
// inside the board's top edge, above the first row of cards).
constexpr float SCORE_GAP = 4;
constexpr float SCORE_TOP = -6;
constexpr double ICON_VANISH = 0.1;
constexpr double ICON_VANISH_AFTER = 0.03;
const double BOARD_DIAGONAL = std::sqrt(790.0 * 790.0 + 602.0 * 602.0);

// Takes a passing picture off its layer once its last tween is done (it may have gone before).
std::function<void()> removeWhenDone(const eng::DisplayObjectPtr& object) {
  return [weak = std::weak_ptr(object)] {
    if (auto gone = weak.lock()) gone->removeFromParent(true);
  };
}

}  // namespace

GainEffects::GainEffects(const AssetHelper* assets, double scale) : assets_(assets), scale_(scale) {
  setName("gainEffects");
  setTouchable(false);
}

void GainEffects::showScore(eng::Sprite& popLayer, long long amount, float x, float y) {
  // Centred on the card's cell; the box is wider than the cell so that long amounts stay on one
  // line.
  constexpr float boxWidth = 3 * CardSymbol::WIDTH;
  // Grouped by thousands, as every score of the game.
  auto text = std::make_shared<eng::TextField>(boxWidth, CardSymbol::HEIGHT,
                                               StringHelper::getDigitString(double(amount)),
                                               "stroke", 48, 0xFFFFFF);
  const float left = x - (boxWidth - CardSymbol::WIDTH) / 2;
  eng::Rect lines = text->textBounds();
  lines.x += left;
  lines.y += y;
  y += clearance(popLayer, lines);
  text->setPosition(left, y);
  text->setAlpha(0);
  text->setTouchable(false);
  popLayer.addChild(text);
  std::erase_if(scores_, [](const ShownScore& shown) { return shown.text.expired(); });
  scores_.push_back({text, y});
  using eng::dtween::Prop;
  eng::dtween::to(text, SCORE_FADE, {{Prop::Alpha, 1}, {Prop::Y, y - SCORE_RISE}}, tweens_)
      ->delay(SCORE_IN_AT);
  eng::dtween::to(text, SCORE_FADE, {{Prop::Alpha, 0}, {Prop::Y, y - 2 * SCORE_RISE}}, tweens_)
      ->delay(SCORE_OUT_AT)
      .onComplete(removeWhenDone(text));
}

std::vector<eng::TextFieldPtr> GainEffects::shownScores() const {
  std::vector<eng::TextFieldPtr> out;
  for (const ShownScore& shown : scores_)
    if (auto text = shown.text.lock(); text && text->parent()) out.push_back(text);
  return out;
}

float GainEffects::clearance(const eng::Sprite& popLayer, eng::Rect lines) const {
  // Each amount rises 2 x SCORE_RISE over its life. One placed above an amount still shown
  // stays clear of it if it leaves room for the rise that one has left; one placed below, for
  // the rise that one has had (the later amount never rises ahead of the earlier one).
  struct Other {
    eng::Rect lines;
    float risen;
  };
  std::vector<Other> others;
  for (const ShownScore& shown : scores_) {
    const auto text = shown.text.lock();
    if (!text || text->parent() != &popLayer) continue;
    eng::Rect r = text->textBounds();
    r.x += text->x();
    r.y += text->y();
    others.push_back({r, shown.startY - text->y()});
  }
  const auto crossing = [&](const eng::Rect& at) -> const Other* {
    for (const Other& o : others) {
      if (at.right() + SCORE_GAP <= o.lines.x || at.x >= o.lines.right() + SCORE_GAP) continue;
      const bool above = at.bottom() + SCORE_GAP <= o.lines.y - (2 * SCORE_RISE - o.risen);
      const bool below = at.y >= o.lines.bottom() + o.risen + SCORE_GAP;
      if (!above && !below) return &o;
    }
    return nullptr;
  };
  // Up as far as needed while the lines stay on the board; else down.
  for (const bool upwards : {true, false}) {
    eng::Rect at = lines;
    for (std::size_t tries = 0; tries <= others.size(); ++tries) {
      const Other* o = crossing(at);
      if (!o) {
        if (!upwards || at.y >= SCORE_TOP) return at.y - lines.y;
        break;
      }
      at.y = upwards ? o->lines.y - (2 * SCORE_RISE - o->risen) - SCORE_GAP - at.height
                     : o->lines.bottom() + o->risen + SCORE_GAP;
    }
  }
  return 0;  // no room either way: left where it was
}

double GainEffects::flightTime(eng::Point from, eng::Point to) const {
  const double dx = static_cast<double>(to.x - from.x), dy = static_cast<double>(to.y - from.y);
  return ICON_FLIGHT * (std::hypot(dx, dy) / scale_) / BOARD_DIAGONAL;
}

void GainEffects::flyIcon(const std::string& gain, eng::Point from, eng::Point to, bool isBonus,
                          std::function<void()> arrived) {
  auto icon = std::make_shared<eng::Image>(assets_ ? assets_->getTexture(gain + "Icon") : nullptr);
  icon->alignPivot();
  icon->setTouchable(false);
  const double base = scale_ * (isBonus ? 0.75 : 1.0);
  icon->setPosition(from.x, from.y);
  icon->setScale(static_cast<float>(0.1 * base));
  icon->setAlpha(0);
  addChild(icon);

  const double dx = static_cast<double>(to.x - from.x), dy = static_cast<double>(to.y - from.y);
  // A quarter of the way across towards the target, and a tenth of the height away from it.
  const eng::BezierPoint mid{static_cast<double>(from.x) + std::abs(dx) * 0.25 * (dx < 0 ? -1 : 1),
                             static_cast<double>(from.y) - dy * 0.1};
  const eng::BezierPoint target{static_cast<double>(to.x), static_cast<double>(to.y)};
  const double flight = flightTime(from, to);

  using eng::dtween::Prop;
  auto line = tweens_.timeline();
  auto appear = line->to(icon.get(), ICON_APPEAR, 0);
  eng::dtween::fade(*appear, icon, 1);
  eng::dtween::prop(*appear, icon, Prop::Scale, 1.2 * base);
  appear->ease(eng::ease::backOut);
  auto fly = line->to(icon.get(), flight, ICON_APPEAR);
  eng::dtween::prop(*fly, icon, Prop::Scale, base);
  eng::dtween::bezier(*fly, icon, {mid, target}, eng::BezierPath::Quadratic);
  fly->ease(eng::ease::quadInOut);
  const double landedAt = ICON_APPEAR + flight;
  if (arrived) line->call(std::move(arrived), landedAt);
  auto vanish = line->to(icon.get(), ICON_VANISH, landedAt + ICON_VANISH_AFTER);
  eng::dtween::prop(*vanish, icon, Prop::Scale, 0.15 * base);
  eng::dtween::fade(*vanish, icon, 0);
  line->call(removeWhenDone(icon));
}

}  // namespace pairora
