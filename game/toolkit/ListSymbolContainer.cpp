#include "game/toolkit/ListSymbolContainer.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "game/toolkit/ListSymbol.h"

namespace pairora {

ListSymbolContainer::ListSymbolContainer(int direction, int symbolNumInLine, int hGap, int vGap,
                                         int paddingTop, int paddingBottom, int paddingLeft,
                                         int paddingRight)
    : direction_(direction),
      symbolNumInLine_(symbolNumInLine > 0 ? symbolNumInLine : 1),
      hGap_(hGap),
      vGap_(vGap),
      paddingTop_(paddingTop),
      paddingBottom_(paddingBottom),
      paddingLeft_(paddingLeft),
      paddingRight_(paddingRight) {}

void ListSymbolContainer::addSymbol(const eng::DisplayObjectPtr& symbol) {
  if (!symbol) return;
  const int n = numChildren();
  const int w = static_cast<int>(symbol->width());
  const int h = static_cast<int>(symbol->height());
  const int pX = static_cast<int>(symbol->pivotX());
  const int pY = static_cast<int>(symbol->pivotY());
  int column = 0;
  int row = 0;
  if (direction_ == HORIZONTAL) {
    column = n / symbolNumInLine_;
    row = n % symbolNumInLine_;
  } else {
    column = n % symbolNumInLine_;
    row = n / symbolNumInLine_;
  }
  const int x = paddingLeft_ + column * (w + hGap_) + pX;
  const int y = paddingTop_ + row * (h + vGap_) + pY;
  symbol->setPosition(static_cast<float>(x), static_cast<float>(y));
  if (auto* entry = dynamic_cast<ListSymbol*>(symbol.get())) {
    entry->setPx(x);
    entry->setPy(y);
  }
  addChild(symbol);
}

void ListSymbolContainer::refreshSymbolContent() {
  const std::vector<eng::DisplayObjectPtr> entries = children();
  removeChildren();
  for (const auto& entry : entries) addSymbol(entry);
}

eng::DisplayObjectPtr ListSymbolContainer::findSymbolByID(const nlohmann::json& id) const {
  if (id.is_null()) return nullptr;
  for (const auto& child : children()) {
    const auto* entry = dynamic_cast<const ListSymbol*>(child.get());
    if (entry && entry->id() == id) return child;
  }
  return nullptr;
}

eng::DisplayObjectPtr ListSymbolContainer::findSymbolAt(int idx) const {
  if (idx < 0 || idx >= numChildren()) return nullptr;
  return getChildAt(idx);
}

void ListSymbolContainer::clear() { removeChildren(); }

eng::Rect ListSymbolContainer::entriesBox() const {
  // Declared sizes count for entries (a Panel reports its size, not its children's bounds),
  // and hidden entries count too: the scroller hides those out of view.
  bool first = true;
  eng::Rect box;
  for (const auto& child : children()) {
    const float left = child->x() - child->pivotX() * child->scaleX();
    const float top = child->y() - child->pivotY() * child->scaleY();
    const eng::Rect r(left, top, child->width(), child->height());
    box = first ? r : box.unionWith(r);
    first = false;
  }
  return box;
}

float ListSymbolContainer::width() const {
  return entriesBox().width * scaleX() + static_cast<float>(paddingRight_);
}
float ListSymbolContainer::height() const {
  return entriesBox().height * scaleY() + static_cast<float>(paddingBottom_);
}

}  // namespace pairora
