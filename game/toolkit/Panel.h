#pragma once
// A display node of declared size that builds its content when it enters the stage and throws
// its children away when it leaves. The node itself survives, so it can be shown again.
//
// Subclasses overriding addedToStage() call the base first; those overriding
// removedFromStage() release what they own first and call the base last.
//
// What a panel starts while it is shown ends when it leaves the stage (or is destroyed), before
// removedFromStage() runs: the connections put in whileOnStage() and the tweens, delayed calls
// and timelines made through tweens(). Their callbacks may capture the panel.
#include <memory>

#include "engine/anim/Tween.h"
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

  // Subscriptions of this stay on the stage: whileOnStage() += button->connect(...).
  eng::Connections& whileOnStage() { return onStage_; }
  // The panel's tween group (made on first use): dtween::to(obj, 0.2, {...}, tweens()).
  eng::TweenGroup& tweens();

 private:
  void listenForAdded();
  void onAdded();
  void onRemoved();

  int width_;
  int height_;
  eng::Connection stageHook_;  // "addedToStage" while off the stage, "removedFromStage" while on
  eng::Connections onStage_;
  std::unique_ptr<eng::TweenGroup> tweens_;
};

using PanelPtr = std::shared_ptr<Panel>;

}  // namespace pairora
