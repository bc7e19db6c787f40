#pragma once
// How the window and the stage fit the screen, as plain arithmetic (no SDL):
// - the window's first size: the size asked for, shrunk (shape kept) until the window and its
//   frame fit the desktop's usable area;
// - the letterbox: the stage drawn as large as the window's drawable area allows, shape kept,
//   centred, with bars on the two sides that are left over;
// - the full-screen shortcut (F11, Alt+Enter).
#include <cstdint>

namespace eng {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The room a window manager's frame takes around the drawable area, in pixels.
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The largest size of the shape of `requested` that is no larger than `requested` and fits in
// `usable` with `borders` around it (at least 1 x 1). A request that fits is kept as it is.
Size fitWindowSize(Size requested, Size usable, FrameBorders borders = {});

// Where a stage of `stage` pixels lands in a drawable area of `drawable` pixels: one scale for
// both axes, the image centred, offsets in whole pixels.
struct Letterbox {
  float scale = 1;
  float x = 0;
  float y = 0;
  float width = 0;  // the stage's drawn size in drawable pixels
  float height = 0;
  bool operator==(const Letterbox&) const = default;

  // Drawable pixels to stage pixels (points in the bars land outside the stage).
  float toStageX(float drawableX) const { return (drawableX - x) / scale; }
  float toStageY(float drawableY) const { return (drawableY - y) / scale; }
};
Letterbox letterbox(Size stage, Size drawable);

// Whether a key press (the application's key codes) asks to enter or leave full screen: F11,
// or Enter with Alt held.
bool isFullscreenShortcut(std::uint32_t keyCode, bool alt);

}  // namespace eng
