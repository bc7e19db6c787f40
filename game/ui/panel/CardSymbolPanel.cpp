#include "game/ui/panel/CardSymbolPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/display/Image.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/helper/GameHelper.h"

namespace pairora {
namespace {

// Board order compares y * 10000 + x; positions are whole units, so rounding keeps float noise
// out of the comparison.
long long boardKey(const eng::DisplayObject& card) {
  return std::llround(card.y()) * 10000 + std::llround(card.x());
}

bool near(float a, float b) { return std::abs(a - b) < 0.5f; }

// The values 0..count-1 in the order of fresh random keys.
std::vector<int> shuffledNumbers(int count) {
  std::vector<std::pair<double, int>> keyed;
  for (int i = 0; i < count; ++i) keyed.emplace_back(eng::random(), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> out;
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

// Lays `top` over `base` at (x, y), straight alpha, "over" compositing.
void drawOver(eng::Pixels& base, const eng::Pixels& top, int x0, int y0) {
  for (int y = 0; y < top.height; ++y) {
    for (int x = 0; x < top.width; ++x) {
      const int bx = x0 + x, by = y0 + y;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const std::uint8_t* t =
          &top.data[(std::size_t(y) * std::size_t(top.width) + std::size_t(x)) * 4];
      std::uint8_t* b =
          &base.data[(std::size_t(by) * std::size_t(base.width) + std::size_t(bx)) * 4];
      const double ta = t[3] / 255.0, ba = b[3] / 255.0;
      const double oa = ta + ba * (1 - ta);
      if (oa <= 0) continue;
      for (int c = 0; c < 3; ++c)
        b[c] = static_cast<std::uint8_t>(std::lround((t[c] * ta + b[c] * ba * (1 - ta)) / oa));
      b[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
    }
  }
}

}  // namespace

CardSymbolPanel::CardSymbolPanel(int width, int height, SkeletonHelper* effectHelper,
                                 SelectFunc selectFunc)
    : Panel(width, height), effectHelper_(effectHelper), selectFunc_(std::move(selectFunc)) {}

CardSymbolPanel::~CardSymbolPanel() = default;

const std::vector<int>& CardSymbolPanel::layoutCells(int setNumber) {
  static const std::vector<int> set1{8, 9, 14, 15};
  static const std::vector<int> set2{2, 3, 8, 9, 14, 15, 20, 21};
  static const std::vector<int> set4{2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 20, 21};
  static const std::vector<int> set6{1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22};
  static const std::vector<int> set8 = [] {
    std::vector<int> all;
    for (int c = 0; c < CARD_ROW_NUM * CARD_COL_NUM; ++c) all.push_back(c);
    return all;
  }();
  if (setNumber <= 1) return set1;
  if (setNumber <= 3) return set2;
  if (setNumber <= 5) return set4;
  if (setNumber <= 7) return set6;
  return set8;
}

eng::Point CardSymbolPanel::cellPosition(int cell) {
  return eng::Point(STEP_X * static_cast<float>(cell % CARD_COL_NUM),
                    STEP_Y * static_cast<float>(cell / CARD_COL_NUM));
}

void CardSymbolPanel::addedToStage() {
  Panel::addedToStage();
  // The 24 empty slots are drawn into the board's back: one picture instead of 25 on screen.
  eng::Pixels back =
      DisplayObjectHelper::roundRectPixels(declaredWidth(), declaredHeight(), 0x000000, 0.7, 40);
  const eng::Pixels slot =
      DisplayObjectHelper::roundRectPixels(SLOT_WIDTH, SLOT_HEIGHT, 0x000000, 0.25, 20);
  for (int cell = 0; cell < CARD_ROW_NUM * CARD_COL_NUM; ++cell) {
    const eng::Point at = cellPosition(cell);
    drawOver(back, slot, static_cast<int>(70 + at.x) - SLOT_WIDTH / 2,
             static_cast<int>(79 + at.y) - SLOT_HEIGHT / 2);
  }
  backTexture_ = eng::Texture::fromPixels(std::move(back), "cardBoardBack");
  addChild(std::make_shared<eng::Image>(backTexture_));

  symbolContainer_ = addChild(std::make_shared<eng::Sprite>());
  symbolContainer_->setPosition(70, 79);
  symbolContainer_->on<eng::TouchEvent>(eng::Event::TOUCH,
                                        [this](eng::TouchEvent& e) { onTouch(e); });

  popContainer_ = addChild(std::make_shared<eng::Sprite>());
  popContainer_->setPosition(10, 10);
  popContainer_->setTouchable(false);
}

void CardSymbolPanel::removedFromStage() {
  // The cards go back to the pool rather than being disposed with the layer.
  removeCards();
  Panel::removedFromStage();
  symbolContainer_.reset();
  popContainer_.reset();
  if (backTexture_) backTexture_->dispose();
  backTexture_.reset();
}

void CardSymbolPanel::onTouch(eng::TouchEvent& event) {
  if (event.touches().size() != 1) return;
  const eng::Touch& touch = event.touches().front();
  if (touch.phase != eng::TouchPhase::Began) return;
  for (eng::DisplayObject* o = touch.target(); o && o != symbolContainer_.get(); o = o->parent()) {
    if (auto* card = dynamic_cast<CardSymbol*>(o)) {
      if (card->idx() > 0 && selectFunc_)
        selectFunc_(std::static_pointer_cast<CardSymbol>(card->ptr()));
      return;
    }
  }
}

std::vector<CardSymbolPtr> CardSymbolPanel::deal(int setNumber, bool opened,
                                                 const std::string& bonusGain) {
  std::vector<CardSymbolPtr> dealt;
  if (!symbolContainer_) return dealt;
  const std::vector<CardPtr> kinds = Card::drawKinds(setNumber);
  const std::vector<int>& cells = layoutCells(setNumber);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    CardSymbolPtr symbol = CardSymbol::make(kinds[i / 2]);
    symbol->setOpened(opened);
    symbol->setBonusGain(bonusGain);
    const eng::Point at = cellPosition(cells[i]);
    symbol->setPosition(at.x, at.y);
    dealt.push_back(symbol);
  }
  GameHelper::shuffle(dealt);
  for (const auto& symbol : dealt) symbolContainer_->addChild(symbol);
  sortIntoBoardOrder();
  return dealt;
}

void CardSymbolPanel::sortIntoBoardOrder() {
  symbolContainer_->sortChildren([](const eng::DisplayObject& a, const eng::DisplayObject& b) {
    return boardKey(a) > boardKey(b);
  });
}

void CardSymbolPanel::removeCards() {
  if (!symbolContainer_) return;
  while (symbolContainer_->numChildren() > 0)
    symbolContainer_->removeChildAt(symbolContainer_->numChildren() - 1);
}

std::vector<CardSymbolPtr> CardSymbolPanel::boardCards() const {
  std::vector<CardSymbolPtr> cards;
  if (!symbolContainer_) return cards;
  for (const auto& child : symbolContainer_->children()) {
    if (auto card = std::dynamic_pointer_cast<CardSymbol>(child)) cards.push_back(card);
  }
  return cards;
}

std::vector<CardSymbolPtr> CardSymbolPanel::makeClosingCards_4x6(int s) const {
  const std::vector<CardSymbolPtr> cards = boardCards();
  const int n = static_cast<int>(cards.size());
  const std::vector<int> pair = GameHelper::pickRandomIntegers(0, 3, 2);
  const int a = pair[0], b = pair[1];
  std::vector<bool> closing(static_cast<std::size_t>(n), false);
  auto closeIf = [&](auto&& rule) {
    for (int k = 0; k < n; ++k)
      if (rule(k)) closing[static_cast<std::size_t>(k)] = true;
  };
  auto closeColumn = [&](int c) {
    closeIf([&](int k) {
      return near(cards[static_cast<std::size_t>(k)]->x(), STEP_X * static_cast<float>(c));
    });
  };
  auto closeRowAt = [&](int w) {
    closeIf([&](int k) {
      return near(cards[static_cast<std::size_t>(k)]->y(), STEP_Y * static_cast<float>(w));
    });
  };
  // The diamond of sets 4 and 5 holds cards in columns 1 to 4; one of them is drawn.
  auto columnStep = [&] { closeColumn(1 + static_cast<int>(4 * eng::random())); };

  if (s <= 1) {
    const int v = static_cast<int>(4 * eng::random());
    closeIf([&](int k) { return k % 4 != v; });
  } else if (s == 2) {
    closeIf([&](int k) { return k / 2 == a || k / 2 == b; });
  } else if (s == 3) {
    closeIf([&](int k) { return k / 2 != a; });
  } else if (s == 4) {
    columnStep();
  } else if (s == 5) {
    columnStep();
    closeRowAt(2 + static_cast<int>(2 * eng::random()));
  } else if (s == 6) {
    closeIf([&](int k) { return k / 4 == a; });
  } else if (s == 7) {
    closeIf([&](int k) { return k / 4 == a || k / 4 == b; });
  } else if (s == 8) {
    const int v = static_cast<int>(4 * eng::random());
    closeIf([&](int k) { return k / 6 == v; });
  } else if (s % 2 == 1) {
    const int m = (s - 3) / 2;
    if (m > CARD_ROW_NUM) {
      closeIf([](int) { return true; });  // more rows than the board has: every card
    } else {
      const std::vector<int> rows = shuffledNumbers(CARD_ROW_NUM);
      closeIf([&](int k) {
        return std::find(rows.begin(), rows.begin() + m, k / 6) != rows.begin() + m;
      });
    }
  } else {
    const int m = (s - 2) / 2;
    if (m > CARD_COL_NUM) {
      closeIf([](int) { return true; });  // more columns than the board has: every card
    } else {
      const std::vector<int> cols = shuffledNumbers(CARD_COL_NUM);
      closeIf([&](int k) {
        return std::find(cols.begin(), cols.begin() + m, k % 6) != cols.begin() + m;
      });
    }
  }

  std::vector<CardSymbolPtr> out;
  for (int k = 0; k < n; ++k)
    if (closing[static_cast<std::size_t>(k)]) out.push_back(cards[static_cast<std::size_t>(k)]);
  return out;
}

void CardSymbolPanel::addBonusGains(const std::string& gain) {
  for (const auto& card : boardCards()) card->addBonusGain(gain);
}

}  // namespace pairora
