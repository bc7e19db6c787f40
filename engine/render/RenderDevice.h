#pragma once
// The SDL renderer that textures live on.
//
// The platform attaches its window's renderer after creating it and detaches it before
// destroying it. Until one is attached (tests, tools), an offscreen software renderer is made on
// first need, so render textures and filters work without a window. Switching renderers moves
// every texture over: plain textures are uploaded again from their pixels on their next draw,
// render textures keep their content (it is read back first).
struct SDL_Renderer;

namespace eng::render {

void attach(SDL_Renderer* renderer);
void detach();
// The attached renderer, or the offscreen one (made now if needed). Null only when SDL cannot
// make any renderer (a warning is logged).
SDL_Renderer* renderer();
bool attached();
// The renderer's driver name ("software", "opengl", ...); empty without one.
const char* driverName();

}  // namespace eng::render
