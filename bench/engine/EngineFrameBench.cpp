// One frame at 1280 x 720 on SDL's software renderer: 300 images from one atlas, 50 text
// fields and 100 running tweens, updated and drawn by the engine, against a plain SDL loop that
// draws the same 300 atlas regions and 50 pre-rendered texts. Both run in the same process on
// the same renderer; the closing line gives the ratio engine / raw.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RawSdlScene.h"
#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextField.h"

namespace {

using namespace bench;

constexpr int kTweens = 100;

struct EngineScene {
  eng::Application& app;
  std::vector<eng::ImagePtr> images;
  std::vector<eng::TweenPtr> tweens;

  explicit EngineScene(eng::Application& a) : app(a) {
    eng::fonts().addTrueType("kor", kFont);
    auto atlas = eng::Texture::fromPixels(atlasPixels(), "atlas");
    auto root = app.stage()->addChild(std::make_shared<eng::Sprite>());
    for (const Placement& p : imagePlacements()) {
      auto img = root->addChild(std::make_shared<eng::Image>(eng::Texture::fromTexture(
          atlas, cellRect(p.cell), std::nullopt, "cell_" + std::to_string(p.cell))));
      img->setPosition(p.x, p.y);
      images.push_back(img);
    }
    for (const Placement& p : textPlacements()) {
      auto t = root->addChild(
          std::make_shared<eng::TextField>(240, 40, textOf(p.cell), "kor", 24, 0xFFFFFF));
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

eng::Application* g_app = nullptr;
std::unique_ptr<EngineScene> g_engine;
std::unique_ptr<RawScene> g_raw;

// Fixed numbers of each frame kind, out of line so instruction counts (callgrind) can be read
// per kind: engine frames, raw SDL frames.
[[gnu::noinline]] void profileEngineFrames(int n) {
  for (int i = 0; i < n; ++i) {
    g_app->advanceFrames(1);
    g_app->renderFrame();
  }
}
[[gnu::noinline]] void profileRawFrames(int n) {
  for (int i = 0; i < n; ++i) g_raw->frame();
}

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
  const Medians m = interleavedMedians(
      pairs,
      [] {
        g_app->advanceFrames(1);
        g_app->renderFrame();
      },
      [] { g_raw->frame(); });
  std::printf(
      "interleaved, %d frames each: engine median %.1f us, raw SDL median %.1f us, ratio %.3f "
      "(target <= 1.3)\n",
      pairs, m.first, m.second, m.first / m.second);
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
  std::printf("renderer: %s, stage %dx%d\n", app.rendererDescription().c_str(),
              app.stage()->stageWidth(), app.stage()->stageHeight());
  g_app = &app;
  g_engine = std::make_unique<EngineScene>(app);
  g_raw = std::make_unique<RawScene>(eng::render::renderer());
  app.advanceFrames(1);
  app.renderFrame();  // first upload of every texture and the first drawing of the texts

  // --profile N: N frames of each kind and nothing else (for callgrind).
  if (argc == 3 && std::string(argv[1]) == "--profile") {
    const int n = std::max(1, std::atoi(argv[2]));
    profileEngineFrames(n);
    profileRawFrames(n);
    g_raw.reset();
    g_engine.reset();
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engine = reporter.times["BM_EngineFrame"], raw = reporter.times["BM_RawSdlFrame"];
  if (engine > 0 && raw > 0) {
    std::printf("engine frame %.1f us, raw SDL frame %.1f us, ratio %.3f (target <= 1.3)\n", engine,
                raw, engine / raw);
  }
  interleaved(1000);
  g_raw.reset();
  g_engine.reset();
  benchmark::Shutdown();
  return 0;
}
