#pragma once
// The busy scene of the frame benchmarks, 300 regions of one atlas and 50 texts at 1280 x 720,
// and the plain SDL loop that draws it: the yardstick the engine's and the game's frames are
// measured against, in the same process on the same renderer; and the interleaved timing of a
// frame against it.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"

namespace bench {

constexpr int kImages = 300;
constexpr int kTexts = 50;
constexpr int kCell = 48;     // atlas cell, pixels
constexpr int kAtlas = 1024;  // atlas side
constexpr int kPerRow = kAtlas / kCell;
inline const char* const kFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

struct Placement {
  float x, y;
  int cell;
};

// Deterministic, spread over the screen.
inline std::vector<Placement> imagePlacements() {
  std::vector<Placement> out;
  for (int i = 0; i < kImages; ++i) {
    out.push_back({static_cast<float>((i * 97) % (1280 - kCell)),
                   static_cast<float>((i * 53) % (720 - kCell)), i});
  }
  return out;
}

inline std::vector<Placement> textPlacements() {
  std::vector<Placement> out;
  for (int i = 0; i < kTexts; ++i) {
    out.push_back(
        {static_cast<float>((i % 5) * 250 + 10), static_cast<float>((i / 5) * 70 + 15), i});
  }
  return out;
}

inline std::string textOf(int i) { return "점수 " + std::to_string(1000 + i * 37) + " Score"; }

// An atlas of distinct, partly transparent cells.
inline eng::Pixels atlasPixels() {
  eng::Pixels p(kAtlas, kAtlas);
  for (int y = 0; y < kAtlas; ++y) {
    for (int x = 0; x < kAtlas; ++x) {
      const int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
      const bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
      const std::uint32_t c = static_cast<std::uint32_t>((x / kCell) * 40 + 30) << 24 |
                              static_cast<std::uint32_t>((y / kCell) * 12 + 40) << 16 | 0x8000u;
      p.set(x, y, inside ? (c | 0xFF) : (c | 0x40));
    }
  }
  return p;
}

inline eng::Rect cellRect(int cell) {
  return eng::Rect(static_cast<float>((cell % kPerRow) * kCell),
                   static_cast<float>((cell / kPerRow) * kCell), kCell, kCell);
}

// The median of a run of frame times.
inline double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Medians {
  double first, second;  // microseconds
};

// `pairs` frames of each kind taken turn about, so both see the same machine load.
template <class First, class Second>
Medians interleavedMedians(int pairs, First&& first, Second&& second) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> a, b;
  for (int i = 0; i < pairs; ++i) {
    const auto t0 = Clock::now();
    first();
    const auto t1 = Clock::now();
    second();
    const auto t2 = Clock::now();
    a.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    b.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  return {median(std::move(a)), median(std::move(b))};
}

// The scene drawn by plain SDL calls: pictures uploaded once, in the fastest form for SDL's
// software renderer.
class RawScene {
 public:
  explicit RawScene(SDL_Renderer* r) : renderer_(r), images_(imagePlacements()) {
    eng::Pixels p = atlasPixels();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.data.data(), kAtlas, kAtlas, 32,
                                                        kAtlas * 4, SDL_PIXELFORMAT_RGBA32);
    atlas_ = textureOf(s);
    SDL_FreeSurface(s);
    TTF_Init();
    if (TTF_Font* font = TTF_OpenFont(kFont, 24)) {
      addTexts(font);
      TTF_CloseFont(font);
    }
  }
  RawScene(const RawScene&) = delete;
  RawScene& operator=(const RawScene&) = delete;
  ~RawScene() {
    for (SDL_Texture* t : texts_) SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas_);
    TTF_Quit();
  }

  // Kept out of line so profiles (callgrind) show the raw frame on its own.
  [[gnu::noinline]] void frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Placement& p : images_) {
      const eng::Rect c = cellRect(p.cell);
      const SDL_Rect src{static_cast<int>(c.x), static_cast<int>(c.y), kCell, kCell};
      const SDL_FRect dst{p.x, p.y, kCell, kCell};
      SDL_RenderCopyF(renderer_, atlas_, &src, &dst);
    }
    for (std::size_t i = 0; i < texts_.size(); ++i)
      SDL_RenderCopyF(renderer_, texts_[i], nullptr, &textRects_[i]);
    SDL_RenderPresent(renderer_);
  }

  // The pixels of a w x h window under at least one of its (blended) pictures.
  long blendCoverage(int w, int h) const {
    std::vector<std::uint8_t> under(std::size_t(w) * std::size_t(h), 0);
    long n = 0;
    auto cover = [&](float fx, float fy, float fw, float fh) {
      const int x0 = std::max(0, static_cast<int>(fx)), y0 = std::max(0, static_cast<int>(fy));
      const int x1 = std::min(w, static_cast<int>(fx + fw)),
                y1 = std::min(h, static_cast<int>(fy + fh));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          std::uint8_t& u = under[std::size_t(y) * std::size_t(w) + std::size_t(x)];
          n += 1 - u;
          u = 1;
        }
    };
    for (const Placement& p : images_) cover(p.x, p.y, kCell, kCell);
    for (const SDL_FRect& r : textRects_) cover(r.x, r.y, r.w, r.h);
    return n;
  }

 private:
  // Each text rendered once by SDL_ttf.
  void addTexts(TTF_Font* font) {
    for (const Placement& pl : textPlacements()) {
      SDL_Surface* rendered =
          TTF_RenderUTF8_Blended(font, textOf(pl.cell).c_str(), SDL_Color{255, 255, 255, 255});
      SDL_Surface* ts = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(rendered);
      // Cut to the inked pixels, as the engine keeps them, so both loops blend the same area.
      int x0 = ts->w, y0 = ts->h, x1 = -1, y1 = -1;
      for (int y = 0; y < ts->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(ts->pixels) + y * ts->pitch;
        for (int x = 0; x < ts->w; ++x) {
          if (row[x * 4 + 3] == 0) continue;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
      const SDL_Rect ink{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
      SDL_Surface* cut =
          SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_SetSurfaceBlendMode(ts, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(ts, &ink, cut, nullptr);
      texts_.push_back(textureOf(cut));
      // Where the engine's centred text lands in its 240 x 40 box.
      textRects_.push_back({pl.x + (240 - ts->w) / 2.0f + static_cast<float>(ink.x),
                            pl.y + (40 - ts->h) / 2.0f + static_cast<float>(ink.y),
                            static_cast<float>(ink.w), static_cast<float>(ink.h)});
      SDL_FreeSurface(cut);
      SDL_FreeSurface(ts);
    }
  }

  // A blended texture in the window surface's own format, the fastest path of the software
  // renderer.
  SDL_Texture* textureOf(SDL_Surface* s) {
    SDL_Surface* native = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, native);
    SDL_FreeSurface(native);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  SDL_Renderer* renderer_;
  std::vector<Placement> images_;
  SDL_Texture* atlas_ = nullptr;
  std::vector<SDL_Texture*> texts_;
  std::vector<SDL_FRect> textRects_;
};

}  // namespace bench
