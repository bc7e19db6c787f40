#pragma once
// The base of every popup window: a LoaderPanel that darkens the screen behind it with a
// backdrop the size of the design canvas, which takes every touch that misses the window's own
// controls, so nothing below can be touched while the window is open. Closing hides the
// controls at once, fades the backdrop out and then takes the window off; leaving the stage
// disposes everything drawn, so a reused window is built again at its next opening.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/Button.h"
#include "engine/display/Quad.h"
#include "engine/render/Texture.h"
#include "game/toolkit/LoaderPanel.h"
#include "game/ui/window/IWindowHost.h"

namespace pairora {

class Window : public LoaderPanel {
 public:
  static constexpr double BLACK_DURATION = 0.2;  // seconds of the backdrop's fades
  static constexpr double BLACK_ALPHA = 0.6;

  explicit Window(int newWidth = NO_SIZE, int newHeight = NO_SIZE,
                  FileList fileNames = std::nullopt, bool useBlack = true);
  ~Window() override;

  // The screen the window is shown on, set by the host as it opens the window; null for a
  // window put on the stage some other way (its backdrop then follows the viewport's shape and
  // its buttons play no click).
  IWindowHost* host() const { return host_; }
  void setHost(IWindowHost* host) { host_ = host; }

  bool useBlack() const { return useBlack_; }
  // The backdrop while the window is on the stage, else null.
  const eng::QuadPtr& black() const { return black_; }

  // With null, every child is shown; otherwise only onlyDispObj, every other child hidden.
  void showChildren(const eng::DisplayObject* onlyDispObj = nullptr);
  // Shows only the backdrop now and every child `delay` seconds later.
  void showAfterDelay(double delay);

  // Hides the controls, fades the backdrop out and then takes the window off; without a
  // backdrop (or off the stage) the window goes at once. A second call while closing does
  // nothing.
  void close() override;
  bool closing() const { return closing_; }
  // The words the window shows (a dialog's message), for the driver's trace; empty for none.
  virtual std::string shownText() const { return {}; }
  // For a window opened again while it is closing: the fade stops, the content shows again and
  // the backdrop returns to its full darkness.
  void cancelClose();

 protected:
  void addedToStage() override;
  void removedFromStage() override;

  // Keeps a generated texture until the window leaves the stage, then disposes it.
  eng::TexturePtr own(eng::TexturePtr texture);
  // A button on `face`, or, when the picture is missing, on a plain grey face of the given
  // size carrying `label`, so that the window can always be answered. Pressed scale 1.04.
  eng::ButtonPtr makeButton(const eng::TexturePtr& face, const std::string& name, int fallbackWidth,
                            int fallbackHeight, const std::string& label);
  // Wires a control: "click" on touch-down, and `action` on its trigger unless the window is
  // closing. The window stays alive while the action runs, whatever the action does. The wiring
  // ends when the window leaves the stage (its content is built afresh at the next opening).
  void wire(eng::DisplayObject& control, std::function<void()> action);
  // Wires a button that answers the window: the callback `answer` holds when it triggers, run
  // from a copy (so one that clears or replaces the callbacks does not end itself mid-call),
  // then close().
  void wireAnswer(eng::DisplayObject& control, const std::function<void()>& answer);

 private:
  void makeBlack();
  void stopAnimations();

  IWindowHost* host_ = nullptr;
  bool useBlack_;
  bool closing_ = false;
  eng::QuadPtr black_;
  // The backdrop's fade and the delayed showing, made through the panel's tweens(): they end
  // as the window leaves the stage, so their callbacks may use it.
  eng::TweenPtr blackTween_;
  eng::TweenPtr showDelay_;
  std::vector<eng::TexturePtr> ownTextures_;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace pairora
