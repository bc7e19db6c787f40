#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/toolkit/ListSymbol.h"
#include "game/toolkit/ListSymbolContainer.h"

namespace pairora {
namespace {

struct Entry : ListSymbol {
  Entry(int w, int h, nlohmann::json entryId = nullptr)
      : ListSymbol(w, h), id_(std::move(entryId)) {}
  nlohmann::json id() const override { return id_; }
  nlohmann::json id_;
};

TEST(ListSymbolContainerTest, PlacesEntriesInLinesOrColumns) {
  struct Case {
    int direction, perLine, hGap, vGap, padTop, padLeft, w, h;
    bool centredPivot;
    int index;
    int x, y;
  };
  const Case cases[] = {
      {ListSymbolContainer::VERTICAL, 2, 20, 20, 0, 0, 580, 160, false, 0, 0, 0},
      {ListSymbolContainer::VERTICAL, 2, 20, 20, 0, 0, 580, 160, false, 1, 600, 0},
      {ListSymbolContainer::VERTICAL, 2, 20, 20, 0, 0, 580, 160, false, 2, 0, 180},
      {ListSymbolContainer::VERTICAL, 2, 20, 20, 0, 0, 580, 160, false, 4, 0, 360},
      {ListSymbolContainer::HORIZONTAL, 1, 20, 0, 20, 20, 300, 400, false, 3, 980, 20},
      {ListSymbolContainer::HORIZONTAL, 2, 10, 5, 0, 0, 100, 50, false, 3, 110, 55},
      {7, 2, 20, 20, 0, 0, 580, 160, false, 2, 0, 180},  // any other direction is vertical
      {ListSymbolContainer::VERTICAL, 1, 0, 10, 0, 0, 100, 50, true, 1, 50, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " index " << c.index);
    ListSymbolContainer list(c.direction, c.perLine, c.hGap, c.vGap, c.padTop, 0, c.padLeft, 0);
    std::shared_ptr<Entry> last;
    for (int i = 0; i <= c.index; ++i) {
      last = std::make_shared<Entry>(c.w, c.h);
      if (c.centredPivot) last->setPivot(c.w / 2.0f, c.h / 2.0f);
      list.addSymbol(last);
    }
    EXPECT_EQ(last->x(), c.x);
    EXPECT_EQ(last->y(), c.y);
    EXPECT_EQ(last->px(), c.x);
    EXPECT_EQ(last->py(), c.y);
    EXPECT_EQ(last->idx(), c.index);
  }
}

TEST(ListSymbolContainerTest, SizeFindAndClear) {
  ListSymbolContainer list(ListSymbolContainer::VERTICAL, 1, 0, 10, 30, 7, 15, 5);
  EXPECT_EQ(list.findSymbolByID(3), nullptr);
  for (int i = 0; i < 3; ++i)
    list.addSymbol(std::make_shared<Entry>(100, 50, i == 1 ? nlohmann::json(3) : nullptr));
  // The box starts at the first entry: margins before it do not count, those after it do.
  EXPECT_EQ(list.width(), 100 + 5);
  EXPECT_EQ(list.height(), 3 * 50 + 2 * 10 + 7);
  EXPECT_EQ(list.findSymbolByID(3), list.findSymbolAt(1));
  EXPECT_EQ(list.findSymbolByID("3"), nullptr);
  EXPECT_EQ(list.findSymbolByID(nullptr), nullptr);  // entries without an id never match
  EXPECT_EQ(list.findSymbolAt(3), nullptr);

  auto kept = list.findSymbolAt(2);
  list.clear();
  EXPECT_EQ(list.numChildren(), 0);
  EXPECT_FALSE(kept->isDisposed());
  list.addSymbol(kept);
  EXPECT_EQ(kept->y(), 30);  // index 0 again
}

TEST(ListSymbolContainerTest, RefreshLaysOutInTheCurrentOrder) {
  ListSymbolContainer list(ListSymbolContainer::VERTICAL, 1, 0, 10);
  auto a = std::make_shared<Entry>(100, 50);
  auto b = std::make_shared<Entry>(100, 50);
  list.addSymbol(a);
  list.addSymbol(b);
  list.swapChildren(a.get(), b.get());
  list.refreshSymbolContent();
  EXPECT_EQ(b->y(), 0);
  EXPECT_EQ(a->y(), 60);
}

}  // namespace
}  // namespace pairora
