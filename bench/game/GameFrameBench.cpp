// One frame of the game page at 1280 x 720 on SDL's software renderer, updated and drawn: a
// full board of 24 face-up cards during a fever (stars falling, the night sky flickering, the
// time gauge moving every frame, the score gauge running to new values), and an ordinary frame
// of play on the same board under the day sky; against the plain SDL scene the engine bench
// measures against too (bench/common/RawSdlScene.h) and against the floor of each frame
// (bench/common/FrameFloor.h), in the same process. The closing lines give every frame as a
// multiple of both, and the heap allocations of each kind of frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "bench/game/FullBoardScene.h"
#include "bench/game/GamePageStage.h"
#include "bench/game/MatchingPair.h"
#include "engine/app/Application.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Random.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace {

using namespace pairora;

eng::Application* g_app = nullptr;

template <class Done>
bool waitFor(Done done, int limit = 600) {
  return bench::waitFrames(*g_app, done, limit);
}

using bench::GameScene;

std::unique_ptr<GameScene> g_game;

std::unique_ptr<bench::RawScene> g_raw;
std::unique_ptr<bench::FrameFloor> g_floor;

void gameFrame() {
  g_game->keepGoing();
  g_app->advanceFrames(1);
  g_app->renderFrame();
}

void rawFrame() { g_raw->frame(); }

// Turns the fever on or off for the frames that follow, and lets the sky settle (the day sky's
// first uploads and copies).
void useFever(bool on) {
  g_game->fever = on;
  if (!on) waitFor([] { return !g_game->page->feverRunning(); });
  for (int i = 0; i < 30; ++i) gameFrame();
}

// The pixels under blended draws in the next game frame.
long gameCoverage() {
  g_app->painter().measureCoverage(true);
  gameFrame();
  const long cover = g_app->painter().frameStats().blendCoverage;
  g_app->painter().measureCoverage(false);
  return cover;
}

long g_feverCover = 0, g_playCover = 0, g_rawCover = 0;

// Fixed numbers of each frame kind, out of line so instruction counts (callgrind) can be read
// per kind: fever frames, ordinary frames, raw SDL frames.
[[gnu::noinline]] void profileFeverFrames(int n) {
  for (int i = 0; i < n; ++i) gameFrame();
}
[[gnu::noinline]] void profilePlayWarmUp() {
  g_game->fever = false;
  waitFor([] { return !g_game->page->feverRunning(); });
  for (int i = 0; i < 30; ++i) gameFrame();  // the day sky's first uploads and copies
}
[[gnu::noinline]] void profilePlayFrames(int n) {
  for (int i = 0; i < n; ++i) gameFrame();
  g_game->fever = true;
}
[[gnu::noinline]] void profileRawFrames(int n) {
  for (int i = 0; i < n; ++i) g_raw->frame();
}
// The floors of the three kinds.
[[gnu::noinline]] void profileFloors(int n) {
  for (long cover : {g_feverCover, g_playCover, g_rawCover})
    for (int i = 0; i < n; ++i) g_floor->frame(cover);
}

