// One frame of the ready page at 1280 x 720 on SDL's software renderer, updated and drawn: a
// ranking of 50 friends scrolling up and down (each row with its picture, medal or number, name,
// score and heart button, rows out of view hidden), the hearts panel counting down on the game
// clock (which runs with the frames, as when a player is signed in: a tick each second, the
// waits of the rows in view and the hearts' countdown redrawn), the character's idle animation
// and the lobby's sky; against the plain SDL scene the engine bench measures against too
// (bench/common/RawSdlScene.h), in the same process. The target is the game page's fever frame
// (bench/game/GameFrameBench.cpp). A second measure moves the clock a whole second every frame,
// the worst case of the countdowns' redrawing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/common/AllocationCount.h"
#include "bench/common/HeadlessApp.h"
#include "bench/common/RawSdlScene.h"
#include "bench/game/GamePageStage.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/Pixels.h"
#include "engine/render/RenderDevice.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/Settings.h"
#include "game/core/manager/Ticker.h"
#include "game/data/GameInfo.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/page/ReadyPage.h"

namespace {

using namespace pairora;

constexpr int kFriends = 50;
constexpr float kScrollStep = 14;  // units per frame, up then down

eng::Application* g_app = nullptr;

void frames(int n) { g_app->advanceFrames(n); }

template <class Done>
bool waitFor(Done done, int limit = 600) {
  for (int i = 0; i < limit && !done(); ++i) frames(1);
  return done();
}

// A profile picture like the Graph's: a 50 x 50 square.
eng::TexturePtr pictureOf(int i) {
  eng::Pixels pixels(50, 50);
  const auto shade = static_cast<std::uint32_t>(40 + i * 4);
  pixels.fill(shade << 24 | 0x78u << 16 | (200u - static_cast<std::uint32_t>(i) * 3) << 8 | 0xFFu);
  return eng::Texture::fromPixels(std::move(pixels), "profile" + std::to_string(i));
}

struct ReadyScene {
  std::shared_ptr<ReadyPage> page;
  std::shared_ptr<FacebookMe> me;
  float direction = -1;
  double clockStep = 1.0 / 60;  // game-clock seconds per frame

  bool build() {
    GameInfo::make();
    Settings settings = Settings::current();
    settings.graph_url = "http://graph.invalid";
    Settings::install(settings);
    Ticker::current().setInitialTime(1700000000);
    me = FacebookMe::makeFirstRun("bench");
    me->set_user_id("u-bench");
    me->set_heart(2);
    me->set_heart_regen_starts_at(1700000000 - 10);
    me->setCoin(123456);
    me->set_exp(2500);
    page = std::make_shared<ReadyPage>(1280, 720, 1280, 720);
    for (int i = 0; i < kFriends; ++i) {
      const std::string id = i == 7 ? "u-bench" : "friend" + std::to_string(i);
      auto row = std::make_shared<FacebookGameFriend>(id, 0, 0, "Friend " + std::to_string(i),
                                                      false, 0, 100000 - i * 1700);
      row->setId("rec" + std::to_string(i));
      row->set_public_data(nlohmann::json{{"characterID", 1 + i % 5}});
      if (i % 3 == 0) row->recordMessageSent(1700000000 - 60);
      me->appFriendIndex.add(row);
      page->pictures().keep(row->profile_image_url(), pictureOf(i));
    }
    LobbyServices services;
    services.player = [this] { return me; };
    services.animationClock = &GameManager::current().animationClock();
    page->setServices(std::move(services), nullptr);
    bool loaded = false;
    page->load([&loaded] { loaded = true; });
    if (!waitFor([&] { return loaded; })) return false;
    g_app->stage()->addChild(page);
    frames(60);
    const auto& ranking = page->panelStack()->rankingPanel();
    return ranking->rows().size() == kFriends && page->characterPanel()->animation();
  }

  void keepGoing() {
    const auto& scroller = page->panelStack()->rankingPanel()->scroller();
    const auto& content = scroller->content();
    const float lowest = scroller->viewPort().height - content->height();
    float y = content->y() + direction * kScrollStep;
    if (y < lowest || y > 0) {
      direction = -direction;
      y = std::clamp(y, lowest, 0.0f);
    }
    content->setY(y);
    scroller->hideOutSymbols();
    Ticker& ticker = Ticker::current();
    ticker.setElapsedTime(ticker.elapsedTime() + clockStep);
  }
};

std::unique_ptr<ReadyScene> g_ready;
std::unique_ptr<bench::RawScene> g_raw;

void readyFrame() {
  g_ready->keepGoing();
  g_app->advanceFrames(1);
  g_app->renderFrame();
}

void BM_ReadyPageFrame(benchmark::State& state) {
  for (auto _ : state) readyFrame();
  int shown = 0;
  for (const auto& row : g_ready->page->panelStack()->rankingPanel()->rows())
    shown += row->visible();
  state.counters["rowsShown"] = shown;
}
BENCHMARK(BM_ReadyPageFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same with a tick every frame: every countdown in view redrawn each frame.
void BM_ReadyPageFrameTickingEveryFrame(benchmark::State& state) {
  g_ready->clockStep = 1;
  for (auto _ : state) readyFrame();
  g_ready->clockStep = 1.0 / 60;
}
BENCHMARK(BM_ReadyPageFrameTickingEveryFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSdlFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->frame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  const auto started = bench::startHeadlessApp();
  if (!started) return 1;
  eng::Application& app = *started;
  g_app = &app;
  const auto clocks = bench::prepareGamePageStage(app);
  if (!clocks) return 1;

  g_ready = std::make_unique<ReadyScene>();
  if (!g_ready->build()) {
    std::fprintf(stderr, "could not build the ready page with its ranking\n");
    return 1;
  }
  g_raw = std::make_unique<bench::RawScene>(eng::render::renderer());
  for (int i = 0; i < 120; ++i) readyFrame();  // first uploads and text drawing, a whole sweep
  std::printf("renderer: %s, stage %dx%d, ranking of %zu rows\n", app.rendererDescription().c_str(),
              app.stage()->stageWidth(), app.stage()->stageHeight(),
              g_ready->page->panelStack()->rankingPanel()->rows().size());
  if (argc == 3 && std::string(argv[1]) == "--shot") {
    app.saveScreenshot(argv[2]);
    return 0;
  }
  // --profile N: N frames and nothing else (for perf or callgrind).
  if (argc == 3 && std::string(argv[1]) == "--profile") {
    for (int i = 0, n = std::max(1, std::atoi(argv[2])); i < n; ++i) readyFrame();
    g_raw.reset();
    g_ready->page->close();
    g_ready.reset();
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const bench::Medians m = bench::interleavedMedians(600, readyFrame, [] { g_raw->frame(); });
  std::printf(
      "interleaved, 600 frames each: ready page frame median %.1f us (target: at most the game "
      "page's fever frame), raw SDL median %.1f us; %.2f heap allocations per frame (target 0)\n",
      m.first, m.second, bench::allocationsPer(300, readyFrame));
  g_raw.reset();
  g_ready->page->close();
  g_ready.reset();
  benchmark::Shutdown();
  return 0;
}
