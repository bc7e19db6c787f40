#include "game/toolkit/CanvasFit.h"

namespace pairora {

CanvasSize canvasFor(int gameWidth, int gameHeight, int minHeight) {
  if (gameHeight >= minHeight || gameHeight <= 0 || gameWidth <= 0) return {gameWidth, gameHeight};
  // Rounded to the nearest unit, so one unit stays as close to the same size on both axes.
  const long long width = (2LL * gameWidth * minHeight + gameHeight) / (2LL * gameHeight);
  return {static_cast<int>(width), minHeight};
}

}  // namespace pairora