void BM_GameFeverFrame(benchmark::State& state) {
  for (auto _ : state) gameFrame();
  state.counters["stars"] = static_cast<double>(g_game->page->effectLayer()->numChildren());
}
BENCHMARK(BM_GameFeverFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame without the animated night sky, to show what the sky costs.
void BM_GameFeverFrameWithoutSky(benchmark::State& state) {
  const auto& sky = g_game->page->feverBackground();
  for (auto _ : state) {
    gameFrame();
    if (sky) sky->setVisible(false);
  }
  if (sky) sky->setVisible(true);
}
BENCHMARK(BM_GameFeverFrameWithoutSky)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An ordinary frame of play on the same full board, the day sky showing.
void BM_GamePlayFrame(benchmark::State& state) {
  g_game->fever = false;
  waitFor([] { return !g_game->page->feverRunning(); });
  for (auto _ : state) gameFrame();
  g_game->fever = true;
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSdlFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->frame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GameFeverFloor(benchmark::State& state) {
  for (auto _ : state) g_floor->frame(g_feverCover);
}
BENCHMARK(BM_GameFeverFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GamePlayFloor(benchmark::State& state) {
  for (auto _ : state) g_floor->frame(g_playCover);
}
BENCHMARK(BM_GamePlayFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RawSdlFloor(benchmark::State& state) {
  for (auto _ : state) g_floor->frame(g_rawCover);
}
BENCHMARK(BM_RawSdlFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  const auto started = bench::startHeadlessApp();
  if (!started) return 1;
  eng::Application& app = *started;
  g_app = &app;
  const auto clocks = bench::prepareGamePageStage(app);
  if (!clocks) return 1;

  g_game = std::make_unique<GameScene>();
  if (!g_game->build(app)) {
    std::fprintf(stderr, "could not reach a full board\n");
    return 1;
  }
  g_raw = std::make_unique<bench::RawScene>(eng::render::renderer());
  for (int i = 0; i < 60; ++i) gameFrame();  // first uploads and text drawing
  const int w = app.stage()->stageWidth(), h = app.stage()->stageHeight();
  g_floor = std::make_unique<bench::FrameFloor>(w, h);
  g_feverCover = gameCoverage();
  useFever(false);
  g_playCover = gameCoverage();
  useFever(true);
  g_rawCover = g_raw->blendCoverage(w, h);
  std::printf("renderer: %s, stage %dx%d, set %d, %zu cards, background %s\n",
              app.rendererDescription().c_str(), app.stage()->stageWidth(),
              app.stage()->stageHeight(), g_game->page->setNumber(),
              g_game->page->dealtCards().size(),
              g_game->page->feverBackground() ? "night sky" : "missing");
  std::printf("pixels under blended draws: fever %ld, ordinary %ld, raw SDL %ld, of %d\n",
              g_feverCover, g_playCover, g_rawCover, w * h);

  // --profile N [DIR]: N frames of each kind and nothing else (for callgrind); with DIR, the
  // last fever and ordinary frames are saved there as fever.png and ordinary.png.
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--profile") {
    const int n = std::max(1, std::atoi(argv[2]));
    const std::string shots = argc == 4 ? argv[3] : "";
    profileFeverFrames(n);
    if (!shots.empty()) app.saveScreenshot(shots + "/fever.png");
    profilePlayWarmUp();
    profilePlayFrames(n);
    if (!shots.empty()) app.saveScreenshot(shots + "/ordinary.png");
    profileRawFrames(n);
    profileFloors(n);
    g_raw.reset();
    g_game->page->close();
    g_game.reset();
    GameManager::current().setMe(nullptr);
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  bench::RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double raw = times.time("BM_RawSdlFrame");
  auto report = [&](const char* kind, const char* frame, const char* floor, const char* target) {
    const double t = times.time(frame), f = times.time(floor);
    if (t > 0 && f > 0 && raw > 0)
      std::printf("%s frame %.1f us (target %s) = %.3f x raw SDL, %.2f x its floor (%.1f us)\n",
                  kind, t, target, t / raw, t / f, f);
  };
  report("fever", "BM_GameFeverFrame", "BM_GameFeverFloor", "<= 1500");
  report("ordinary", "BM_GamePlayFrame", "BM_GamePlayFloor", "<= 2000");
  report("raw SDL", "BM_RawSdlFrame", "BM_RawSdlFloor", "none");

  // Each kind taken turn about with the raw SDL frame and with its floor, so that both see the
  // same machine load; then the heap allocations of a steady frame, the share of the window
  // that changed and was drawn again (the rest keeps the last frame's pixels), and the same
  // frame drawn whole every time against the same floor.
  auto interleaved = [&app](const char* kind, long cover) {
    const bench::Medians m = bench::interleavedMedians(600, gameFrame, rawFrame);
    const bench::Medians f =
        bench::interleavedMedians(600, gameFrame, [cover] { g_floor->frame(cover); });
    const double allocations = bench::allocationsPer(300, gameFrame);
    long redrawn = 0;
    for (int i = 0; i < 120; ++i) {
      gameFrame();
      for (const eng::PixelRect& r : app.painter().redrawn()) redrawn += r.area();
    }
    const double window = 120.0 * app.stage()->stageWidth() * app.stage()->stageHeight();
    app.painter().drawOnlyChanges(false);
    const bench::Medians whole =
        bench::interleavedMedians(600, gameFrame, [cover] { g_floor->frame(cover); });
    app.painter().drawOnlyChanges(true);
    std::printf(
        "interleaved, 600 frames each: game %s frame median %.1f us = %.3f x raw SDL (%.1f us), "
        "%.2f x its floor (%.1f us); %.2f heap allocations per frame; %.0f %% of the window "
        "drawn again per frame; drawn whole every frame %.1f us = %.2f x its floor\n",
        kind, m.first, m.first / m.second, m.second, f.first / f.second, f.second, allocations,
        100.0 * static_cast<double>(redrawn) / window, whole.first, whole.first / whole.second);
  };
  interleaved("fever", g_feverCover);
  // Within one fever (a fever starts all over every 3 s above, opening every card again).
  waitFor([] { return !g_game->page->feverRunning(); });
  for (int i = 0; i < 10; ++i) gameFrame();
  std::printf("steady fever frames (120 within one fever): %.2f heap allocations per frame\n",
              bench::allocationsPer(120, gameFrame));
  useFever(false);
  interleaved("ordinary", g_playCover);
  const bench::Medians r =
      bench::interleavedMedians(600, rawFrame, [] { g_floor->frame(g_rawCover); });
  std::printf("interleaved, 600 frames each: raw SDL frame median %.1f us = %.2f x its floor\n",
              r.first, r.first / r.second);
  if (const eng::SoftwareCopies* copies = eng::render::detail::softwareCopies())
    std::printf("scaled copies kept for the software renderer: %zu, %.1f MiB\n", copies->copies(),
                static_cast<double>(copies->bytes()) / (1 << 20));
  g_raw.reset();
  g_game->page->close();
  g_game.reset();
  GameManager::current().setMe(nullptr);
  benchmark::Shutdown();
  return 0;
}
