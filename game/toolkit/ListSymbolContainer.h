#pragma once
// Lays list entries out in a grid: VERTICAL fills lines left to right, lines top to bottom;
// HORIZONTAL fills columns top to bottom, columns left to right. The step between entries is
// the size of the entry being placed, so a list assumes entries of equal size.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/display/Sprite.h"

namespace pairora {

class ListSymbolContainer : public eng::Sprite {
 public:
  static constexpr int HORIZONTAL = 1;
  static constexpr int VERTICAL = 2;

  ListSymbolContainer(int direction, int symbolNumInLine, int hGap = 0, int vGap = 0,
                      int paddingTop = 0, int paddingBottom = 0, int paddingLeft = 0,
                      int paddingRight = 0);

  // Places the entry after the others and adds it.
  void addSymbol(const eng::DisplayObjectPtr& symbol);
  // Places every entry again in its current order.
  void refreshSymbolContent();
  // The first entry whose id() equals id (never for a null id), or null.
  eng::DisplayObjectPtr findSymbolByID(const nlohmann::json& id) const;
  eng::DisplayObjectPtr findSymbolAt(int idx) const;
  // Takes every entry out without disposing it.
  void clear();

  // The box around the entries, in the parent's space, plus the right or bottom margin.
  float width() const override;
  float height() const override;

  int direction() const { return direction_; }
  int symbolNumInLine() const { return symbolNumInLine_; }
  int hGap() const { return hGap_; }
  int vGap() const { return vGap_; }
  int paddingTop() const { return paddingTop_; }
  int paddingBottom() const { return paddingBottom_; }
  int paddingLeft() const { return paddingLeft_; }
  int paddingRight() const { return paddingRight_; }

 private:
  eng::Rect entriesBox() const;

  int direction_;
  int symbolNumInLine_;
  int hGap_, vGap_;
  int paddingTop_, paddingBottom_, paddingLeft_, paddingRight_;
};

using ListSymbolContainerPtr = std::shared_ptr<ListSymbolContainer>;

}  // namespace pairora
