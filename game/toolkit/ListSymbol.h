#pragma once
// The base of every list entry: a Panel that remembers where its list placed it and hears the
// touches that begin and end on it. It does not tell a tap from a drag: an entry inside a
// scroller checks the scroller's scrolled() in showTouchEnded().
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "game/toolkit/Panel.h"

namespace pairora {

class ListSymbol : public Panel {
 public:
  ListSymbol(int newWidth, int newHeight);

  int px() const { return px_; }
  int py() const { return py_; }
  void setPx(int v) { px_ = v; }
  void setPy(int v) { py_ = v; }
  // Index among the parent's children; -1 off any parent.
  int idx() const;

  // What findSymbolByID compares with; null for an entry without an id.
  virtual nlohmann::json id() const;

 protected:
  void addedToStage() override;
  void removedFromStage() override;

  virtual void showTouchBegan() {}
  virtual void showTouchEnded() {}

 private:
  int px_ = 0;
  int py_ = 0;
  eng::Connection touch_;  // while on the stage
};

// Offered by entries that load their pictures lazily: a scroller calls load() whenever it finds
// the entry inside its viewport, so repeated calls must be harmless.
class ILoadableSymbol {
 public:
  virtual ~ILoadableSymbol() = default;
  virtual void load() = 0;
};

// Offered by entries that redraw themselves from the current records.
class IRefreshableSymbol {
 public:
  virtual ~IRefreshableSymbol() = default;
  virtual void refresh() = 0;
};

using ListSymbolPtr = std::shared_ptr<ListSymbol>;

}  // namespace pairora
