// The frames of the game page drawn on SDL's software renderer, on the CPU: the fever frame and
// the ordinary frame of play on a full board (bench/game/FullBoardScene.h), headless at
// 1280 x 720. The same program is built for the desktop and as a web page (scripts/web/bench.sh
// runs both on this machine and gives the page's frames as multiples of the desktop's). Prints
// one line: "frames: {json}" with the mean and median milliseconds of each kind.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/common/HeadlessApp.h"
#include "bench/game/FullBoardScene.h"
#include "bench/game/GamePageStage.h"
#include "game/manager/GameManager.h"

namespace {

constexpr int kFrames = 600;

// Milliseconds of each of `n` frames.
template <class Frame>
std::vector<double> timeFrames(int n, Frame frame) {
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return ms;
}

nlohmann::json summary(std::vector<double> ms) {
  double total = 0;
  for (double t : ms) total += t;
  std::sort(ms.begin(), ms.end());
  return {{"frames", ms.size()},
          {"mean_ms", total / static_cast<double>(ms.size())},
          {"median_ms", ms[ms.size() / 2]}};
}

}  // namespace

int main() {
  const auto app = bench::startHeadlessApp();
  if (!app) return 1;
  const auto clocks = bench::prepareGamePageStage(*app);
  if (!clocks) return 1;
  bench::GameScene scene;
  if (!scene.build(*app)) {
    std::fprintf(stderr, "could not reach a full board\n");
    return 1;
  }
  auto frame = [&] {
    scene.keepGoing();
    app->advanceFrames(1);
    app->renderFrame();
  };
  for (int i = 0; i < 60; ++i) frame();  // first uploads and text drawing
  const nlohmann::json fever = summary(timeFrames(kFrames, frame));
  scene.fever = false;
  bench::waitFrames(*app, [&] { return !scene.page->feverRunning(); });
  for (int i = 0; i < 30; ++i) frame();  // the day sky's first uploads and copies
  const nlohmann::json ordinary = summary(timeFrames(kFrames, frame));
  const nlohmann::json out = {{"renderer", app->rendererDescription()},
                              {"stage", std::to_string(app->stage()->stageWidth()) + "x" +
                                            std::to_string(app->stage()->stageHeight())},
                              {"fever", fever},
                              {"ordinary", ordinary}};
  std::printf("frames: %s\n", out.dump().c_str());
  std::fflush(stdout);
  scene.page->close();
  pairora::GameManager::current().setMe(nullptr);
  return 0;
}
