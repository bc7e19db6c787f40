// The floor of an idle window: at the given frame rate, one full-window opaque picture copied
// by SDL's software renderer and presented, as the game's window does with nothing moving, and
// nothing else (bench/app/idle.sh measures its CPU beside the game's).
//
//   idle_window_floor [--fps N] [--seconds S] [--size WxH]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  double fps = 30, seconds = 3600;
  int w = 1280, h = 720;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--fps") == 0) fps = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &w, &h) != 2)
      return 2;
  }
  if (!(fps > 0) || w <= 0 || h <= 0) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_window_floor: %s\n", SDL_GetError());
    return 2;
  }
  // As the game's software renderer presents: the window's pixels, without OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("idle floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STATIC, w, h)
                                  : nullptr;
  if (!picture) {
    std::fprintf(stderr, "idle_window_floor: %s\n", SDL_GetError());
    return 2;
  }
  std::vector<Uint32> pixels(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | Uint32(i * 2654435761u);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);

  const double freq = double(SDL_GetPerformanceFrequency());
  auto now = [freq] { return double(SDL_GetPerformanceCounter()) / freq; };
  const double start = now(), period = 1.0 / fps;
  double due = start;
  bool quit = false;
  while (!quit && now() - start < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // The game's pacing: a steady grid of the frame rate.
    due += period;
    const double t = now();
    if (due < t - period) due = t;
    if (due > t) SDL_Delay(Uint32((due - t) * 1000.0));
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
