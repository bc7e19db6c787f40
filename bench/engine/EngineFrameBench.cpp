// One frame at 1280 x 720 on SDL's software renderer: 300 images from one atlas, 50 text
// fields and 100 running tweens, updated and drawn by the engine, against a plain SDL loop that
// draws the same 300 atlas regions and 50 pre-rendered texts. Both run in the same process on
// the same renderer; the closing line gives the ratio engine / raw.
#include <SDL.h>
#include <SDL_ttf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextField.h"

namespace {

constexpr int kImages = 300;
constexpr int kTexts = 50;
constexpr int kTweens = 100;
constexpr int kCell = 48;     // atlas cell, pixels
constexpr int kAtlas = 1024;  // atlas side
constexpr int kPerRow = kAtlas / kCell;
const char* kFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

struct Placement {
  float x, y;
  int cell;
};

// Deterministic, spread over the screen.
std::vector<Placement> imagePlacements() {
  std::vector<Placement> out;
  for (int i = 0; i < kImages; ++i) {
    out.push_back({static_cast<float>((i * 97) % (1280 - kCell)), static_cast<float>((i * 53) % (720 - kCell)), i});
  }
  return out;
}

std::vector<Placement> textPlacements() {
  std::vector<Placement> out;
  for (int i = 0; i < kTexts; ++i) {
    out.push_back({static_cast<float>((i % 5) * 250 + 10), static_cast<float>((i / 5) * 70 + 15), i});
  }
  return out;
}

std::string textOf(int i) { return "점수 " + std::to_string(1000 + i * 37) + " Score"; }

// An atlas of distinct, partly transparent cells.
eng::Pixels atlasPixels() {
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

eng::Rect cellRect(int cell) {
  return eng::Rect(static_cast<float>((cell % kPerRow) * kCell), static_cast<float>((cell / kPerRow) * kCell), kCell, kCell);
}

struct EngineScene {
  eng::Application& app;
  std::vector<eng::ImagePtr> images;
  std::vector<eng::TweenPtr> tweens;

  explicit EngineScene(eng::Application& a) : app(a) {
    eng::fonts().addTrueType("kor", kFont);
    auto atlas = eng::Texture::fromPixels(atlasPixels(), "atlas");
    auto root = app.stage()->addChild(std::make_shared<eng::Sprite>());
    for (const Placement& p : imagePlacements()) {
      auto img = root->addChild(std::make_shared<eng::Image>(
          eng::Texture::fromTexture(atlas, cellRect(p.cell), std::nullopt, "cell_" + std::to_string(p.cell))));
      img->setPosition(p.x, p.y);
      images.push_back(img);
    }
    for (const Placement& p : textPlacements()) {
      auto t = root->addChild(std::make_shared<eng::TextField>(240, 40, textOf(p.cell), "kor", 24, 0xFFFFFF));
      t->setPosition(p.x, p.y);
    }
    // Tweens that run for the whole measurement: back and forth, forever.
    for (int i = 0; i < kTweens; ++i) {
      eng::Image* img = images[static_cast<std::size_t>(i)].get();
      auto tw = eng::tweens().to(img, 2.0);
      tw->prop([img] { return img->y(); }, [img](double v) { img->setY(static_cast<float>(v)); },
               std::fmod(static_cast<double>(img->y()) + 200.0, 720.0 - kCell))
          .repeat(-1)
          .yoyo(true);
      tweens.push_back(tw);
    }
  }
};

// A texture in the window surface's own format, the fastest path of the software renderer.
SDL_Texture* textureOf(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Surface* native = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, native);
  SDL_FreeSurface(native);
  return t;
}

struct RawScene {
  SDL_Renderer* renderer;
  SDL_Texture* atlas = nullptr;
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_FRect> textRects;

  explicit RawScene(SDL_Renderer* r) : renderer(r) {
    eng::Pixels p = atlasPixels();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.data.data(), kAtlas, kAtlas, 32, kAtlas * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    atlas = textureOf(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(kFont, 24);
    for (const Placement& pl : textPlacements()) {
      SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, textOf(pl.cell).c_str(), SDL_Color{255, 255, 255, 255});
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
      SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_SetSurfaceBlendMode(ts, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(ts, &ink, cut, nullptr);
      SDL_Texture* t = textureOf(r, cut);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      texts.push_back(t);
      // Where the engine's centred text lands in its 240 x 40 box.
      textRects.push_back({pl.x + (240 - ts->w) / 2.0f + static_cast<float>(ink.x), pl.y + (40 - ts->h) / 2.0f + static_cast<float>(ink.y),
                           static_cast<float>(ink.w), static_cast<float>(ink.h)});
      SDL_FreeSurface(cut);
      SDL_FreeSurface(ts);
    }
    TTF_CloseFont(font);
  }
  ~RawScene() {
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas);
    TTF_Quit();
  }

  // Kept out of line so profiles (callgrind) show the raw frame on its own.
  [[gnu::noinline]] void frame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Placement& p : imagePlacements()) {
      const eng::Rect c = cellRect(p.cell);
      const SDL_Rect src{static_cast<int>(c.x), static_cast<int>(c.y), kCell, kCell};
      const SDL_FRect dst{p.x, p.y, kCell, kCell};
      SDL_RenderCopyF(renderer, atlas, &src, &dst);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) SDL_RenderCopyF(renderer, texts[i], nullptr, &textRects[i]);
    SDL_RenderPresent(renderer);
  }
};

eng::Application* g_app = nullptr;
std::unique_ptr<EngineScene> g_engine;
std::unique_ptr<RawScene> g_raw;

void BM_EngineFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_app->advanceFrames(1);  // events, clocks, timers, tweens, enterFrame, network poll
    g_app->renderFrame();
  }
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSdlFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->frame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps the mean time of each benchmark for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // Names carry their settings ("BM_EngineFrame/min_time:2.000"); the family name is kept.
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Engine and raw frames taken turn about, so both see the same machine load; the medians of
// each are compared.
void interleaved(int pairs) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> engine, raw;
  for (int i = 0; i < pairs; ++i) {
    const auto t0 = Clock::now();
    g_app->advanceFrames(1);
    g_app->renderFrame();
    const auto t1 = Clock::now();
    g_raw->frame();
    const auto t2 = Clock::now();
    engine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    raw.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double e = median(engine), r = median(raw);
  std::printf("interleaved, %d frames each: engine median %.1f us, raw SDL median %.1f us, ratio %.3f (target <= 1.3)\n",
              pairs, e, r, e / r);
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  eng::AppOptions options;
  options.headless = true;
  eng::Application app(options);
  if (!app.ok()) {
    std::fprintf(stderr, "cannot start: %s\n", app.error().c_str());
    return 1;
  }
  std::printf("renderer: %s, stage %dx%d\n", app.rendererDescription().c_str(), app.stage()->stageWidth(),
              app.stage()->stageHeight());
  g_app = &app;
  g_engine = std::make_unique<EngineScene>(app);
  g_raw = std::make_unique<RawScene>(eng::render::renderer());
  app.advanceFrames(1);
  app.renderFrame();  // first upload of every texture and the first drawing of the texts

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engine = reporter.times["BM_EngineFrame"], raw = reporter.times["BM_RawSdlFrame"];
  if (engine > 0 && raw > 0) {
    std::printf("engine frame %.1f us, raw SDL frame %.1f us, ratio %.3f (target <= 1.3)\n", engine, raw,
                engine / raw);
  }
  interleaved(1000);
  g_raw.reset();
  g_engine.reset();
  benchmark::Shutdown();
  return 0;
}
