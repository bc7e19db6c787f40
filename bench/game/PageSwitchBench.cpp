// Page switches of the real game at 1280 x 720 on SDL's software renderer: the ready page to the
// game page and back, as the screen manager opens them, each frame updated and drawn. For every
// switch: the work of the frame that opens the page (the longest frame from the call to the
// page showing: loading completes, the page builds and draws for the first time) and of the
// whole switch; the process's memory after each switch and at its peak. The first switch to
// each page loads what no earlier opening kept; the later ones show what openings cost once
// the game has run.
//
//   page_switch_bench [SWITCHES]          timings and memory (default 20 switches each way)
//   page_switch_bench --profile N         N switches each way after a first one, for callgrind:
//                                         openGame / openReady hold one switch each
//   page_switch_bench --memory-run        the memory of a whole session: the title page, a game
//                                         played for 60 s, then 50 switches between the ready
//                                         and the game page (every frame drawn, as in a window)
//   page_switch_bench --memory-run --window   the same in a real window (--renderer auto) on
//                                         the display of $DISPLAY (bench/game/memory.sh runs
//                                         both under Xvfb)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/HeadlessApp.h"
#include "bench/common/RawSdlScene.h"
#include "bench/game/MatchingPair.h"
#include "engine/app/Application.h"
#include "engine/asset/PictureCache.h"
#include "engine/core/Random.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/SoftwareCopies.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/Main.h"
#include "game/manager/UIManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/symbol/CardSymbol.h"

