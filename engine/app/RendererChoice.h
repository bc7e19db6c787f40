#pragma once
// Which SDL renderer the window gets.
//
// Automatic: SDL's accelerated renderer, unless its OpenGL runs on a software rasteriser (a
// machine without a GPU: Mesa's llvmpipe and the like), where SDL's own software renderer draws
// the same frames for a fraction of the CPU; then the software renderer (and with it the
// software frame rate the game picks from rendererDescription()). Software or Gpu force that
// kind; Gpu still ends with the software renderer when no accelerated one can be made. An
// SDL_RENDER_DRIVER of the environment names the driver itself and is left to SDL.
//
// The software renderer presents its frames to the window without OpenGL (SDL would otherwise
// show a window surface through an OpenGL texture, which on a software rasteriser costs far
// more than drawing the frame), and finding out what OpenGL runs on happens in a child process
// where it can, so that a process that ends up with the software renderer never loads OpenGL.
#include <string>
#include <string_view>

#include "engine/app/AppOptions.h"

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

// Settles Automatic before SDL starts its video: Software where OpenGL runs on the CPU (or does
// not answer), Gpu where it has a GPU or SDL's accelerated renderer is not OpenGL. Automatic
// stays when the question cannot be asked apart (a process with threads already running);
// createRenderer then asks in this process. The other choices come back as they are.
RendererChoice settleRendererChoice(RendererChoice choice);

// The window's renderer (null with SDL's error set when none can be made).
SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice);

// GL_RENDERER of the OpenGL the video driver offers (tried on a hidden window of its own);
// empty when it offers none. Loads OpenGL into this process.
std::string openGlRenderer();

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool softwareRasteriser(std::string_view glRenderer);

}  // namespace eng
