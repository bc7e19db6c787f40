#include "game/toolkit/Viewport.h"

namespace pairora {

namespace {
int viewportWidth = 1280;
int viewportHeight = 720;
}  // namespace

int Viewport::width() { return viewportWidth; }
int Viewport::height() { return viewportHeight; }
void Viewport::set(int width, int height) {
  viewportWidth = width;
  viewportHeight = height;
}

}  // namespace pairora
