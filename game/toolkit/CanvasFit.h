#pragma once
// The design canvas of a layout drawn for a canvas at least `minHeight` units high.
//
// A screen's own canvas is 1280 units wide and as high as the screen's shape makes it (720 at
// 16:9, 960 at 4:3, about 549 at 21:9). Where that is high enough the layout uses it as it is.
// On a wider screen the layout gets a canvas `minHeight` units high and as wide as the screen's
// shape makes it (1600 x 720 at 20:9): the same layout, scaled down to the screen's height, its
// centre-anchored parts in the middle and its side-anchored parts at the screen's edges.
namespace pairora {

struct CanvasSize {
  int width = 0;
  int height = 0;
  bool operator==(const CanvasSize&) const = default;
};

CanvasSize canvasFor(int gameWidth, int gameHeight, int minHeight);

}  // namespace pairora
