#pragma once
// What the window's events say about it: whether the player can see it (drawing is useless
// otherwise) and whether it is the one they use (the application is active). A window starts
// shown and focused.
//
//   shown, restored, focused, in the foreground -> drawn and active
//   hidden, minimised or in the background      -> not drawn, not active
//   shown but without the focus                  -> drawn, not active
namespace eng {

class WindowState {
 public:
  enum class Change {
    Shown,
    Hidden,
    Minimized,
    Restored,  // also maximised: no longer minimised
    FocusGained,
    FocusLost,
    EnteredBackground,
    EnteredForeground,
  };

  void apply(Change change);

  // The window can be seen: shown, not minimised, the application in the foreground.
  bool visible() const { return shown_ && !minimized_ && !background_; }
  // Visible and holding the focus.
  bool active() const { return visible() && focused_; }

 private:
  bool shown_ = true;
  bool minimized_ = false;
  bool focused_ = true;
  bool background_ = false;
};

}  // namespace eng
