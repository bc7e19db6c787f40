// One frame at 1280 x 720 on SDL's software renderer: 300 images from one atlas, 50 text
// fields and 100 running tweens, updated and drawn by the engine, against a plain SDL loop that
// draws the same 300 atlas regions and 50 pre-rendered texts, and against the floor of each
// (bench/common/FrameFloor.h). All run in the same process on the same renderer; the closing
// lines give each frame as a multiple of the plain SDL frame and of its floor, and the heap
// allocations of a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/AllocationCount.h"
#include "bench/common/FrameFloor.h"
#include "bench/common/HeadlessApp.h"
#include "bench/common/RawSdlScene.h"
#include "bench/common/RunTimes.h"
#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/Painter.h"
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
std::unique_ptr<FrameFloor> g_floor;
long g_engineCover = 0, g_rawCover = 0;  // pixels under blended draws

void engineFrame() {
  g_app->advanceFrames(1);  // events, clocks, timers, tweens, enterFrame, network poll
  g_app->renderFrame();
}

// Fixed numbers of each frame kind, out of line so instruction counts (callgrind) can be read
// per kind: engine frames, raw SDL frames, and the floor of each.
[[gnu::noinline]] void profileEngineFrames(int n) {
  for (int i = 0; i < n; ++i) engineFrame();
}
[[gnu::noinline]] void profileRawFrames(int n) {
  for (int i = 0; i < n; ++i) g_raw->frame();
}
[[gnu::noinline]] void profileEngineFloor(int n) {
  for (int i = 0; i < n; ++i) g_floor->frame(g_engineCover);
}
[[gnu::noinline]] void profileRawFloor(int n) {
  for (int i = 0; i < n; ++i) g_floor->frame(g_rawCover);
}

void BM_EngineFrame(benchmark::State& state) {
  for (auto _ : state) engineFrame();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSdlFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->frame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_EngineFloor(benchmark::State& state) {
  for (auto _ : state) g_floor->frame(g_engineCover);
}
BENCHMARK(BM_EngineFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RawSdlFloor(benchmark::State& state) {
  for (auto _ : state) g_floor->frame(g_rawCover);
}
BENCHMARK(BM_RawSdlFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Engine and raw frames taken turn about, so both see the same machine load; the medians of
// each are compared, and each with its floor taken turn about in the same way.
void interleaved(int pairs) {
  const Medians m = interleavedMedians(pairs, engineFrame, [] { g_raw->frame(); });
  const Medians e = interleavedMedians(pairs, engineFrame, [] { g_floor->frame(g_engineCover); });
  const Medians r = interleavedMedians(
      pairs, [] { g_raw->frame(); }, [] { g_floor->frame(g_rawCover); });
  std::printf(
      "interleaved, %d frames each: engine median %.1f us = %.3f x raw SDL (%.1f us), %.2f x its "
      "floor (%.1f us); raw SDL %.2f x its floor (%.1f us)\n",
      pairs, m.first, m.first / m.second, m.second, e.first / e.second, e.second,
      r.first / r.second, r.second);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = bench::startHeadlessApp();
  if (!started) return 1;
  eng::Application& app = *started;
  std::printf("renderer: %s, stage %dx%d\n", app.rendererDescription().c_str(),
              app.stage()->stageWidth(), app.stage()->stageHeight());
  g_app = &app;
  g_engine = std::make_unique<EngineScene>(app);
  g_raw = std::make_unique<RawScene>(eng::render::renderer());
  app.advanceFrames(1);
  app.renderFrame();  // first upload of every texture and the first drawing of the texts
  const int w = app.stage()->stageWidth(), h = app.stage()->stageHeight();
  g_floor = std::make_unique<FrameFloor>(w, h);
  app.painter().measureCoverage(true);
  engineFrame();
  g_engineCover = app.painter().frameStats().blendCoverage;
  app.painter().measureCoverage(false);
  g_rawCover = g_raw->blendCoverage(w, h);
  std::printf("pixels under blended draws: engine %ld, raw SDL %ld, of %d\n", g_engineCover,
              g_rawCover, w * h);

  // --profile N: N frames of each kind and nothing else (for callgrind).
  if (argc == 3 && std::string(argv[1]) == "--profile") {
    const int n = std::max(1, std::atoi(argv[2]));
    profileEngineFrames(n);
    profileRawFrames(n);
    profileEngineFloor(n);
    profileRawFloor(n);
    g_raw.reset();
    g_engine.reset();
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double engine = times.time("BM_EngineFrame"), raw = times.time("BM_RawSdlFrame");
  const double engineFloor = times.time("BM_EngineFloor"), rawFloor = times.time("BM_RawSdlFloor");
  if (engine > 0 && raw > 0 && engineFloor > 0 && rawFloor > 0) {
    std::printf(
        "engine frame %.1f us = %.3f x raw SDL (%.1f us), %.2f x its floor (%.1f us); raw SDL "
        "%.2f x its floor (%.1f us)\n",
        engine, engine / raw, raw, engine / engineFloor, engineFloor, raw / rawFloor, rawFloor);
  }
  interleaved(1000);
  std::printf("heap allocations per frame: engine %.2f, raw SDL %.2f\n",
              allocationsPer(600, engineFrame), allocationsPer(600, [] { g_raw->frame(); }));
  g_raw.reset();
  g_engine.reset();
  benchmark::Shutdown();
  return 0;
}
