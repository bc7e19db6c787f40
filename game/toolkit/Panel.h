#pragma once
// A display node of declared size that builds its content when it enters the stage and throws
// its children away when it leaves. The node itself survives, so it can be shown again.
//
// Subclasses overriding addedToStage() call the base first; those overriding
// removedFromStage() release what they own first and call the base last.
#include <memory>

#include "engine/display/Sprite.h"

namespace pairora {

class Panel : public eng::Sprite {
 public:
  Panel(int newWidth, int newHeight);
  ~Panel() override;

  // The declared size, whatever the bounds of the children.
  float width() const override { return static_cast<float>(width_); }
  float height() const override { return static_cast<float>(height_); }
  int declaredWidth() const { return width_; }
  int declaredHeight() const { return height_; }

  // Takes the panel off its parent; leaving the stage then empties it.
  virtual void close();

 protected:
  virtual void addedToStage() {}
  // Removes and disposes every child.
  virtual void removedFromStage();

 private:
  void listenForAdded();
  void onAdded();
  void onRemoved();

  int width_;
  int height_;
  eng::Connection stageHook_;  // "addedToStage" while off the stage, "removedFromStage" while on
};

using PanelPtr = std::shared_ptr<Panel>;

}  // namespace pairora
