#pragma once
// The physical screen the game draws into, in pixels: the whole viewport. Set once at start-up
// (tests set it freely); toolkit nodes read it without having to be on the stage.
namespace pairora {

struct Viewport {
  static int width();
  static int height();
  static void set(int width, int height);
};

}  // namespace pairora