namespace {

using namespace pairora;
using Clock = std::chrono::steady_clock;

eng::Application* g_app = nullptr;

double frame() {
  const auto t0 = Clock::now();
  if (g_app->headless()) {
    g_app->advanceFrames(1);
    g_app->renderFrame();
  } else {
    g_app->runFrames(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return 0;
}

// What the picture cache and the software renderer's scaled copies hold now.
std::string keptNow() {
  const auto& cache = eng::asset::PictureCache::shared();
  const eng::SoftwareCopies* copies = eng::render::detail::softwareCopies();
  char line[200];
  std::snprintf(line, sizeof line,
                "pictures %.1f MiB (%.1f MiB nobody holds), scaled copies %.1f MiB",
                mib(cache.bytes()), mib(cache.idleBytes()), mib(copies ? copies->bytes() : 0));
  return line;
}

struct Switch {
  double longest = 0, total = 0;  // milliseconds
  int frames = 0;
  bool shown = false;
};

// Opens `page` and runs frames until it shows (at most 10 s of frames).
Switch open(const std::shared_ptr<Page>& page) {
  Switch s;
  UIManager::current().openPage(page);
  for (; s.frames < 600 && UIManager::current().currentPage() != page; ++s.frames) {
    const double t = frame();
    s.longest = std::max(s.longest, t);
    s.total += t;
  }
  s.shown = UIManager::current().currentPage() == page;
  return s;
}

// Out of line so that instruction counts (callgrind) can be read per kind of switch.
[[gnu::noinline]] Switch openGame() { return open(UIManager::current().gamePage()); }
[[gnu::noinline]] Switch openReady() { return open(UIManager::current().readyPage()); }

// A few frames on the page once it shows (its first animations, the game's ready count).
void settle() {
  for (int i = 0; i < 30; ++i) frame();
}

// Plays the game page for `seconds`: a matching pair every tenth frame while cards can be
// turned.
void play(double seconds) {
  const auto& page = UIManager::current().gamePage();
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    if (f % 10 == 0) bench::turnMatchingPair(*page);
    frame();
  }
}

int memoryRun() {
  const auto& ui = UIManager::current();
  auto stage = [](const char* where) {
    std::printf("memory run, %s: %.1f MiB (peak so far %.1f MiB); %s\n", where, statusMiB("VmRSS"),
                statusMiB("VmHWM"), keptNow().c_str());
  };
  const Switch title = open(ui.titlePage());
  for (int i = 0; i < 180; ++i) frame();
  stage("title page");
  if (!title.shown || !open(ui.readyPage()).shown) return 1;
  settle();
  stage("ready page");
  if (!openGame().shown) return 1;
  play(60);
  stage("after a game of 60 s");
  if (!openReady().shown) return 1;
  settle();
  stage("back at the ready page");
  const double afterFirst = statusMiB("VmRSS");
  double highest = afterFirst;
  for (int i = 0; i < 50; ++i) {
    if (!openGame().shown) return 1;
    play(2);
    if (i == 49) stage("the last game page");
    if (!openReady().shown) return 1;
    settle();
    highest = std::max(highest, statusMiB("VmRSS"));
  }
  stage("50 switches later");
  const double last = statusMiB("VmRSS");
  std::printf(
      "memory run (%s): %+.1f MiB over 50 switches (at most %.1f MiB between), peak %.1f MiB "
      "(target <= 150)\n",
      g_app->headless() ? "headless" : "in a window", last - afterFirst, highest,
      statusMiB("VmHWM"));
  return 0;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  return bench::median(std::move(v));
}

}  // namespace

// The application in a real window: the renderer the game would pick (--renderer auto).
std::unique_ptr<eng::Application> startWindowedApp() {
  eng::AppOptions options;
  auto app = std::make_unique<eng::Application>(options);
  if (!app->ok()) {
    std::fprintf(stderr, "cannot start: %s\n", app->error().c_str());
    return nullptr;
  }
  return app;
}

int main(int argc, char** argv) {
  const bool windowed = argc == 3 && std::string(argv[2]) == "--window";
  if (windowed) --argc;
  const auto started = windowed ? startWindowedApp() : bench::startHeadlessApp();
  if (!started) return 1;
  eng::Application& app = *started;
  g_app = &app;
  eng::Random::app().seed(7);
  Viewport::set(app.stage()->stageWidth(), app.stage()->stageHeight());
  const bool memory = argc == 2 && std::string(argv[1]) == "--memory-run";
  UIManager::current().setStartPage("ready");
  GameManager::current().setMe(FacebookMe::makeFirstRun("bench"));
  app.stage()->addChild(std::make_shared<Main>());
  const auto& ui = UIManager::current();
  for (int i = 0; i < 600 && (!ui.started() || ui.currentPage() != ui.readyPage()); ++i) frame();
  if (ui.currentPage() != ui.readyPage()) {
    std::fprintf(stderr, "the ready page never opened\n");
    return 1;
  }
  settle();
  std::printf("renderer: %s, stage %dx%d; memory at the ready page %.1f MiB\n",
              app.rendererDescription().c_str(), app.stage()->stageWidth(),
              app.stage()->stageHeight(), statusMiB("VmRSS"));

  if (memory) {
    const int code = memoryRun();
    GameManager::current().setMe(nullptr);
    UIManager::current().reset();
    return code;
  }
  const bool profile = argc == 3 && std::string(argv[1]) == "--profile";
  const int switches = profile ? std::max(1, std::atoi(argv[2]))
                               : (argc == 2 ? std::max(1, std::atoi(argv[1])) : 20);
  if (profile) {
    // The first openings, outside the profiled functions: nothing kept yet.
    open(UIManager::current().gamePage());
    settle();
    open(UIManager::current().readyPage());
    settle();
  }
  std::vector<double> toGame, toReady, toGameAll, toReadyAll;
  double afterFirst = 0;
  for (int i = 0; i < switches + (profile ? 0 : 1); ++i) {
    const Switch g = openGame();
    settle();
    const Switch r = openReady();
    settle();
    if (!g.shown || !r.shown) {
      std::fprintf(stderr, "a page did not open (switch %d)\n", i);
      return 1;
    }
    const double rss = statusMiB("VmRSS");
    if (i == 0 && !profile) {
      afterFirst = rss;
      std::printf(
          "first switch: to the game page %.1f ms on its longest frame (%.1f ms in %d frames), "
          "back to the ready page %.1f ms (%.1f ms in %d frames); memory %.1f MiB\n",
          g.longest, g.total, g.frames, r.longest, r.total, r.frames, rss);
      continue;
    }
    toGame.push_back(g.longest), toGameAll.push_back(g.total);
    toReady.push_back(r.longest), toReadyAll.push_back(r.total);
  }
  if (!profile) {
    const double rss = statusMiB("VmRSS");
    std::printf(
        "later switches (%d each way), medians: to the game page %.1f ms on its longest frame "
        "(%.1f ms in all; target <= 30), back to the ready page %.1f ms (%.1f ms)\n",
        switches, median(toGame), median(toGameAll), median(toReady), median(toReadyAll));
    std::printf(
        "memory: %.1f MiB after the first switch, %.1f MiB after the last (%+.1f), peak %.1f "
        "MiB\n",
        afterFirst, rss, rss - afterFirst, statusMiB("VmHWM"));
  }
  GameManager::current().setMe(nullptr);
  UIManager::current().reset();
  return 0;
}
